// The swirl on the floor that brings one enemy into the fight: it waits (longer the nearer the player stands),
// swirls, hands its enemy over at frame 8 and fades out by frame 13.
#pragma once

#include <functional>
#include <memory>

#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"
#include "platform/MathTypes.h"

namespace qv {

class IEnemy;
class SpriteBatch;

// The sounds a spawner plays; the game's sound service by default.
struct SpawnerSounds {
    std::function<EventInstance(SoundEvent)> Play;
    std::function<void(const EventInstance&, bool immediate)> Stop;
    static const SpawnerSounds& Game();
};

class Spawner {
public:
    static constexpr float TimeBeforeSpawn = 1.0f, FrameTime = 0.08f, DistanceTimeSq = 18063.361f;
    static constexpr int HandOverFrame = 8, EndFrame = 13, WaitingFrames = 4;

    explicit Spawner(const SpawnerSounds& sounds = SpawnerSounds::Game()) : _sounds(&sounds) {}

    void Init(std::shared_ptr<IEnemy> enemy, Vector2 playerPosition);
    void Interupt();
    // The enemy to bring into play in this step, else null.
    std::shared_ptr<IEnemy> Update(float gameTime);
    bool IsAlive() const { return _currentTimeBeforeSpawn > 0 || _currentFrame < EndFrame; }
    bool IsWaiting() const { return _currentTimeBeforeSpawn > 0; }
    Vector2 Position() const { return _position; }
    int Frame() const { return _currentFrame; }
    float TimeLeft() const { return _currentTimeBeforeSpawn; }
    const IEnemy* Held() const { return _enemy.get(); }
    void StopSounds();
    void CheckSoundInstance();
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const;

private:
    const SpawnerSounds* _sounds;
    Vector2 _position;
    std::shared_ptr<IEnemy> _enemy;
    float _currentTimeBeforeSpawn = TimeBeforeSpawn;
    float _currentFrameTime = 0;
    int _currentFrame = 0;
    EventInstance _spawnLoopSound;
};

}  // namespace qv
