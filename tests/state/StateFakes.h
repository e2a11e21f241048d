// Recording stand-ins for the subsystems the game state calls, and a state wired to them with a seeded source.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/Randomizer.h"
#include "state/GameStates.h"
#include "support/IdleStateLinks.h"
#include "tuning/GameSettings.h"

namespace qv::test {

struct FakePlayer : IStatePlayer {
    int Magazine = 12, PerReload = 3;
    float Fury = 10.0f;
    Vector2 Where{100, 50};
    std::vector<DropWeaponType> Equipped;
    int MagazineCapacity() const override { return Magazine; }
    int BulletPerReload() const override { return PerReload; }
    float FuryToReload() const override { return Fury; }
    Vector2 Position() const override { return Where; }
    void SetPlayerWeapon(DropWeaponType weapon, bool, bool) override { Equipped.push_back(weapon); }
};

struct FakeWorld : IdleStateWorld {
    FakePlayer* CurrentPlayer = nullptr;
    int ShopsSetOut = 0;
    ShopType SpecialShop = ShopType::Normal;
    bool RoomHasComputer = false;
    bool WeaponShown = true;
    IStatePlayer* Player() override { return CurrentPlayer; }
    void InitShop() override { ++ShopsSetOut; }
    ShopType CurrentSpecialShop() const override { return SpecialShop; }
    bool CurrentRoomHasComputer() const override { return RoomHasComputer; }
    bool TutorialCanDisplayWeapon() const override { return WeaponShown; }
};

struct FuryGain {
    float Fury;
    bool Full;
};

struct Pickup {
    int Type;
    Vector2 Position, Direction;
};

struct FakeInterface : IStateInterface {
    std::vector<FuryGain> Gains;
    std::vector<int> Bumps;
    int ModChoice = -1;
    std::vector<bool> CashIns;
    std::vector<std::pair<int, int>> HPShown;
    int MaxComboResets = 0;
    std::vector<Pickup> Pickups;
    void GainFury(float fury, bool full) override { Gains.push_back({fury, full}); }
    void BumpWeaponMod(int slot) override { Bumps.push_back(slot); }
    int CurrentModChoice() const override { return ModChoice; }
    void ApplyPendingCombo(bool ignoreCombo) override { CashIns.push_back(ignoreCombo); }
    void SetHP(int hp, int maxHP) override { HPShown.emplace_back(hp, maxHP); }
    void ResetMaxCombo() override { ++MaxComboResets; }
    void AddPickup(int type, Vector2 position, Vector2 direction) override { Pickups.push_back({type, position, direction}); }
};

struct FakeSound : IStateSound {
    std::vector<StateSound> Played;
    void Play(StateSound sound) override { Played.push_back(sound); }
};

struct FakePreferences : MemoryPreferences {
    int Saves = 0;
    void Save() override { ++Saves; }
};

struct FakeCatalogs : IStateCatalogs {
    std::vector<int> Small, Medium, Large, Bosses;  // bestiary order of each catalog id
    std::map<int, float> FireRates;                 // emitter id -> fire rate
    std::vector<int> RoomIds;                       // rooms of every tileset; empty: any id is a room
    bool Loaded = true;                             // false: the enemy and boss catalogs do not exist yet
    bool HasBestiaryCatalogs() const override { return Loaded; }
    int EnemyCount(EnemySize size) const override { return int(Group(size).size()); }
    int EnemyBestiaryOrder(EnemySize size, int id) const override { return Group(size)[size_t(id)]; }
    int BossCount() const override { return int(Bosses.size()); }
    int BossBestiaryOrder(int id) const override { return Bosses[size_t(id)]; }
    int EmitterCount() const override { return 30; }
    float EmitterFireRate(int id) const override { return FireRates.count(id) ? FireRates.at(id) : 1.0f; }
    bool HasRoom(int32_t, int32_t id) const override {
        return RoomIds.empty() || std::find(RoomIds.begin(), RoomIds.end(), id) != RoomIds.end();
    }
    const std::vector<int>& Group(EnemySize size) const {
        return size == EnemySize::Small ? Small : size == EnemySize::Medium ? Medium : Large;
    }
};

// Two skill bits per branch: branch b is bits 2(b-1) and 2(b-1)+1.
struct FakeRules : IStateRules {
    std::vector<PlayerWeaponMod> ModsToGive;  // handed out in order, then FreeSlot
    size_t ModsGiven = 0;
    std::map<int, int> SkillPrices;
    std::map<int, int> Emitters;  // weapon -> emitter id
    PlayerWeaponMod GetWeaponMod(DropWeaponType, PlayerWeaponMod, PlayerWeaponMod, PlayerWeaponMod, bool, bool) override {
        return ModsGiven < ModsToGive.size() ? ModsToGive[ModsGiven++] : PlayerWeaponMod::FreeSlot;
    }
    DropWeaponType GetUpgradedVersion(DropWeaponType type) override {
        int t = int(type);
        return t % 4 == 0 ? DropWeaponType(t + 1) : t % 4 == 3 ? type : DropWeaponType(t - t % 4 + 3);
    }
    int GetSkillPrice(int skillId) const override { return SkillPrices.count(skillId) ? SkillPrices.at(skillId) : 0; }
    SkillType SkillBranch(int branch) const override { return SkillType(3u << (2 * (branch - 1))); }
    int PlayerCompatibleWeapon(int weapon) const override { return Emitters.count(weapon) ? Emitters.at(weapon) : -1; }
};

constexpr int32_t FixtureSeed = 12345;

// The fixture's source as it stands once a state is built: the wipe drew the sink, the reset its three values.
inline void SkipConstructionDraws(Randomizer& source) {
    source.Next(GameSettings::MaxSinkRequirement - GameSettings::MinSinkRequirement);
    source.Next();
    source.NextFloat();
    source.Next(5);
}

// A game state wired to recording fakes and a seeded random source. Fakes are set before the state is built,
// because construction already draws and resets.
struct StateRig {
    FakeWorld World;
    FakeInterface Interface;
    FakeSound Sound;
    FakePreferences Preferences;
    RecordedAchievements Achievements;
    FakeCatalogs Catalogs;
    FakeRules Rules;
    Randomizer Random{FixtureSeed};
    std::filesystem::path SaveFolder;  // empty: saving and loading throw
    std::unique_ptr<GameStates> State;

    StateRig() { Build(); }
    GameStates& Build() {
        State = std::make_unique<GameStates>(
            GameStateLinks{&World, &Interface, &Sound, &Preferences, &Achievements, &Catalogs, &Rules, &Random,
                           [this] { return SaveFolder; }});
        return *State;
    }
    GameStates& operator*() { return *State; }
    GameStates* operator->() { return State.get(); }

    bool Unlocked(Achievement a) const {
        for (Achievement u : Achievements.Unlocked)
            if (u == a) return true;
        return false;
    }

    // Walks the run to a tileset the way the game does: the tutorial through a new game, the hub through
    // a return to it, the worlds by leaving levels from world 1 (world 6 needs a post-game run).
    void GoToTileset(int tileset) {
        GameStates& s = *State;
        if (tileset == 4) {
            Preferences.SetReplayIntro(ReplayIntroType::Always);
            s.SetNewGame(false);
            return;
        }
        s.ToNextLevel(true);
        if (tileset == 1) return;
        s.ToNextLevel(false);  // hub -> world 1
        for (int step = 0; step < 8 && s.Tileset() != tileset; ++step) s.ToNextLevel(false);
    }
};

}  // namespace qv::test
