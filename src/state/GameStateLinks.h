// The game state's calls into neighbouring subsystems, as small interfaces. The game plugs in the real world
// manager, interface, sound, preferences, achievements, catalogs and tuning rules; every link must be plugged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/MathTypes.h"
#include "state/Achievement.h"
#include "state/NeighbourTypes.h"
#include "state/PreferenceTypes.h"
#include "state/SnapshotSource.h"
#include "state/UpgradeTypes.h"
#include "state/WeaponModTypes.h"

namespace qv {

class Randomizer;

// The level's player, as the upgrades and the fury gauge need it.
class IStatePlayer {
public:
    virtual ~IStatePlayer() = default;
    virtual int MagazineCapacity() const = 0;           // with the run's ammo bonus
    virtual int BulletPerReload() const = 0;            // with the run's ammo bonus
    virtual float FuryToReload() const = 0;             // with the run's reload bonus
    virtual Vector2 Position() const = 0;
    virtual void SetPlayerWeapon(DropWeaponType weapon, bool newWeapon, bool reloadSound) = 0;
};

// The world manager.
class IStateWorld {
public:
    virtual ~IStateWorld() = default;
    virtual IStatePlayer* Player() = 0;
    virtual void InitShop() = 0;
    virtual ShopType CurrentSpecialShop() const = 0;
    virtual bool CurrentRoomHasComputer() const = 0;  // false when there is no current room
    virtual bool TutorialCanDisplayWeapon() const = 0;
    // The level's room grid and map-state grid together; null when either is absent.
    virtual const ISnapshotLevel* SnapshotLevel() const = 0;
};

// The in-run interface, the combo meter and the pick-up pool.
class IStateInterface {
public:
    virtual ~IStateInterface() = default;
    virtual void GainFury(float fury, bool hitThreshold) = 0;
    virtual void BumpWeaponMod(int slot) = 0;
    virtual int CurrentModChoice() const = 0;
    virtual void ApplyPendingCombo(bool ignoreCombo) = 0;
    virtual void SetHP(int currentHP, int maxHP) = 0;
    virtual void ResetMaxCombo() = 0;
    virtual void AddPickup(int type, Vector2 position, Vector2 direction) = 0;
};

// Sounds the game state asks for; the audio layer maps them to its own events.
enum class StateSound { ItemEquipWeaponMod, PlayerCollectSkillPoint, ComputerOpen };

class IStateSound {
public:
    virtual ~IStateSound() = default;
    virtual void Play(StateSound sound) = 0;
};

// The preferences the run rules read or change.
class IStatePreferences {
public:
    virtual ~IStatePreferences() = default;
    virtual ReplayIntroType ReplayIntro() const = 0;
    virtual void SetReplayIntro(ReplayIntroType value) = 0;
    virtual void Save() = 0;
    virtual bool AdaptiveDifficulty() const = 0;
    virtual void SetAdaptiveDifficulty(bool value) = 0;
};

// Where unlocked achievements go: the achievement service, which records them in the save and the store.
class IAchievementSink {
public:
    virtual ~IAchievementSink() = default;
    virtual void UnlockAchievement(Achievement achievement) = 0;
};

// The tuning table's rules the game state asks: weapon mods, weapon tiers, skill prices and branches, and the
// emitter of each weapon. The game's adapter forwards to GameSettings::Instance().
class IStateRules {
public:
    virtual ~IStateRules() = default;
    virtual PlayerWeaponMod GetWeaponMod(DropWeaponType type, PlayerWeaponMod mod1, PlayerWeaponMod mod2,
                                         PlayerWeaponMod mod3, bool fullyModded, bool isInstantMod) = 0;
    virtual DropWeaponType GetUpgradedVersion(DropWeaponType type) = 0;
    virtual int GetSkillPrice(int skillId) const = 0;
    virtual SkillType SkillBranch(int branch) const = 0;  // branch 1 to 7
    virtual int PlayerCompatibleWeapon(int weapon) const = 0;  // emitter id, -1 outside the table
};

// Catalog sizes and records the game state reads: bestiary set-up and the weapon emitters' fire rates.
class IStateCatalogs {
public:
    virtual ~IStateCatalogs() = default;
    // Whether the enemy and boss catalogs are loaded. Until they are, nobody knows how many entries the bestiary
    // has: it keeps the lists the save holds, whole, and writes them back as they came.
    virtual bool HasBestiaryCatalogs() const = 0;
    virtual int EnemyCount(EnemySize size) const = 0;
    virtual int EnemyBestiaryOrder(EnemySize size, int id) const = 0;
    virtual int BossCount() const = 0;
    virtual int BossBestiaryOrder(int id) const = 0;
    virtual int EmitterCount() const = 0;
    virtual float EmitterFireRate(int id) const = 0;
    // Whether a stored run's room id names a room of the tileset.
    virtual bool HasRoom(int32_t tileset, int32_t roomId) const = 0;
};

struct GameStateLinks {
    IStateWorld* World = nullptr;
    IStateInterface* Interface = nullptr;
    IStateSound* Sound = nullptr;
    IStatePreferences* Preferences = nullptr;
    IAchievementSink* Achievements = nullptr;
    IStateCatalogs* Catalogs = nullptr;
    IStateRules* Rules = nullptr;
    Randomizer* Random = nullptr;  // the shared source unless a test brings a seeded one
    // The folder of "0.sav", asked at each save and load (the game's is SaveDirectoryHelper's); tests give a
    // temporary one. Saving or loading without it throws std::logic_error.
    std::function<std::filesystem::path()> SaveFolder;
};

}  // namespace qv
