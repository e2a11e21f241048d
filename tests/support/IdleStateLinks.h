// The game state's neighbours as they stand with no level, no interface, no sound and no content loaded: every
// call does nothing and every question gets the cautious answer. A test that looks at one neighbour derives from
// it, or plugs its own recording one and lets IdleStateLinks fill the rest.
#pragma once

#include <vector>

#include "state/GameStateLinks.h"

namespace qv::test {

struct IdleStateWorld : IStateWorld {
    IStatePlayer* Player() override { return nullptr; }
    void InitShop() override {}
    ShopType CurrentSpecialShop() const override { return ShopType::Normal; }
    bool CurrentRoomHasComputer() const override { return false; }
    bool TutorialCanDisplayWeapon() const override { return true; }
    const ISnapshotLevel* SnapshotLevel() const override { return nullptr; }
};

struct IdleStateInterface : IStateInterface {
    void GainFury(float, bool) override {}
    void BumpWeaponMod(int) override {}
    int CurrentModChoice() const override { return -1; }
    void ApplyPendingCombo(bool) override {}
    void SetHP(int, int) override {}
    void ResetMaxCombo() override {}
    void AddPickup(int, Vector2, Vector2) override {}
};

struct IdleStateSound : IStateSound {
    void Play(StateSound) override {}
};

// Keeps the two settings in memory, as a fresh preferences file holds them; saving writes nothing.
struct MemoryPreferences : IStatePreferences {
    ReplayIntroType Replay = ReplayIntroType::Once;
    bool Adaptive = true;
    ReplayIntroType ReplayIntro() const override { return Replay; }
    void SetReplayIntro(ReplayIntroType value) override { Replay = value; }
    void Save() override {}
    bool AdaptiveDifficulty() const override { return Adaptive; }
    void SetAdaptiveDifficulty(bool value) override { Adaptive = value; }
};

struct RecordedAchievements : IAchievementSink {
    std::vector<Achievement> Unlocked;
    void UnlockAchievement(Achievement achievement) override { Unlocked.push_back(achievement); }
};

// No catalog loaded: the bestiary keeps what the save holds and every stored room id passes.
struct UnloadedCatalogs : IStateCatalogs {
    bool HasBestiaryCatalogs() const override { return false; }
    int EnemyCount(EnemySize) const override { return 0; }
    int EnemyBestiaryOrder(EnemySize, int) const override { return 0; }
    int BossCount() const override { return 0; }
    int BossBestiaryOrder(int) const override { return 0; }
    int EmitterCount() const override { return 0; }
    float EmitterFireRate(int) const override { return 1.0f; }
    bool HasRoom(int32_t, int32_t) const override { return true; }
};

// No tuning table: no mod is handed out, no weapon is upgraded, skills are free and no branch holds a skill.
struct IdleStateRules : IStateRules {
    PlayerWeaponMod GetWeaponMod(DropWeaponType, PlayerWeaponMod, PlayerWeaponMod, PlayerWeaponMod, bool, bool) override {
        return PlayerWeaponMod::FreeSlot;
    }
    DropWeaponType GetUpgradedVersion(DropWeaponType type) override { return type; }
    int GetSkillPrice(int) const override { return 0; }
    SkillType SkillBranch(int) const override { return SkillType(~0u); }
    int PlayerCompatibleWeapon(int) const override { return -1; }
};

// One idle neighbour of each kind. Plug fills the links a test leaves null with these; keep this object alive as
// long as the state built from them.
struct IdleStateLinks {
    IdleStateWorld World;
    IdleStateInterface Interface;
    IdleStateSound Sound;
    MemoryPreferences Preferences;
    RecordedAchievements Achievements;
    UnloadedCatalogs Catalogs;
    IdleStateRules Rules;

    GameStateLinks Plug(GameStateLinks links = {}) {
        if (!links.World) links.World = &World;
        if (!links.Interface) links.Interface = &Interface;
        if (!links.Sound) links.Sound = &Sound;
        if (!links.Preferences) links.Preferences = &Preferences;
        if (!links.Achievements) links.Achievements = &Achievements;
        if (!links.Catalogs) links.Catalogs = &Catalogs;
        if (!links.Rules) links.Rules = &Rules;
        return links;
    }
};

}  // namespace qv::test
