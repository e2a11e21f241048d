// What the player calls of its neighbours, as narrow seams: the game state, the sound service, the common
// particle pool, the drone's gun, the combo meter, the HUD, the tutorial script and the texture manager.
// PlayerServices::Game() plugs in the real game state, sound service and texture manager, and stand-ins for the
// subsystems that do not exist yet (particles, the gun, the combo meter, the HUD, the tutorial); tests bring
// their own doubles.
#pragma once

#include <cstdint>

#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"
#include "platform/MathTypes.h"
#include "tuning/DropTypes.h"

namespace qv {

class GameStates;
class SoundHelper;
class TextureManager;

// The particle ids the player's life cycle adds (ids are plain ints, named by the particle catalog).
namespace player_particles {
inline constexpr int32_t Landing = 9;
inline constexpr int32_t GroundPound = 17;
inline constexpr int32_t HubLanding = 44;
inline constexpr int32_t HubGroundPound = 47;
}  // namespace player_particles

// The sound service, as far as the player plays one-shots and keeps its two loops.
class IPlayerSound {
public:
    virtual ~IPlayerSound() = default;
    virtual EventInstance Play(SoundEvent evt) = 0;  // invalid when nothing plays
    virtual bool IsValid(const EventInstance& instance) const = 0;
    virtual void Pause(const EventInstance& instance) = 0;
    virtual void Resume(const EventInstance& instance) = 0;
};

// The common particle pool. A cropped particle's drawn frame stops at the two x coordinates (room pixels).
class IPlayerParticles {
public:
    virtual ~IPlayerParticles() = default;
    virtual void Add(int32_t particleId, Vector2 position) = 0;
    virtual void AddCropped(int32_t particleId, Vector2 position, float leftLimit, float rightLimit) = 0;
};

// The drone's gun: the weapon emitter built from the emitter catalog, and its model's values with the run's
// bonuses.
class IPlayerGun {
public:
    virtual ~IPlayerGun() = default;
    // Builds the emitter for the weapon; a new weapon refills the magazine; fury is capped at the threshold.
    virtual void Equip(DropWeaponType weapon, bool newWeapon, bool reloadSound) = 0;
    virtual void Reset() = 0;  // the emitter forgets its running sequence (room entry)
    virtual int MagazineCapacity() const = 0;
    virtual int BulletPerReload() const = 0;
    virtual float FuryToReload() const = 0;
};

class IPlayerCombo {
public:
    virtual ~IPlayerCombo() = default;
    virtual void SetLimitProgress(float progress) = 0;
    virtual void Reset() = 0;  // empties the meter
};

class IPlayerInterface {
public:
    virtual ~IPlayerInterface() = default;
    virtual void SetHP(int currentHP, int maxHP) = 0;  // the life bar, without a loss animation
};

// The tutorial script's landing checkpoints.
class IPlayerTutorial {
public:
    virtual ~IPlayerTutorial() = default;
    virtual void EnterLowerRightRoom() = 0;
    virtual void EnterRightRoom() = 0;
    virtual void EnterUpperRoom() = 0;
};

// The sprite sheet loader.
class IPlayerTextures {
public:
    virtual ~IPlayerTextures() = default;
    virtual void LoadCommonTexture(int id) = 0;
};

struct PlayerServices {
    GameStates* State = nullptr;
    IPlayerSound* Sound = nullptr;
    IPlayerParticles* Particles = nullptr;
    IPlayerGun* Gun = nullptr;
    IPlayerCombo* Combo = nullptr;
    IPlayerInterface* Interface = nullptr;
    IPlayerTutorial* Tutorial = nullptr;
    IPlayerTextures* Textures = nullptr;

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

private:
    SoundHelper& _sound;
};

}  // namespace qv
