// Shared fixtures of the tuning tests: a scratch data folder with its own tuning file, a scripted random source
// that records every draw, and a run view whose fields the test sets.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tuning/GameSettings.h"

namespace qv {

// Peeks at the instance tables, which the game reads only through the rules.
struct GameSettingsTestAccess {
    static const GameSettings& Of(const GameSettings& s) { return s; }
    // The table accessors return references into the object, so the results must not outlive it.
    static const auto& ItemPrices(const GameSettings& s) { return s._itemPrices; }
    static const auto& ItemHPPrices(const GameSettings& s) { return s._itemHPPrices; }
    static const auto& WeaponPrices(const GameSettings& s) { return s._weaponPrices; }
    static const auto& WeaponHPPrices(const GameSettings& s) { return s._weaponHPPrices; }
    static const auto& ShopHealthRates(const GameSettings& s) { return s._shoppableHealthItemsRates; }
    static const auto& ShopUtilityRates(const GameSettings& s) { return s._shoppableUtilityItemsRates; }
    static const auto& ShopModRates(const GameSettings& s) { return s._shoppableModItemsRates; }
    static const auto& DropHealthRates(const GameSettings& s) { return s._droppableHealthItemsRates; }
    static const auto& DropUtilityRates(const GameSettings& s) { return s._droppableUtilityItemsRates; }
    static const auto& DropModRates(const GameSettings& s) { return s._droppableModItemsRates; }
    // Indexed by tileset, then by weapon. Rows are optional, so check has_value() before reading
    // one.
    static const auto& ShopWeaponRates(const GameSettings& s) { return s._shoppableWeaponsRates; }
    static const auto& DropWeaponRates(const GameSettings& s) { return s._droppableWeaponsRates; }
    static const auto& ShopHealthItems(const GameSettings& s) { return s._shoppableHealthItems; }
    static const auto& ShopUtilityItems(const GameSettings& s) { return s._shoppableUtilityItems; }
    static const auto& ShopModItems(const GameSettings& s) { return s._shoppableModItems; }
    static const auto& DropHealthItems(const GameSettings& s) { return s._droppableHealthItems; }
    static const auto& DropUtilityItems(const GameSettings& s) { return s._droppableUtilityItems; }
    static const auto& DropModItems(const GameSettings& s) { return s._droppableModItems; }
    static const auto& ShopWeapons(const GameSettings& s) { return s._shoppableWeapons; }
    static const auto& DropWeapons(const GameSettings& s) { return s._droppableWeapons; }
    static const auto& ItemRarity(const GameSettings& s) { return s._itemRarity; }
    static const auto& WeaponRarity(const GameSettings& s) { return s._weaponRarity; }
    static const auto& ItemBackgrounds(const GameSettings& s) { return s._itemBackgrounds; }
    static const auto& WeaponBackgrounds(const GameSettings& s) { return s._weaponBackgrounds; }
    static const auto& DroppableRates(const GameSettings& s) { return s._droppableRates; }
    static UpgradeType DroppableUpgrades(const GameSettings& s) { return s._droppableUpgrades; }
    static UpgradeType DroppableCursedUpgrades(const GameSettings& s) { return s._droppableCursedUpgrades; }
};

// A data folder of its own, removed afterwards; Write puts a tuning file in it.
class TuningFolder {
public:
    // Two random numbers in the name keep test programs that run side by side out of each other's
    // folder. Content is made here because a file stream creates no directories. Until Write is
    // called there is no tuning file, the state RulesFixture builds its tables from.
    TuningFolder() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() / ("qv-tuning-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(_path / "Content");
    }
    // This overload reports a failed removal without throwing, since an exception leaving a
    // destructor would end the process.
    ~TuningFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy's destructor would remove the folder while the original still uses it.
    TuningFolder(const TuningFolder&) = delete;
    TuningFolder& operator=(const TuningFolder&) = delete;

    // Binary mode keeps line ends and zero bytes exactly as given, and trunc drops earlier
    // content. The stream closes on return, so the bytes are written out before a loader opens the
    // file.
    void Write(const std::string& bytes) const {
        std::ofstream out(_path / GameSettings::SettingsFileName, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Hands out scripted numbers and writes down each draw, so a test can pin which draws a rule takes.
class ScriptedRandom final : public TuningRandom {
public:
    // There is one queue per kind of draw, used from the front. The order between kinds is not
    // enforced here; a test checks it through Log.
    std::deque<float> Floats;
    std::deque<bool> Bools;
    std::deque<int32_t> Ints;  // results of Next(max) and Next(min, max)
    // A float, a bool and then an integer draw leave FBN.
    std::string Log;           // one letter per draw: F, B, N

    // The draw is logged before the queue is checked, so a failure message ends with the draw that
    // was not scripted. front() on an empty deque is undefined, so a fixed 0 is returned instead;
    // the failure is not fatal and the rule under test runs on.
    float NextFloat() override {
        Log += 'F';
        if (Floats.empty()) { ADD_FAILURE() << "unexpected NextFloat after " << Log; return 0.0f; }
        const float f = Floats.front();
        Floats.pop_front();
        return f;
    }
    bool NextBool() override {
        Log += 'B';
        if (Bools.empty()) { ADD_FAILURE() << "unexpected NextBool after " << Log; return false; }
        const bool b = Bools.front();
        Bools.pop_front();
        return b;
    }
    // The scripted number is returned without a check against maxValue, so the test has to keep
    // its script within the range.
    int32_t Next(int32_t maxValue) override {
        Log += 'N';
        LastMax = maxValue;
        if (Ints.empty()) { ADD_FAILURE() << "unexpected Next after " << Log; return 0; }
        const int32_t v = Ints.front();
        Ints.pop_front();
        return v;
    }
    // Goes through the one-argument form, so Next(2, 6) logs one N, takes one number from Ints and
    // leaves LastMin 2 and LastMax 6. A plain Next(max) leaves LastMin as it was.
    int32_t Next(int32_t minValue, int32_t maxValue) override {
        LastMin = minValue;
        return Next(maxValue);
    }
    int32_t LastMin = 0, LastMax = 0;
};

// The getters read the fields at the moment of the call, so a test may change them after binding.
// The defaults mix on and off, so a test should set the fields its rule depends on.
struct FakeRun final : public TuningRunView {
    int32_t tileset = 0;
    bool postGame = false;
    PostGameOptionType postHP{}, postMoney{}, postDifficulty{}, postRooms{};
    bool easyRooms = false;
    // Six entries let worlds 1 to 5 index directly, with entry 0 spare.
    std::array<int32_t, 6> worldDifficulty{};  // by world 1-5
    PlayerWeaponMod mod1 = PlayerWeaponMod::FreeSlot, mod2 = PlayerWeaponMod::FreeSlot,
                    mod3 = PlayerWeaponMod::FreeSlot;
    bool specialFull = false;
    // Starts with all bits set, so mods count as read; ~(1u << 3) would make the mod with value 3
    // unread.
    uint32_t readMods = ~0u;  // bit per PlayerWeaponMod value
    int32_t hp = 10, maxHP = 10, cursedTileset = -1;
    UpgradeType upgrades{}, blessing{};
    bool combo = true, superFury = true, qualityLooter = false, mercifulShop = false, accursed = false,
         dyingHard = true, lethalClub = true, bet = true, smashDash = true, generousAltar = false;
    bool cucumber = true;
    float discount = 1.0f;
    std::array<bool, 4> beat{};
    LogEntry logs{};
    bool adaptive = false;
    bool hasRoom = false;
    ShopType shopType = ShopType::Normal;
    bool hasPlayer = false;
    int32_t weaponId = -1;
    float revealed = 0.0f;

    int32_t Tileset() const override { return tileset; }
    bool IsPostGame() const override { return postGame; }
    PostGameOptionType PostGameHP() const override { return postHP; }
    PostGameOptionType PostGameMoney() const override { return postMoney; }
    PostGameOptionType PostGameDifficulty() const override { return postDifficulty; }
    PostGameOptionType PostGameRooms() const override { return postRooms; }
    bool ShouldSpawnEasyRooms() const override { return easyRooms; }
    // at() throws for a world outside 0 to 5 instead of reading past the array.
    int32_t WorldDifficulty(int32_t world) const override { return worldDifficulty.at(world); }
    PlayerWeaponMod PlayerWeaponMod1() const override { return mod1; }
    PlayerWeaponMod PlayerWeaponMod2() const override { return mod2; }
    PlayerWeaponMod PlayerWeaponMod3() const override { return mod3; }
    bool IsPlayerSpecialFull() const override { return specialFull; }
    // The shift binds tighter than the mask. With readMods at 5, binary 101, value 2 gives true
    // and value 1 gives false. Enum values have to stay below 32, the width of the shifted type.
    bool HasReadWeaponMod(PlayerWeaponMod mod) const override { return readMods >> static_cast<int>(mod) & 1u; }
    int32_t PlayerHP() const override { return hp; }
    int32_t PlayerMaxHP() const override { return maxHP; }
    int32_t CursedUpgradeTileset() const override { return cursedTileset; }
    UpgradeType Upgrades() const override { return upgrades; }
    UpgradeType PersistantBlessing() const override { return blessing; }
    bool HasCombo() const override { return combo; }
    bool HasSuperFury() const override { return superFury; }
    bool HasQualityLooter() const override { return qualityLooter; }
    bool HasMercifulShop() const override { return mercifulShop; }
    bool HasAccursed() const override { return accursed; }
    bool HasDyingHard() const override { return dyingHard; }
    bool HasLethalClub() const override { return lethalClub; }
    bool HasBet() const override { return bet; }
    bool HasSmashDash() const override { return smashDash; }
    bool HasGenerousAltar() const override { return generousAltar; }
    bool HasAcquiredCucumber() const override { return cucumber; }
    float ShopDiscount() const override { return discount; }
    bool HasBeatFirstBoss() const override { return beat[0]; }
    bool HasBeatSecondBoss() const override { return beat[1]; }
    bool HasBeatThirdBoss() const override { return beat[2]; }
    bool HasBeatFourthBoss() const override { return beat[3]; }
    LogEntry Logs() const override { return logs; }
    bool AdaptiveDifficulty() const override { return adaptive; }
    bool HasRoom() const override { return hasRoom; }
    ShopType RoomShopType() const override { return shopType; }
    bool HasPlayer() const override { return hasPlayer; }
    int32_t PlayerWeaponId() const override { return weaponId; }
    float Revealed() const override { return revealed; }
};

// Tables built from a folder without a tuning file, bound to a scripted run and random source.
struct RulesFixture : public ::testing::Test {
    TuningFolder folder;
    // Must stay declared after folder, because members are constructed in that order and this one
    // needs the path. A file written in a test body comes too late for these tables.
    GameSettings settings{folder.Path()};
    FakeRun run;
    ScriptedRandom random;
    // Passes the addresses of members, so a test body can go on filling the script and the run
    // fields afterwards. A derived fixture that overrides SetUp has to call this one to get the
    // binding.
    void SetUp() override { settings.BindServices(&run, &random); }
};

}  // namespace qv
