// What the player calls of its neighbours, as narrow seams: the game state, the sound service, the particle
// pools, the drone's gun, the combo meter, the HUD, the tutorial script, the texture manager and the world
// around it (screen shake, enemies, pad rumble, ground-pound waves).
// PlayerServices::Game() plugs in the game's own objects; tests bring their own doubles.
#pragma once

#include <cstdint>

#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"
#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "player/PlayerTargets.h"
#include "tuning/DropTypes.h"

namespace qv {

class GameStates;
class IPlayerDamageWorld;
class Room;
class SoundHelper;
class TextureManager;

// The particle ids the player's life cycle adds (ids are plain ints, named by the particle catalog).
namespace player_particles {
inline constexpr int32_t Landing = 9;
inline constexpr int32_t GroundPound = 17;
inline constexpr int32_t HubLanding = 44;
inline constexpr int32_t HubGroundPound = 47;
// Movement, dust and hair.
inline constexpr int32_t Dash = 0;
inline constexpr int32_t Jump = 5;
inline constexpr int32_t JumpSide = 6;
inline constexpr int32_t WallJump = 7;
inline constexpr int32_t DoubleJump = 8;
inline constexpr int32_t WallSlidingTick = 10;
inline constexpr int32_t WallSlidingTock = 11;
inline constexpr int32_t RunningTick = 12;
inline constexpr int32_t RunningTock = 13;
inline constexpr int32_t WallClimbingTick = 14;
inline constexpr int32_t WallClimbingTock = 15;
inline constexpr int32_t DashTrail = 16;
inline constexpr int32_t HairTrail = 20;
inline constexpr int32_t HubJump = 43;
inline constexpr int32_t HubRunningTick = 45;
inline constexpr int32_t HubRunningTock = 46;
inline constexpr int32_t SmashDash = 109;
inline constexpr int32_t SmashDashTrail = 110;
inline constexpr int32_t SmashDashHairTrail = 111;
inline constexpr int32_t SmashDashCooldown = 112;
inline constexpr int32_t SmashDashCooldown2 = 113;
inline constexpr int32_t RootBubble = 165;
}  // namespace player_particles

// The sound service, as far as the player plays one-shots and keeps its two loops.
class IPlayerSound {
public:
    virtual ~IPlayerSound() = default;
    virtual EventInstance Play(SoundEvent evt) = 0;  // invalid when nothing plays
    virtual bool IsValid(const EventInstance& instance) const = 0;
    virtual void Pause(const EventInstance& instance) = 0;
    virtual void Resume(const EventInstance& instance) = 0;
    virtual void Stop(const EventInstance& instance, bool immediate) = 0;
};

// One particle for the common pool, turned and mirrored; a cropped one stops drawing outside [Left, Right].
struct PlayerParticle {
    int32_t Id = -1;
    Vector2 Position;
    float Rotation = 0;
    SpriteEffects Effects = SpriteEffects::None;
    bool Cropped = false;
    float Left = 0, Right = 0;
    float Scale = 1;
    Vector2 Inertia{};  // pixels per second; zero keeps the model's own motion
};

// The particle pools. A cropped particle's drawn frame stops at the two x coordinates (room pixels).
class IPlayerParticles {
public:
    virtual ~IPlayerParticles() = default;
    virtual void Add(int32_t particleId, Vector2 position) = 0;
    virtual void AddCropped(int32_t particleId, Vector2 position, float leftLimit, float rightLimit) = 0;
    // The common pool with rotation and mirroring.
    virtual void AddCommon(const PlayerParticle& particle) = 0;
    // The hair pool: drifting particles drawn behind the player (not smashed, no rotation, no lifetime of
    // their own).
    virtual void AddHair(int32_t particleId, Vector2 position, Vector2 inertia, SpriteEffects effects) = 0;
    virtual void ClearHair() = 0;  // a dash starts with a clean trail
    // A common-pool particle that follows the player at a zero offset.
    virtual void AddFollowingPlayer(int32_t particleId) = 0;
    // How long a particle of that model lives, in seconds (0 for a model the catalog does not hold).
    virtual float PlannedTTL(int32_t particleId) const = 0;
};

// What one step of the gun reported: nothing, a fire, or a fire that started or finished a burst; NewSequence
// marks the fire that began a sequence (a burst, for a bursting weapon).
enum class PlayerShotType : int32_t { NoEvent = 0, Fired = 1, StartedBurst = 2, FinishedBurst = 3 };
struct PlayerShot {
    PlayerShotType Type = PlayerShotType::NoEvent;
    bool NewSequence = false;
};

// The drone's gun: the weapon emitter built from the emitter catalog, and its model's values with the run's
// bonuses.
class IPlayerGun {
public:
    virtual ~IPlayerGun() = default;
    // Builds the emitter for the weapon; a new weapon refills the magazine; fury is capped at the threshold.
    // The reload sound and the HUD are the player's weapon update, which follows.
    virtual void Equip(DropWeaponType weapon, bool newWeapon) = 0;
    virtual void Reset() = 0;  // the emitter forgets its running sequence (room entry)
    virtual int MagazineCapacity() const = 0;
    virtual int BulletPerReload() const = 0;
    virtual float FuryToReload() const = 0;
    // One step of the emitter into the player's bullet pool; room may be null.
    virtual PlayerShot Fire(bool firing, Vector2 position, Vector2 safePosition, Vector2 direction, float gameTime,
                            Room* room) = 0;
    virtual bool IsFiring() const = 0;  // in the middle of a burst or a sequence
    virtual bool IsManual() const = 0;  // fires once per press
    virtual SoundEvent ReloadSound() const = 0;
    virtual float Cooldown() const = 0;  // the pattern's full cycle, seconds
    virtual float CurrentCooldown() const = 0;  // time since the cycle began
    virtual int32_t WeaponId() const = 0;  // the emitter catalog id
};

class IPlayerCombo {
public:
    virtual ~IPlayerCombo() = default;
    virtual void SetLimitProgress(float progress) = 0;
    virtual void Reset() = 0;  // empties the meter
    virtual void BreakCombo() = 0;  // the player was hurt
};

class IPlayerInterface {
public:
    virtual ~IPlayerInterface() = default;
    virtual void SetHP(int currentHP, int maxHP) = 0;  // the life bar, without a loss animation
    // The choice of the weapon-modification slot a modification item on the floor would replace.
    virtual void InitModChoice(bool fromShop) = 0;
    virtual void StopModChoice() = 0;
    // The weapon's magazine, bullets per reload and fury per reload on the HUD; `reload` animates a refill.
    virtual void SetWeapon(bool reload, int ammoCapacity, int reloadCount, float furyToReload) = 0;
};

// The tutorial script's landing checkpoints.
class IPlayerTutorial {
public:
    virtual ~IPlayerTutorial() = default;
    virtual void EnterLowerRightRoom() = 0;
    virtual void EnterRightRoom() = 0;
    virtual void EnterUpperRoom() = 0;
    virtual bool CanHairParticle() const = 0;  // the script hides the hair trail at times
};

// The sprite sheet loader.
class IPlayerTextures {
public:
    virtual ~IPlayerTextures() = default;
    virtual void LoadCommonTexture(int id) = 0;
    virtual const Texture2D* Common(int id) const = 0;  // null while not loaded
};

// What the step reaches beyond the room: screen shake, the enemies, the pad.
class IPlayerWorld {
public:
    virtual ~IPlayerWorld() = default;
    virtual void ShakeGroundPound(Vector2 direction) = 0;  // medium and short, on the gameplay scene
    virtual void ReactToExplosion() = 0;                  // the enemies feel a ground pound
    virtual void Vibrate(float force, float time) = 0;   // on the player's pad, when there is one
    // At least one live, vulnerable enemy that is not exploding: a special attack has a target.
    virtual bool HasSpecialTarget() const = 0;
    // The greed encounter holds the room: its floor does not count against the player meanwhile.
    virtual bool IsGreedBlocking() const = 0;
    // The right stick aims (its option) and the last input came from a pad: a stick direction is an aim line.
    virtual bool AimsWithStick() const = 0;
    // The special attack's world effects: a light flash, every enemy bullet gone (how many), the background's
    // blink, the battle started, the forced hit-stop at the end and the small short shake of a strike.
    virtual void SpecialFlash() = 0;
    virtual int DestroyEnemyBullets() = 0;
    virtual void BlinkSpecial() = 0;
    virtual void StartBattle() = 0;
    virtual void SpecialFreeze() = 0;
    virtual void SpecialShake() = 0;
    // A blood bullet spent pending money: after the battle the cash-in must run again.
    virtual void RearmCashIn() = 0;
    // The way to the level's boss (zero when none) and whether the room's battle is over: the compass.
    virtual Vector2 NextBossDirection() const = 0;
    virtual bool HasFinishedBattle() const = 0;
    // The level's way out and the panels: a touched portal leaves the level or opens the roots panel.
    virtual bool ShouldGoToNextLevel() const = 0;
    virtual bool IsShowingUI() const = 0;
    virtual void GoToNextLevel() = 0;
    virtual void DisappearToNextLevel(Vector2 position) = 0;
    virtual void OpenRootsUI() = 0;
    virtual void HideMap() = 0;
};

// Every link is required: a player is refused without one.
struct PlayerServices {
    GameStates* State = nullptr;
    IPlayerSound* Sound = nullptr;
    IPlayerParticles* Particles = nullptr;
    IPlayerGun* Gun = nullptr;
    IPlayerCombo* Combo = nullptr;
    IPlayerInterface* Interface = nullptr;
    IPlayerTutorial* Tutorial = nullptr;
    IPlayerTextures* Textures = nullptr;
    IPlayerWorld* World = nullptr;
    IPlayerCombat* Combat = nullptr;
    IPlayerDamageWorld* Damage = nullptr;

    // The game's wiring, built once on first use.
    static const PlayerServices& Game();
};

// The real sound service behind the player's sound seam.
class SoundHelperPlayerSound final : public IPlayerSound {
public:
    explicit SoundHelperPlayerSound(SoundHelper& sound) : _sound(sound) {}
    EventInstance Play(SoundEvent evt) override;
    bool IsValid(const EventInstance& instance) const override { return instance.IsValid(); }
    void Pause(const EventInstance& instance) override;
    void Resume(const EventInstance& instance) override;
    void Stop(const EventInstance& instance, bool immediate) override;

private:
    SoundHelper& _sound;
};

}  // namespace qv
