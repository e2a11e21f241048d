// What drops and coins reach of the rest of the game: sounds, particles and shakes, the level's player, the
// world manager with the HUD, the combo and the drone's conversations, the HUD's drawing widgets, the coin pool
// and the textures. DropLinks::Game() plugs in the real objects; tests bring recording doubles.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/ScreenShaker.h"
#include "audio/SoundEvent.h"
#include "platform/MathTypes.h"
#include "player/BonusFeedbackType.h"
#include "projectiles/ParticleType.h"
#include "state/Achievement.h"
#include "tuning/DropTypes.h"

namespace qv {

class BMFont;
class IMoneyPool;
class SpriteBatch;
class Texture2D;

// Sounds, particles and screen shakes of drops and coins.
class IDropFeedback {
public:
    virtual ~IDropFeedback() = default;
    virtual void Play(SoundEvent evt) = 0;
    virtual void AddParticle(ParticleType model, Vector2 position) = 0;
    // `tied` names the object that shakes with the channel; null shakes the channel alone.
    virtual void Shake(ScreenShakeForce force, ScreenShakeDuration duration, ScreenShakeType type, Vector2 direction,
                       const void* tied) = 0;
    virtual Vector2 ShakeOffset(ScreenShakeType type, const void* tied) const = 0;  // zero unless tied to it
};

// The level's player, as a taken drop changes it. Exists() is false between levels: then nothing is asked.
class IDropPlayer {
public:
    virtual ~IDropPlayer() = default;
    virtual bool Exists() const = 0;
    virtual Vector2 Position() const = 0;
    virtual void AddBonusFeedback(BonusFeedbackType type) = 0;
    virtual void UpdateWeapon(bool reloadSound) = 0;  // magazine, reload and fury rebuilt from the bonuses
    virtual void ReloadWeapon() = 0;                  // ammunition and fury full again
    virtual void SetPlayerWeapon(DropWeaponType weapon, bool newWeapon, bool reloadSound) = 0;
};

// The world manager, the HUD's state, the combo meter, the drone's conversations and the store's achievements.
class IDropWorld {
public:
    virtual ~IDropWorld() = default;
    virtual void RevealFullMap() = 0;
    virtual void RevealBossMap() = 0;
    virtual void RevealRandomMap() = 0;
    virtual void HitFeedback(Vector2 position, bool shield) = 0;
    virtual bool IsShopEmpty() const = 0;  // a normal shop whose every offer is gone
    virtual void ShouldCashIn() = 0;       // new coins are cashed in again once collected
    virtual void IncreaseCombo(int tenths) = 0;
    virtual void TalkToDrone(int conversation) = 0;
    virtual void UnlockAchievement(Achievement achievement) = 0;
    virtual void ApplyPendingCombo(bool ignoreCombo) = 0;  // starts the cash-in
    virtual void BlinkMoney() = 0;
    virtual void BumpWeaponMod(int slot) = 0;
    virtual int CurrentModChoice() const = 0;  // the HUD's open mod-slot choice, -1 when closed
};

// What a weapon's tooltip shows of its firing pattern.
struct WeaponStatistics {
    int Magazine = 0;
    int Reload = 0;  // bullets per reload
    int Speed = 0;   // reload speed, 0 (slowest) to 4
};

// The HUD's widgets and the textures and font the drops draw with.
class IDropDrawing {
public:
    virtual ~IDropDrawing() = default;
    // Empty for a weapon the emitter catalog does not hold: the tooltip then shows no statistics.
    virtual std::optional<WeaponStatistics> Statistics(DropWeaponType weapon) const = 0;
    virtual const Texture2D* Common(int id) const = 0;  // null while not loaded: the picture is skipped
    virtual const BMFont* Font() const = 0;             // null before the fonts load: no text
    virtual int MeasureBonus(int bonus, int bonusType, bool skipIcon) const = 0;
    virtual void DrawBonus(SpriteBatch& spriteBatch, int x, int y, int bonus, int bonusType, bool skipIcon) const = 0;
    virtual void DrawSlashPrompt(SpriteBatch& spriteBatch, int x, int y) const = 0;
};

struct DropLinks {
    IDropFeedback* Feedback = nullptr;
    IDropPlayer* Player = nullptr;
    IDropWorld* World = nullptr;
    IDropDrawing* Drawing = nullptr;
    IMoneyPool* Money = nullptr;

    // The game's objects. Built once, on first use.
    static const DropLinks& Game();
};

// The game's sounds, particles and shakes alone, for the coins (which the game's links themselves hold).
IDropFeedback* GameDropFeedback();

}  // namespace qv
