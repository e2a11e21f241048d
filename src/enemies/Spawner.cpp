/*
 * Runs one spawn from the wait to the hand-over of the enemy. Init sets the wait from the player's
 * distance and starts the loop sound; Update counts the wait down, switches to the swirl and
 * returns the enemy in a single step. The wait timer also selects which frames Draw shows.
 * Interupt gives the enemy back instead.
 */
#include "enemies/Spawner.h"

#include "audio/SoundHelper.h"
#include "gfx/TextureManager.h"
#include "rooms/RoomEnemySeams.h"

namespace qv {

const SpawnerSounds& SpawnerSounds::Game() {
    static const SpawnerSounds sounds{[](SoundEvent evt) { return SoundHelper::Instance().Play(evt); },
                                      [](const EventInstance& instance, bool immediate) {
                                          // Interupt and StopSounds pass their handle unchecked,
                                          // so the validity test sits here.
                                          if (instance.IsValid()) SoundHelper::Instance().Stop(instance, immediate);
                                      }};
    return sounds;
}

void Spawner::Init(std::shared_ptr<IEnemy> enemy, Vector2 playerPosition) {
    // Just above zero rather than zero: Update plays the swirl sound only when it sees the timer
    // cross from positive.
    _currentTimeBeforeSpawn = 0.0001f;
    _currentFrame = 0;
    _currentFrameTime = 0;
    if (!enemy) {
        _spawnLoopSound = EventInstance{};
    } else {
        _position = enemy->Position();
        if (_sounds->Play) _spawnLoopSound = _sounds->Play(SoundEvent::SpawnLoop);
        const Vector2 d = _position - playerPosition;
        // The wait falls with the squared distance: at 67.2 pixels, half the range, the ratio is
        // 0.25 and the wait 0.75 seconds.
        const float d2 = d.X * d.X + d.Y * d.Y;
        // A player standing on the spot waits a full second; from 134.4 pixels away the swirl starts at once.
        if (d2 < DistanceTimeSq) _currentTimeBeforeSpawn = 1 - (d2 / DistanceTimeSq) * TimeBeforeSpawn;
    }
    _enemy = std::move(enemy);
}

void Spawner::Interupt() {
    _currentTimeBeforeSpawn = 0;
    _currentFrame = 0;
    _currentFrameTime = 0;
    if (_sounds->Stop) _sounds->Stop(_spawnLoopSound, false);
    _spawnLoopSound = EventInstance{};
    // The enemy goes back to its room's lists, parked and dead there.
    if (_enemy) _enemy->InitGameplay(false, nullptr, false);
    _enemy = nullptr;
}

std::shared_ptr<IEnemy> Spawner::Update(float gameTime) {
    if (_currentTimeBeforeSpawn > 0) {
        _currentTimeBeforeSpawn -= gameTime;
        if (_currentTimeBeforeSpawn <= 0) {
            _currentFrame = 0;
            _currentFrameTime = 0;
            if (_spawnLoopSound.IsValid() && _sounds->Stop) _sounds->Stop(_spawnLoopSound, false);
            _spawnLoopSound = EventInstance{};
            if (_sounds->Play) _sounds->Play(SoundEvent::SpawnSwirl);
        }
    }
    _currentFrameTime += gameTime;
    // At most one frame per call, however long the step, so the equality test on HandOverFrame
    // cannot be jumped over. The surplus time carries over; the hand-over comes about 0.64 seconds
    // into the swirl.
    if (_currentFrameTime >= FrameTime) {
        _currentFrameTime -= FrameTime;
        ++_currentFrame;
        if (_currentTimeBeforeSpawn > 0) {
            _currentFrame %= WaitingFrames;
        } else if (_currentFrame == HandOverFrame) {
            if (_sounds->Play) _sounds->Play(SoundEvent::Spawn);
            return _enemy;
        }
    }
    return nullptr;
}

// Cuts the loop at once, where Interupt passes false for immediate; the countdown and the held
// enemy stay as they are.
void Spawner::StopSounds() {
    if (_sounds->Stop) _sounds->Stop(_spawnLoopSound, true);
    _spawnLoopSound = EventInstance{};
}

void Spawner::CheckSoundInstance() {
    if (!_spawnLoopSound.IsValid()) _spawnLoopSound = EventInstance{};
}

void Spawner::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    const TextureManager& textures = TextureManager::Instance();
    const Texture2D* texture = textures.Get(TextureManager::SpawnerTextureId, TextureType::Common);
    const auto& frames = textures.GetSpawnerRectangles(_currentTimeBeforeSpawn > 0);
    // Update keeps counting frames past the end, so an index beyond the list draws nothing.
    if (!texture || _currentFrame < 0 || size_t(_currentFrame) >= frames.size()) return;
    const Rectangle source = frames[size_t(_currentFrame)];
    const Rectangle destination{int(_position.X + scenePosition.X), int(_position.Y + scenePosition.Y), source.Width,
                                source.Height};
    spriteBatch.Draw(*texture, destination, source, Color::White(), 0, textures.SpawnerRotationCenter(),
                     SpriteEffects::None, 0);
}

}  // namespace qv
