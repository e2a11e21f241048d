/*
 * Connects the player model to the running game. The damage world turns the effects of a hit into
 * calls on the game's singletons, so the player logic sees just an interface. The factory gives
 * the level load its players and has their assets loaded in a separate call after creation. Both
 * objects are function-local statics handed out by reference: built on the first call, shared
 * afterwards and without state of their own.
 */
#include "world/LevelPlayer.h"

#include "app/Freezer.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "app/TransitionManager.h"
#include "audio/SoundHelper.h"
#include "enemies/ActiveEnemyPool.h"
#include "input/IInputHandler.h"
#include "input/InputManager.h"
#include "player/PlayerDamageWorld.h"
#include "state/UserPreferences.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// The world's side of a hit in the running game.
class GameDamageWorld final : public IPlayerDamageWorld {
public:
    HPAssistType HPAssist() const override { return UserPreferences::Instance().HPAssist(); }
    float NextFloat() override {
        // The dice may return 1.0; a won gamble needs a roll strictly below 1 to stay possible at chance 1.
        const float roll = Randomizer::Instance().NextFloat();
        // 0.99999994f is the largest float below 1, so the clamp alters a roll of 1.0 and leaves
        // smaller ones unchanged.
        return roll >= 1.0f ? 0.99999994f : roll;
    }
    void MarkAllEnemies() override { ActiveEnemyPool::Instance().MarkAll(); }
    void MarkEnemy(IEnemy& enemy) override { enemy.Mark(); }
    void ShakeHit() override {
        ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration,
                                             ScreenShakeType::GameplayScene, Vector2::Zero(), nullptr);
    }
    void Vibrate(float force, float time) override {
        // There may be no device for the player; the vibration is then skipped without an error.
        if (IInputHandler* device = InputManager::Instance().PlayerDevice()) device->Vibrate(force, time);
    }
    void StartBattle() override { WorldManager::Instance().StartBattle(); }
    void HitSoundFeedback() override { WorldManager::Instance().HitSoundFeedback(); }
    void HitStop() override { Freezer::Instance().Freeze(FreezerParam::Long, FreezerParam::Long, false); }
    void DisappearToGameover(Vector2 position, SpriteEffects facing) override {
        TransitionManager::Instance().DisappearToGameover(position, facing);
    }
    void StopMusicForDeath() override {
        SoundHelper& sound = SoundHelper::Instance();
        sound.SetMusicTransition(0);
        sound.Stop(sound.MusicInstance(), false);
    }
    void StopRoomSounds() override { WorldManager::Instance().StopSounds(); }
    void BlinkHit() override { WorldManager::Instance().BlinkBackground(BackgroundBlinkType::Hit); }
    void HitFeedback(Vector2 position, bool shield) override { WorldManager::Instance().HitFeedback(position, shield); }
};

class GamePlayers final : public PlayerFactorySeam {
public:
    // Ownership passes to the caller. The services argument is left at its default, which ties the
    // player to the running game.
    std::unique_ptr<PlayerSeam> Create(Vector2 position) override { return std::make_unique<LevelPlayer>(position); }
    void LoadAssets(PlayerSeam& player) override {
        // A player of another type is left as it is: nothing is loaded and no error is raised.
        if (auto* level = dynamic_cast<LevelPlayer*>(&player)) level->Model().LoadAssets();
    }
};

}  // namespace

RectangleCollider PlayerExitView::Collider() const {
    // PlayerSeam and IExitPlayer are unrelated bases, so this is a cross-cast that needs the
    // object's runtime type. LevelPlayer implements both and answers with the model's collider.
    if (const auto* body = dynamic_cast<const IExitPlayer*>(&_player)) return body->Collider();
    return RectangleCollider{-5, -4, 10, 12};
}

IPlayerDamageWorld& GamePlayerDamageWorld() {
    static GameDamageWorld damage;
    return damage;
}

PlayerFactorySeam& GamePlayerFactory() {
    static GamePlayers players;
    return players;
}

}  // namespace qv
