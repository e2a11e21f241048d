// The process-wide game state, wired to the tuning table's rules, the player's preferences, the sound service and
// the content catalogs. Kept apart so that tests, which build their own GameStates, do not pull in the process-wide
// singletons.
#include "app/AchievementHelper.h"
#include "app/SaveDirectoryHelper.h"
#include "audio/SoundHelper.h"
#include "audio/StateSoundLink.h"
#include "bosses/BossCatalog.h"
#include "enemies/EnemyCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "ui/UIWorldLink.h"
#include "world/RoomCatalog.h"
#include "world/WorldStateLink.h"

namespace qv {

namespace {

class GameSettingsRules final : public IStateRules {
public:
    PlayerWeaponMod GetWeaponMod(DropWeaponType type, PlayerWeaponMod mod1, PlayerWeaponMod mod2, PlayerWeaponMod mod3,
                                 bool fullyModded, bool isInstantMod) override {
        return GameSettings::Instance().GetWeaponMod(type, mod1, mod2, mod3, fullyModded, isInstantMod);
    }
    DropWeaponType GetUpgradedVersion(DropWeaponType type) override {
        return GameSettings::Instance().GetUpgradedVersion(type);
    }
    int GetSkillPrice(int skillId) const override { return GameSettings::Instance().GetSkillPrice(skillId); }
    SkillType SkillBranch(int branch) const override {
        const GameSettings& settings = GameSettings::Instance();
        switch (branch) {
            case 1: return settings.SkillBranch1();
            case 2: return settings.SkillBranch2();
            case 3: return settings.SkillBranch3();
            case 4: return settings.SkillBranch4();
            case 5: return settings.SkillBranch5();
            case 6: return settings.SkillBranch6();
            default: return settings.SkillBranch7();
        }
    }
    int PlayerCompatibleWeapon(int weapon) const override {
        const auto& table = GameSettings::Instance().PlayerCompatibleWeapons();
        return weapon >= 0 && size_t(weapon) < table.size() ? table[size_t(weapon)] : -1;
    }
};

// The player's settings the run rules read and change.
class UserPreferencesLink final : public IStatePreferences {
public:
    ReplayIntroType ReplayIntro() const override { return UserPreferences::Instance().ReplayIntro(); }
    void SetReplayIntro(ReplayIntroType value) override { UserPreferences::Instance().SetReplayIntro(value); }
    void Save() override { UserPreferences::Instance().Save(); }
    bool AdaptiveDifficulty() const override { return UserPreferences::Instance().AdaptiveDifficulty(); }
    void SetAdaptiveDifficulty(bool value) override { UserPreferences::Instance().SetAdaptiveDifficulty(value); }
};

// Unlocks go through the achievement helper, which records them back here, tells the store and shows the toast.
// Looked up at each unlock: the helper itself asks for this instance.
class AchievementHelperLink final : public IAchievementSink {
public:
    void UnlockAchievement(Achievement achievement) override { AchievementHelper::Instance().UnlockAchievement(achievement); }
};

// The content catalogs. The bestiary is sized from the catalogs only once both the enemy and the boss catalog are
// loaded: sizing it without the bosses would cut the player's boss entries to nothing. Until the catalogs are
// loaded (a save read before the start-up load, tests) every answer is the cautious one: the bestiary keeps the
// lists the save holds and every stored room id passes.
class ContentCatalogsLink final : public IStateCatalogs {
public:
    bool HasBestiaryCatalogs() const override {
        return EnemyCatalog::Instance().IsLoaded() && BossCatalog::Instance().Count() > 0;
    }
    int EnemyCount(EnemySize size) const override { return EnemyCatalog::Instance().Count(size); }
    int EnemyBestiaryOrder(EnemySize size, int id) const override {
        const EnemyRecord* r = EnemyCatalog::Instance().Template(size, id);
        return r ? r->BestiaryOrder : 0;
    }
    int BossCount() const override { return BossCatalog::Instance().Count(); }
    int BossBestiaryOrder(int id) const override {
        const BossCatalog& bosses = BossCatalog::Instance();
        return id >= 0 && id < bosses.Count() ? bosses[id].BestiaryOrder() : 0;
    }
    int EmitterCount() const override { return BulletEmitterCatalog::Instance().Count(); }
    float EmitterFireRate(int id) const override {
        const BulletEmitterCatalog& emitters = BulletEmitterCatalog::Instance();
        return emitters.Contains(id) ? emitters[id].FireRate() : 1.0f;
    }
    // A run saved by another build of the content may name a room this one does not have: that run cannot resume.
    bool HasRoom(int32_t tileset, int32_t roomId) const override {
        const RoomCatalog& rooms = RoomCatalog::Instance();
        if (!RoomsLoaded(rooms)) return true;
        if (tileset < 0 || tileset >= TilesetCount || roomId < 0) return false;
        return rooms.Get(tileset, roomId) != nullptr;
    }

private:
    static bool RoomsLoaded(const RoomCatalog& rooms) {
        for (int t = 0; t < TilesetCount; ++t)
            if (!rooms.GetTilesetRooms(t).empty()) return true;
        return false;
    }
};

}  // namespace

// No lock: the first use happens on the initial loading task before the game thread reads it.
GameStates& GameStates::Instance() {
    static GameSettingsRules rules;
    static UserPreferencesLink preferences;
    static AchievementHelperLink achievements;
    static StateSoundLink sound(SoundHelper::Instance());
    static ContentCatalogsLink catalogs;
    static GameStates instance(GameStateLinks{.World = &GameStateWorld(), .Interface = &GameStateInterface(), .Sound = &sound, .Preferences = &preferences, .Achievements = &achievements,
                                              .Catalogs = &catalogs, .Rules = &rules,
                                              .SaveFolder = [] { return SaveDirectoryHelper::Instance().Path(); }});
    return instance;
}

}  // namespace qv
