/*
 * Checks the reading of a tuning file from the bottom up: number syntax, bytes decoded into lines,
 * then the two passes that take settings from those lines. The static pass fills static fields of
 * GameSettings, which outlive a test, so its fixture puts the defaults back afterwards. The
 * instance pass fills the price and weight tables of one object during construction, and the tests
 * read them through GameSettingsTestAccess. Both passes report a refused value as a
 * TuningFileError that carries line and key.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "tuning/TuningFile.h"
#include "tuning/TuningFixtures.h"
#include "support/OddFiles.h"

using namespace qv;

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();

struct RealCase {
    const char* text;
    std::optional<float> expected;
};

// Commas are dropped from the whole-number part, so "1,,0," reads as 10 and "0,5" as 05, which is
// 5. A comma before the first digit or after the decimal point refuses the text. 16777217 is one
// more than 2^24 and has no float of its own, so it rounds to 16777216. Values out of range become
// infinity or zero and are not refused.
const RealCase RealCases[] = {
    {"25", 25.0f},         {" 25 ", 25.0f},     {"\t25\v", 25.0f},    {"+3", 3.0f},         {"-2.9", -2.9f},
    {"1e1", 10.0f},        {"1E-2", 0.01f},     {"2e+2", 200.0f},     {".5", 0.5f},         {"5.", 5.0f},
    {"1,000", 1000.0f},    {"0,5", 5.0f},       {"1,,0,", 10.0f},     {"0.1", 0.1f},        {"16777217", 16777216.0f},
    {"1e40", Inf},         {"-1e40", -Inf},     {"1e-50", 0.0f},      {"Infinity", Inf},    {"-infinity", -Inf},
    {"3.4028235e38", FLT_MAX},
    // not numbers
    {"", std::nullopt},    {" ", std::nullopt},  {"abc", std::nullopt}, {".", std::nullopt},  {",5", std::nullopt},
    {"1.5,0", std::nullopt}, {"1..2", std::nullopt}, {"- 3", std::nullopt}, {"1e", std::nullopt},
    {"1e+", std::nullopt}, {"0x10", std::nullopt}, {"1 000", std::nullopt}, {"1f", std::nullopt},
    {"++1", std::nullopt}, {"1-", std::nullopt},
};

struct IntegerCase {
    const char* text;
    std::optional<int32_t> expected;
};

// Commas, exponents and decimal points are refused here, even in 150.0. Leading zeros do not count
// towards overflow, and one past either limit, such as 2147483648, is refused, not clamped.
const IntegerCase IntegerCases[] = {
    {"150", 150},           {" -7 ", -7},             {"+5", 5},                     {"0000000000000000000012", 12},
    {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
    {"150.0", std::nullopt}, {"1,500", std::nullopt}, {"1e3", std::nullopt},         {"", std::nullopt},
    {"-", std::nullopt},     {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
    {"99999999999999999999999", std::nullopt}, {"12a", std::nullopt}, {"Infinity", std::nullopt},
};

}  // namespace

TEST(TuningNumbers, RealSyntax) {
    for (const RealCase& c : RealCases) {
        const std::optional<float> got = ParseTuningReal(c.text);
        // Has to be an ASSERT: with got set and expected empty, the comparison below would read an
        // empty optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (got) {
            EXPECT_EQ(*got, *c.expected) << '"' << c.text << '"';
        }
    }
    // NaN is unequal even to itself, so it cannot sit in the table. value() throws if the text was
    // refused.
    EXPECT_TRUE(std::isnan(ParseTuningReal(" NaN ").value()));
}

TEST(TuningNumbers, IntegerSyntax) {
    for (const IntegerCase& c : IntegerCases) EXPECT_EQ(ParseTuningInteger(c.text), c.expected) << '"' << c.text << '"';
}

// Pins truncation towards zero, where flooring -2.9 would give -3. A bare cast of NaN, 1e10 or
// infinity to an integer is undefined behaviour in C++, so these need handling before the
// conversion.
TEST(TuningNumbers, IntegerKindKeepsTheWholePart) {
    EXPECT_EQ(TruncateTuningReal(2.9f), 2);
    EXPECT_EQ(TruncateTuningReal(-2.9f), -2);
    EXPECT_EQ(TruncateTuningReal(25.7f), 25);
    EXPECT_EQ(TruncateTuningReal(std::nanf("")), 0);
    EXPECT_EQ(TruncateTuningReal(1e10f), INT_MAX);
    EXPECT_EQ(TruncateTuningReal(-Inf), INT_MIN);
}

TEST(TuningText, MarksAndLineEnds) {
    using Lines = std::vector<std::string>;
    // The length is passed because the plain constructor would stop at the first zero byte: 2
    // bytes of mark plus 10 of text. The literal is split because an a directly after \xFE would
    // count as another hex digit.
    const std::string utf16le("\xFF\xFE" "a\0=\0" "1\0\n\0b\0", 12);
    const std::string utf16be("\xFE\xFF" "\0a\0=\0" "1", 8);
    // This mark begins with the same two bytes as the UTF-16 little-endian one, so the longer mark
    // has to be ruled out first. Read as UTF-16, the text would start with a zero character.
    const std::string utf32le("\xFF\xFE\0\0" "a\0\0\0" "\r\0\0\0" "b\0\0\0", 16);
    const std::string utf32be("\0\0\xFE\xFF" "\0\0\0a", 8);
    // The unit 0xD800 opens a surrogate pair that the a does not complete. It becomes one U+FFFD,
    // and the a survives.
    const std::string loneSurrogate("\xFF\xFE" "\x00\xD8" "a\0", 6);
    // CR, LF and CR LF each end one line, and an end at the close of the text opens no further
    // line. The three ends after a in the fourth case make two empty lines, which have to be kept
    // for line numbers to stay right.
    const struct { std::string bytes; Lines lines; } cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\n\rb", {"a", "", "", "b"}},
        {"", {}},
        {"\xEF\xBB\xBF" "MaxHP=1", {"MaxHP=1"}},
        {utf16le, {"a=1", "b"}},
        {utf16be, {"a=1"}},
        {utf32le, {"a", "b"}},
        {utf32be, {"a"}},
        {loneSurrogate, {"\xEF\xBF\xBD" "a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeTuningLines(c.bytes), c.lines) << c.bytes;
}

// ---- The static pass

namespace {

// Static fields are shared by the whole process, so without this reset a value loaded by one test
// would leak into the next.
struct StaticPass : ::testing::Test {
    TuningFolder folder;
    void TearDown() override { GameSettings::RestoreStaticDefaults(); }
    void Load(const std::string& file) {
        folder.Write(file);
        GameSettings::LoadStaticSettings(folder.Path());
    }
};

}  // namespace

TEST_F(StaticPass, LinesAndValues) {
    // Keys match exactly, including case and blanks, whereas blanks around the value are dropped.
    // A line with no equals sign or with two is skipped, and the later of two lines with the same
    // key wins. Integer settings accept real syntax: 25.7 is cut to 25 and 1e30 stops at INT_MAX.
    // The bad Plus1HP_Money raises no error because that key belongs to the instance pass.
    const struct { const char* file; int32_t maxHP; } cases[] = {
        {"MaxHP=25", 25},          {"MaxHP= 25 ", 25},       {"MaxHP =25", 20},     {" MaxHP=25", 20},
        {"maxhp=25", 20},          {"MaxHP=25.7", 25},       {"MaxHP=-2.9", -2},    {"MaxHP=1e1", 10},
        {"MaxHP=1,000", 1000},     {"MaxHP", 20},            {"MaxHP=1=2", 20},     {"\n\nMaxHP=3\n\n", 3},
        {"MaxHP=3\r\nMaxHP=4", 4}, {"\xEF\xBB\xBFMaxHP=9", 9}, {"Plus1HP_Money=abc", 20}, {"MaxHP=1e30", INT_MAX},
    };
    // TearDown does not run between these cases, so an expected 20 after another value also shows
    // that a load restores the defaults first.
    for (const auto& c : cases) {
        Load(c.file);
        EXPECT_EQ(GameSettings::MaxHP, c.maxHP) << c.file;
    }
}

TEST_F(StaticPass, MisspelledAndFloatKeys) {
    Load("RandomDropChance=0,5\nThornhideHP=3\nGenerousAltarYeild=5\nGlassCanonHPMalus=0.25\nRepelentRecoil=1e1");
    EXPECT_EQ(GameSettings::RandomDropChance, 5.0f);  // the comma groups digits, it is no decimal point
    EXPECT_EQ(GameSettings::ThornhideHP, 3);
    EXPECT_EQ(GameSettings::GenerousAltarYeild, 5);
    EXPECT_EQ(GameSettings::GlassCanonHPMalus, 0.25f);
    EXPECT_EQ(GameSettings::RepelentRecoil, 10.0f);
}

TEST_F(StaticPass, MissingFileKeepsDefaults) {
    // Plants a value that differs from the default, so a load that did nothing at all would be
    // caught.
    GameSettings::MaxHP = 3;
    GameSettings::LoadStaticSettings(folder.Path());
    EXPECT_EQ(GameSettings::MaxHP, 20);
}

TEST_F(StaticPass, BadValueNamesFileLineAndKey) {
    const struct { const char* file; int32_t line; const char* key; } cases[] = {
        {"MaxHP=", 1, "MaxHP"},
        {"MaxHP=2\n\nRandomDropChance=abc", 3, "RandomDropChance"},
        {"MaxHP=0.5.5", 1, "MaxHP"},
    };
    for (const auto& c : cases) {
        folder.Write(c.file);
        try {
            GameSettings::LoadStaticSettings(folder.Path());
            ADD_FAILURE() << "no error for " << c.file;
        } catch (const TuningFileError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.file;
            EXPECT_EQ(e.Key(), c.key) << c.file;
            const std::string what = e.what();
            EXPECT_NE(what.find("GameSettings.ini"), std::string::npos) << what;
            EXPECT_NE(what.find("line " + std::to_string(c.line)), std::string::npos) << what;
            EXPECT_NE(what.find(c.key), std::string::npos) << what;
        }
    }
}

// A divisor of 0 once ended the process with a floating-point exception the first time the rule ran; a count,
// step or period of 0 or less hangs or sizes an array negative. The file is refused where it says so.
TEST_F(StaticPass, DivisorsAndCountsMustBePositive) {
    const char* keys[] = {"BloodBulletRequired", "CrystallizationRatio", "TransmutationRequired",
                          "BloodFavorRequired",  "VampireRequired",      "DefaultUpgradeCount",
                          "GenerousAltarYeild",  "ThreatDampenerNormal", "SpecialRechargeTime",
                          "FusionCoreTime"};
    // For an integer key these truncate to 0, -3, 0, 0 and INT_MIN, none of them positive. For a
    // real key NaN needs care: it compares false with everything, so a check written as value <= 0
    // would let it through.
    for (const char* key : keys)
        for (const char* value : {"0", "-3", "0.5", "NaN", "-Infinity"}) {
            const std::string file = std::string("MaxHP=25\n") + key + "=" + value;
            folder.Write(file);
            try {
                GameSettings::LoadStaticSettings(folder.Path());
                // A real-valued key takes 0.5 as it stands; only an integer count truncates it to 0.
                const bool realKey = std::string_view(key) == "ThreatDampenerNormal" ||
                                     std::string_view(key) == "SpecialRechargeTime" ||
                                     std::string_view(key) == "FusionCoreTime";
                // Of the 50 combinations three may load: 0.5 for each of the real-valued keys.
                if (!(realKey && std::string_view(value) == "0.5")) ADD_FAILURE() << "no error for " << file;
            } catch (const TuningFileError& e) {
                EXPECT_EQ(e.Line(), 2) << file;
                EXPECT_EQ(e.Key(), key) << file;
                EXPECT_NE(std::string(e.what()).find("greater than 0"), std::string::npos) << e.what();
            }
        }
    // The sign of every other value stays the designer's choice.
    Load("BloodBulletRequired=1\nComboPlusHigh=0\nMaxHP=-2");
    EXPECT_EQ(GameSettings::BloodBulletRequired, 1);
    EXPECT_EQ(GameSettings::ComboPlusHigh, 0);
}

TEST_F(StaticPass, FirstUseFromAnyThreadSeesTheFile) {
    folder.Write("MaxHP=30\nSecretModCheck=0.75");
    std::array<int32_t, 4> seen{};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Whichever thread does the loading, none of the four may return before the fields are
            // filled. One that came back too early could see the default of 20 instead of 30.
            GameSettings::Initialize(folder.Path());
            seen[i] = GameSettings::MaxHP;
        });
    // Joining first makes the threads' writes to seen visible here, and destroying a thread that
    // is still joinable would end the process.
    for (auto& t : threads) t.join();
    for (int32_t v : seen) EXPECT_EQ(v, 30);
    EXPECT_EQ(GameSettings::SecretModCheck, 0.75f);
}

// A tuning file that is there but no file of a sane size is no "missing file": both passes refuse it, naming the
// file and why, without blocking and without end, and leave it where it is (it belongs to the installation).
TEST_F(StaticPass, WhatIsNoFileFailsBothPassesAndStaysInPlace) {
    const std::filesystem::path path = folder.Path() / GameSettings::SettingsFileName;
    for (const qv::testing::OddFile& odd : qv::testing::OddFiles) {
        SCOPED_TRACE(odd.Name);
        qv::testing::MakeOddFile(odd, path, MaxTuningFileBytes);
        const std::string reason = qv::testing::OddReason(odd, path, MaxTuningFileBytes);
        const std::function<void()> passes[] = {
            [&] { GameSettings::LoadStaticSettings(folder.Path()); },
            [&] { GameSettings table(folder.Path()); },
        };
        for (const auto& pass : passes) {
            // Stays as it is if the pass throws nothing, and then fails the comparison below with
            // a readable text.
            std::string error = "no error";
            EXPECT_TRUE(qv::testing::RunsWithoutBlocking(path, [&] {
                try {
                    pass();
                } catch (const TuningFileError& e) {
                    error = e.what();
                    // Lines count from 1, so 0 marks an error about the file as a whole.
                    EXPECT_EQ(e.Line(), 0);
                }
            }));
            EXPECT_EQ(error, "\"" + path.string() + "\": " + reason);
        }
        EXPECT_TRUE(qv::testing::IsKeptOddFile(odd, path, path));
        std::filesystem::remove_all(path);
    }
}

// ---- The instance pass

namespace {

using A = GameSettingsTestAccess;

struct InstancePass : ::testing::Test {
    TuningFolder folder;
    std::unique_ptr<GameSettings> Build(const std::string& file) {
        folder.Write(file);
        return std::make_unique<GameSettings>(folder.Path());
    }
};

}  // namespace

TEST_F(InstancePass, PricesAndWeights) {
    auto s = Build(
        "Plus1HP_Money=150\n"
        "PlusApMaxAmmo_Money=5\n"                          // price keys use the price stem, not the member name
        "Plus10pMaxAmmo_HP=7\n"
        "MinusBpSuperReloadBpSwordDamage_HP= -4 \n"
        "PlusApSwordDamage_ShoppableUtilityRates=2\n"
        "BasicShotgun_ShopW0=0\n"
        "BasicShotgun_ShopW6=9\n"
        "PizzaGun_Money=5\nPizzaGun_ShopW0=5\nBasicShotgun_ShopW1=3\nBasicShotgun_DropW4=3\n"
        "MaxHP=not a number\n"                             // the other pass's key
        "AssaultRifle_DropW7=0,25\nAssaultRifle_DropW7=0.125\n");
    // Indices follow the stem order listed in EveryKeyLandsInItsCell: 0 is Plus1HP, 8 is
    // Plus10pMaxAmmo and 40 is MinusBpSuperReloadBpSwordDamage.
    EXPECT_EQ(A::ItemPrices(*s)[0], 150);
    EXPECT_EQ(A::ItemPrices(*s)[8], 240);
    EXPECT_EQ(A::ItemHPPrices(*s)[8], 7);
    EXPECT_EQ(A::ItemHPPrices(*s)[40], -4);
    EXPECT_EQ(A::ShopUtilityRates(*s)[1], 2.0f);
    EXPECT_EQ((*A::ShopWeaponRates(*s)[0])[0], 0.0f);
    EXPECT_EQ((*A::DropWeaponRates(*s)[0])[0], 1.0f);
    EXPECT_EQ((*A::ShopWeaponRates(*s)[6])[0], 9.0f);
    EXPECT_EQ((*A::ShopWeaponRates(*s)[7])[0], 0.0f);   // world 6 keeps its own row
    EXPECT_EQ((*A::DropWeaponRates(*s)[6])[0], 0.0f);
    // Tilesets 1 and 4 have no row, and a key that names one, such as BasicShotgun_ShopW1, must
    // not create it.
    EXPECT_FALSE(A::ShopWeaponRates(*s)[1].has_value());
    EXPECT_FALSE(A::DropWeaponRates(*s)[4].has_value());
    EXPECT_EQ((*A::DropWeaponRates(*s)[7])[19], 0.125f);  // the last line wins
}

TEST_F(InstancePass, BadPriceOrWeightFailsTheConstruction) {
    // Prices follow the strict integer syntax, so 150.0 and 1,500 fail although MaxHP accepts such
    // forms. In the third case the x line is skipped but still counted, and 2147483648 is one more
    // than an int32_t holds.
    const struct { const char* file; int32_t line; const char* key; } cases[] = {
        {"Plus1HP_Money=150.0", 1, "Plus1HP_Money"},
        {"Plus1HP_Money=1,500", 1, "Plus1HP_Money"},
        {"x\nAssaultRifle_HP=2147483648", 2, "AssaultRifle_HP"},
        {"Key_Money=", 1, "Key_Money"},
        {"BleedingMod_DroppableModRates=one", 1, "BleedingMod_DroppableModRates"},
    };
    for (const auto& c : cases) {
        try {
            Build(c.file);
            ADD_FAILURE() << "no error for " << c.file;
        } catch (const TuningFileError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.file;
            EXPECT_EQ(e.Key(), c.key) << c.file;
        }
    }
}

// Every instance key, formed from the names the designers use, lands in the one cell it names.
TEST_F(InstancePass, EveryKeyLandsInItsCell) {
    // The order is that of the price tables, because the cells are read back in sequence against a
    // running count. An entry moved in the tables has to move here too.
    const char* itemStems[] = {
        "Plus1HP", "Plus2HP", "Plus3HP", "Max1HP", "Max2HP", "Shield1", "Shield2", "Plus1HPFullAmmo",
        "Plus10pMaxAmmo", "Plus20pMaxAmmo", "Plus10pMaxAmmo1MaxHP", "Plus20pMaxAmmo2MaxHP", "Plus1SuperSlash",
        "Plus2SuperSlash", "Minus10pReload", "Minus20pReload", "Minus10pSuperReload", "Minus20pSuperReload",
        "FullReload", "ComboPlus05", "Plus5pSwordDamage", "Plus10pSwordDamage", "Plus5pDroneDamage",
        "Plus10pDroneDamage", "Plus10pStunDamage", "Plus20pStunDamage", "RevealFullMap", "RevealBossPosition",
        "RevealRandom", "SuperInstantReload", "ShieldCombo1", "ShieldCombo2", "Cucumber", "Key", "ComputerLog",
        "Computer", "PlusBpMaxAmmoBpReload", "PlusBpDroneDamageBpReload", "PlusBpDroneDamageBpSwordDamage",
        "PlusBpStunDamageBpSwordDamage", "MinusBpSuperReloadBpSwordDamage", "MinusBpSuperReloadBpStunDamage",
        "MaxHP2Shield1", "BleedingMod", "PhasingMod", "BanishingMod", "StunningMod", "PiercingMod", "BouncingMod",
        "TranquilizingMod", "UnsettleingMod", "AddModSlot"};
    const char* weaponStems[] = {
        "BasicShotgun", "StraightShotgun", "DoubleShotgun", "SurgeShotgun", "MachineGun", "MiniGun",
        "TripleMachineGun", "DoubleMinigun", "PulseLaser", "HeavyLaser", "RapidLaser", "DoubleHeavyLaser",
        "RocketLauncher", "MiniNuke", "MultiLauncher", "DoubleHeavyRocket", "BasicRevolver", "MasterRevolver",
        "DoubleGun", "AssaultRifle"};
    const std::vector<std::string> mods = {"BleedingMod", "PhasingMod", "BanishingMod", "StunningMod", "PiercingMod",
                                           "BouncingMod", "TranquilizingMod", "UnsettleingMod", "AddModSlot"};
    // Each list follows the order of its own table. Max1HP comes before Shield1 in the shop's
    // health list and after it in the drop list.
    const struct { const char* suffix; std::vector<std::string> items; } weightLists[] = {
        {"_ShoppableHealthRates", {"Plus1HP", "Plus2HP", "Max1HP", "Shield1", "Plus1HPFullAmmo"}},
        {"_ShoppableUtilityRates", {"MinusApReload", "PlusApSwordDamage", "PlusApDroneDamage", "PlusApStunDamage",
                                    "RevealFullMap", "MinusApSuperReload"}},
        {"_ShoppableModRates", mods},
        {"_DroppableHealthRates", {"Plus1HP", "Plus2HP", "Shield1", "Max1HP"}},
        {"_DroppableUtilityRates", {"MinusApReload", "PlusApSwordDamage", "PlusApDroneDamage", "PlusApStunDamage",
                                    "RevealFullMap", "FullReload", "MinusApSuperReload", "SuperInstantReload"}},
        {"_DroppableModRates", mods},
    };
    const int tilesets[] = {0, 2, 3, 5, 6, 7};

    // Unique values: prices 1000 + n, weights n + 0.5, where n counts the keys in the order written.
    std::string file;
    int n = 0;
    const auto price = [&](const std::string& key) { file += key + "=" + std::to_string(1000 + n++) + "\n"; };
    // The half shows that weights are read as reals, and a float holds it exactly at this size.
    const auto weight = [&](const std::string& key) { file += key + "=" + std::to_string(n++) + ".5\n"; };
    for (const char* stem : itemStems) price(std::string(stem) + "_Money");
    for (const char* stem : itemStems) price(std::string(stem) + "_HP");
    for (const char* stem : weaponStems) price(std::string(stem) + "_Money");
    for (const char* stem : weaponStems) price(std::string(stem) + "_HP");
    for (const auto& list : weightLists)
        for (const auto& item : list.items) weight(item + list.suffix);
    for (const char* family : {"_ShopW", "_DropW"})
        for (int t : tilesets)
            for (const char* stem : weaponStems) weight(stem + std::string(family) + std::to_string(t));
    // Prices make (52 + 20) x 2 = 144 keys, item weights 41 and weapon weights 2 x 6 x 20 = 240,
    // together 425.
    EXPECT_EQ(n, GameSettings::InstanceKeyCount);

    auto s = Build(file);
    // The count starts again, and the tables must be walked in the order the keys were written.
    // The first price is then 1000, and the first weight, after 144 prices, is 144.5.
    n = 0;
    const auto expectPrice = [&](int32_t cell, const char* what) { EXPECT_EQ(cell, 1000 + n++) << what << n; };
    const auto expectWeight = [&](float cell, const char* what) {
        EXPECT_EQ(cell, static_cast<float>(n++) + 0.5f) << what << n;
    };
    for (int32_t v : A::ItemPrices(*s)) expectPrice(v, "item money ");
    for (int32_t v : A::ItemHPPrices(*s)) expectPrice(v, "item HP ");
    for (int32_t v : A::WeaponPrices(*s)) expectPrice(v, "weapon money ");
    for (int32_t v : A::WeaponHPPrices(*s)) expectPrice(v, "weapon HP ");
    for (float v : A::ShopHealthRates(*s)) expectWeight(v, "shop health ");
    for (float v : A::ShopUtilityRates(*s)) expectWeight(v, "shop utility ");
    for (float v : A::ShopModRates(*s)) expectWeight(v, "shop mod ");
    for (float v : A::DropHealthRates(*s)) expectWeight(v, "drop health ");
    for (float v : A::DropUtilityRates(*s)) expectWeight(v, "drop utility ");
    for (float v : A::DropModRates(*s)) expectWeight(v, "drop mod ");
    // Pointers avoid copying the tables. The listed tilesets are the ones visited because
    // dereferencing the empty rows of 1 and 4 would be undefined.
    for (const auto* table : {&A::ShopWeaponRates(*s), &A::DropWeaponRates(*s)})
        for (int t : tilesets)
            for (float v : *(*table)[t]) expectWeight(v, "weapon weights ");
}
