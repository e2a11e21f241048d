/*
 * Checks the rules that turn the state of a run into level sizes, room counts, chances, logs and
 * altar offers. Most tests set fields on the fixture's run, script the draws in random, call
 * settings and compare the answer, sometimes with the log of draws as well. Tables of cases reuse
 * one run, so a loop sets the fields its rule depends on before asking. The altar tests end with a
 * seeded sweep that checks general properties instead of exact offers, and the last test swaps the
 * scripted run for a view over a real GameStates.
 */
#include <gtest/gtest.h>

#include <bit>

#include "app/Randomizer.h"
#include "support/IdleStateLinks.h"
#include "tuning/GameStatesRunView.h"
#include "tuning/RandomizerSource.h"
#include "tuning/TuningFixtures.h"

using namespace qv;

namespace {

using LevelRules = RulesFixture;
using P = PostGameOptionType;
using U = UpgradeType;

// Sets the first count flags in order, so Beaten(2) gives true, true, false, false. A count of 0
// clears the four of them and 4 sets them.
std::array<bool, 4> Beaten(int count) { return {count > 0, count > 1, count > 2, count > 3}; }

}  // namespace

// More beaten entries mean smaller levels: tileset 0 goes from 19 to 15 with four, and tileset 5
// from 19 to 18 between three and four. The hub and the unknown tileset 42 give 19. In a post-game
// run, Enabled and EvenMoreEnabled expect 19 and 24, one below the default PostGameRoomsBig and
// PostGameRoomsBigger.
TEST_F(LevelRules, LevelSize) {
    const struct { int32_t tileset; int beaten; P rooms; bool postGame; int32_t size; } cases[] = {
        {0, 0, P::Disabled, false, 19}, {0, 4, P::Disabled, false, 15}, {2, 1, P::Disabled, false, 19},
        {2, 0, P::Disabled, false, 20}, {3, 0, P::Disabled, false, 21}, {5, 3, P::Disabled, false, 19},
        {5, 4, P::Disabled, false, 18}, {6, 4, P::Disabled, false, 19}, {7, 4, P::Disabled, false, 21},
        {1, 2, P::Disabled, false, 19}, {42, 0, P::Disabled, false, 19},
        {0, 0, P::Enabled, true, 19},   {7, 0, P::EvenMoreEnabled, true, 24}, {0, 4, P::Disabled, true, 15},
        {0, 4, P::Enabled, false, 15},  // the room option counts only in a post-game run
    };
    for (const auto& c : cases) {
        run.beat = Beaten(c.beaten);
        run.postGame = c.postGame;
        run.postRooms = c.rooms;
        EXPECT_EQ(settings.GetSuggestedLevelSize(c.tileset), c.size) << c.tileset << " beaten " << c.beaten;
    }
}

// Tilesets without a count of their own, such as the unknown 99, get one mini boss.
TEST_F(LevelRules, MiniBossCount) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {7, 1}, {99, 1}};
    for (auto [tileset, count] : cases) EXPECT_EQ(settings.GetSuggestedMiniBossCount(tileset), count) << tileset;
}

// The level size matters in the post-game rows: with 20 rooms, Enabled makes 10 harder and
// EvenMoreEnabled makes 20. Elsewhere, easy rooms lower 2 harder rooms to 1 but leave a single one
// alone.
TEST_F(LevelRules, HarderAndEasierRooms) {
    const struct {
        const char* name; int32_t tileset; int beaten; bool easy, adaptive; int32_t difficulty;
        bool postGame; P option; int32_t levelSize, harder, easier;
    } cases[] = {
        {"first visit", 0, 0, false, false, 0, false, P::Disabled, 19, 0, 0},
        {"first visit, easy rooms", 0, 0, true, false, 0, false, P::Disabled, 19, 0, 2},
        {"adaptive after deaths", 0, 1, false, true, -2, false, P::Disabled, 19, 3, 6},
        {"adaptive at 0", 0, 1, false, true, 0, false, P::Disabled, 19, 0, 0},
        {"adaptive at 1", 3, 3, false, true, 1, false, P::Disabled, 19, 2, 0},
        {"easy rooms take one off", 3, 3, true, false, 0, false, P::Disabled, 19, 1, 2},
        {"easy rooms keep a single one", 2, 1, true, false, 0, false, P::Disabled, 19, 1, 2},
        {"world 5", 6, 0, false, false, 0, false, P::Disabled, 19, 3, 0},
        {"world 6 has no adaptive difficulty", 7, 0, false, true, -4, false, P::Disabled, 21, 3, 0},
        {"post-game half", 0, 0, false, false, 0, true, P::Enabled, 20, 10, 0},
        {"post-game every room", 0, 0, false, false, 0, true, P::EvenMoreEnabled, 20, 20, 0},
        {"post-game skips adaptive", 0, 1, true, true, -2, true, P::Disabled, 19, 1, 2},
    };
    for (const auto& c : cases) {
        run.tileset = c.tileset;
        run.beat = Beaten(c.beaten);
        run.easyRooms = c.easy;
        run.adaptive = c.adaptive;
        // Gives each world the same difficulty, so the result doesn't depend on which entry the
        // rule looks up.
        run.worldDifficulty.fill(c.difficulty);
        run.postGame = c.postGame;
        run.postDifficulty = c.option;
        EXPECT_EQ(settings.GetSuggestedHarderRooms(c.levelSize), c.harder) << c.name;
        EXPECT_EQ(settings.GetSuggestedEasierRooms(), c.easier) << c.name;
    }
}

// Tilesets outside the listed worlds, even the negative -3, fall back to 1/3 for logs and 0.5 for
// stelae.
TEST_F(LevelRules, LogAndStelaChances) {
    const struct { int32_t tileset; float log, stela; } cases[] = {
        {0, 1.0f / 3, 0.4f}, {2, 1.0f / 3, 0.5f}, {3, 0.5f, 0.6f}, {5, 2.0f / 3, 0.7f},
        {6, 0.75f, 0.8f},    {1, 1.0f / 3, 0.5f}, {7, 1.0f / 3, 0.5f}, {-3, 1.0f / 3, 0.5f},
    };
    for (const auto& c : cases) {
        run.tileset = c.tileset;
        EXPECT_EQ(settings.ComputerLogChance(), c.log) << c.tileset;
        EXPECT_EQ(settings.StelaChance(), c.stela) << c.tileset;
    }
}

TEST_F(LevelRules, RandomLog) {
    using L = LogEntry;
    // Here k is the scripted draw and free the expected number of logs still to be found in this
    // world. With Expedition1 found in tileset 0, two remain and draw 1 picks Expedition11. The
    // same log counts for nothing in tileset 6, where three remain.
    const struct { int32_t tileset; L found; int32_t k; int32_t free; L expected; } cases[] = {
        {3, L::Expedition3 | L::Expedition8, 0, 1, L::Expedition13},
        {3, L::Expedition3 | L::Expedition8 | L::Expedition13, 0, 0, L::None},
        {0, L::None, 2, 3, L::Expedition11},
        {0, L::Expedition1, 1, 2, L::Expedition11},
        {6, L::Expedition1, 0, 3, L::Expedition5},
        {1, L::None, 0, 0, L::None},   // hub: every log belongs to another world
        {7, L::None, 0, 0, L::None},
    };
    for (const auto& c : cases) {
        run.tileset = c.tileset;
        run.logs = c.found;
        random.Ints = {c.k};
        EXPECT_EQ(settings.GetRandomLog(), c.expected) << c.tileset;
        // LastMax isn't reset between rows. The 0 expected after a row that left 1 shows that an
        // empty pool still asks for a draw and then yields None.
        EXPECT_EQ(random.LastMax, c.free) << c.tileset;
    }
}

TEST_F(LevelRules, SkillOrderAndPrice) {
    // None answers 0, while -1 marks a value with no single place in the order, such as two skills
    // combined. A caller has to tell the two apart.
    EXPECT_EQ(settings.GetSkillOrder(SkillType::None), 0);
    EXPECT_EQ(settings.GetSkillOrder(SkillType::LetsRoll), 17);
    EXPECT_EQ(settings.GetSkillOrder(SkillType::Thornhide | SkillType::GroundPound), -1);
    EXPECT_EQ(settings.GetSkillOrder(SkillType::BloodRain), -1);
    const std::pair<int32_t, int32_t> prices[] = {{27, 35}, {30, 0}, {29, 0}, {16, 1}, {11, 20}, {23, 30}, {32, 1}};
    for (auto [bit, price] : prices) EXPECT_EQ(settings.GetSkillPrice(bit), price) << bit;
}

// ---- Altar offers

namespace {

// Returns the whole four-slot buffer, so a test sees the unused slots too.
std::array<U, 4> Offer(GameSettings& s, bool reroll, bool upgradeRoom) {
    std::array<U, 4> offer;
    offer.fill(U::FusionCore);  // stale entries must be cleared
    s.GetDroppableUpgrades(offer, reroll, upgradeRoom);
    return offer;
}

}  // namespace

// Outside an upgrade room the blessing fills the first slot alone and the empty log proves that
// nothing was drawn. In an upgrade room, three draws of 0 take the first remaining upgrade each
// time.
TEST_F(LevelRules, PersistentBlessing) {
    run.blessing = U::LuckyCharm;
    EXPECT_EQ(Offer(settings, false, false), (std::array{U::LuckyCharm, U::None, U::None, U::None}));
    EXPECT_EQ(random.Log, "");
    random.Ints = {0, 0, 0};  // an upgrade room ignores the blessing
    EXPECT_EQ(Offer(settings, false, true), (std::array{U::FusionCore, U::TurboLoot, U::InstantGift, U::None}));
}

TEST_F(LevelRules, DeterminationJumpsTheQueue) {
    // In draws, F is a float draw and N a whole-number draw. A draw equal to the chance succeeds,
    // so 0.225 passes and 0.226 fails. After a failure the next slot tries again, giving FNFNFN;
    // after a success the test stops, giving FNN. With 2 max HP the half threshold is 1 HP, which
    // leaves no span to scale over.
    const struct {
        const char* name; int32_t hp, maxHP; bool reroll; std::deque<float> floats; U first; const char* draws;
    } cases[] = {
        {"1 HP: the full chance", 1, 10, false, {0.225f}, U::Determinaton, "FNN"},
        {"1 HP: the test fails", 1, 10, false, {0.226f, 0.9f, 0.9f}, U::FusionCore, "FNFNFN"},
        {"at the threshold: half", 5, 10, false, {0.1125f}, U::Determinaton, "FNN"},
        {"never on a reroll", 1, 10, true, {}, U::FusionCore, "NNN"},
        {"never by chance at full HP", 10, 10, false, {}, U::FusionCore, "NNN"},
        {"a zero divisor gives no chance", 1, 2, false, {}, U::FusionCore, "NNN"},
    };
    for (const auto& c : cases) {
        run.hp = c.hp;
        run.maxHP = c.maxHP;
        random.Floats = c.floats;
        random.Ints = {0, 0, 0};
        random.Log.clear();
        EXPECT_EQ(Offer(settings, c.reroll, true)[0], c.first) << c.name;
        EXPECT_EQ(random.Log, c.draws) << c.name;
    }
}

TEST_F(LevelRules, PoolFollowsSkillsHoldingsAndCurse) {
    run.generousAltar = true;  // four slots
    run.accursed = true;
    run.cursedTileset = 3;
    run.tileset = 3;
    run.smashDash = false;
    run.upgrades = U::SecondWind | U::FusionCore;
    random.Ints = {0, 0, 0, 0};
    EXPECT_EQ(Offer(settings, false, true), (std::array{U::GlassCannnon, U::AbsorbingSmash, U::Gamble, U::Transmute}));
    // Nine upgrades are left after the two removals, so the four draws see 9, 8, 7 and 6. Holding
    // FusionCore changes nothing, as it isn't in the cursed pool.
    EXPECT_EQ(random.LastMax, 6);  // 11 cursed, less RisingStrike and SecondWind, less three taken

    run.upgrades = UpgradeType(~0ull);  // everything held: the slots stay empty
    random.Ints = {0, 0, 0, 0};
    EXPECT_EQ(Offer(settings, false, true), (std::array{U::None, U::None, U::None, U::None}));
}

// Whatever the run holds, an offer never repeats an upgrade, never offers one already held, never offers one
// whose skill is missing, and fills as many slots as the pool allows.
TEST_F(LevelRules, OffersNeverRepeat) {
    // A fixed seed makes the sweep repeatable, so a failing offer comes back on the next run.
    Randomizer seeded(20261216);
    RandomizerSource source(seeded);
    // Replaces the scripted draws with the seeded source but keeps the same run. The source and
    // its generator must outlive the calls below.
    settings.BindServices(&run, &source);
    const U gated = U::UltraCombo | U::BitingHarder | U::TwiceTheRage | U::Empowerment | U::BulletBending |
                    U::HeavyHitter | U::Rolling | U::SwiftStrike | U::RisingStrike;
    for (int i = 0; i < 3000; ++i) {
        run.maxHP = 2 + seeded.Next(20);
        run.hp = 1 + seeded.Next(run.maxHP);
        run.upgrades = UpgradeType((static_cast<uint64_t>(seeded.Next()) << 30 | seeded.Next()) &
                                   static_cast<uint64_t>(seeded.Next()) & ((1ull << 45) - 1));
        run.combo = seeded.NextBool();
        // One coin sets these five skills together, so smashDash can stand for the whole group
        // further down.
        run.dyingHard = run.superFury = run.lethalClub = run.bet = run.smashDash = seeded.NextBool();
        run.generousAltar = seeded.NextBool();
        run.accursed = seeded.NextBool();
        run.cursedTileset = seeded.Next(8);
        run.tileset = seeded.Next(8);
        const bool reroll = seeded.NextBool();

        // Passing true for the upgrade room keeps a persistent blessing from replacing the drawn
        // offer.
        const auto offer = Offer(settings, reroll, true);
        // the skills behind the gated upgrades other than UltraCombo were all set together
        const U missing = (run.smashDash ? U::None : gated & ~U::UltraCombo) | (run.combo ? U::None : U::UltraCombo);
        uint64_t seen = 0;
        int filled = 0;
        bool emptySlot = false;
        for (U u : offer) {
            const uint64_t bit = static_cast<uint64_t>(u);
            if (bit == 0) {
                emptySlot = true;
                continue;
            }
            // Slots fill from the front, so the first empty one ends the offer.
            EXPECT_FALSE(emptySlot) << "an upgrade after an empty slot";
            ++filled;
            EXPECT_EQ(std::popcount(bit), 1);
            EXPECT_EQ(seen & bit, 0u) << "repeated upgrade " << bit;
            EXPECT_EQ(bit & static_cast<uint64_t>(run.upgrades), 0u) << "already held " << bit;
            EXPECT_EQ(bit & static_cast<uint64_t>(missing), 0u) << "skill missing for " << bit;
            seen |= bit;
        }
        const bool cursed = run.accursed && run.tileset == run.cursedTileset;
        // Subtracting 1 << 34 from 1 << 45 leaves bits 34 to 44, the cursed family; the other
        // branch covers bits 0 to 33. An offer must stay within one family.
        const uint64_t family = cursed ? ((1ull << 45) - (1ull << 34)) : ((1ull << 34) - 1);
        EXPECT_EQ(seen & ~family, 0u);
        EXPECT_LE(filled, run.generousAltar ? 4 : 3);
    }
}

// The world before any level is built: no room, no player, nothing revealed.
struct NoLevelWorldView final : TuningWorldView {
    bool HasRoom() const override { return false; }
    ShopType RoomShopType() const override { return ShopType::Normal; }
    bool HasPlayer() const override { return false; }
    int32_t PlayerWeaponId() const override { return -1; }
    float Revealed() const override { return 0.0f; }
    bool AdaptiveDifficulty() const override { return true; }
};

// The rules read a real game state through its view: a fresh state is a first visit with nothing beaten.
TEST(GameStatesRunView, FreshStateReadsAsAFirstVisit) {
    TuningFolder folder;
    GameSettings settings(folder.Path());
    test::IdleStateLinks neighbours;
    GameStates state(neighbours.Plug());
    NoLevelWorldView world;
    GameStatesRunView view(state, world);
    // No random source is bound, so the three questions below have to be answered without a draw.
    settings.BindServices(&view, nullptr);
    EXPECT_EQ(settings.GetSuggestedLevelSize(0), 19);
    EXPECT_EQ(settings.GetSuggestedMiniBossCount(0), 1);
    EXPECT_EQ(settings.GetDropPrice(0, DropPriceType::HP, 2), 3);
}
