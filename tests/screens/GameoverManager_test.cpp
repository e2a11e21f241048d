// The end-of-run screen: who it names as the killer, its paging, description scrolling, leaving, hover sounds,
// the trap animation and the blessings' order.
#include "GameoverFixture.h"

namespace qv {
namespace {

using test::GameoverTest;
using test::GameoverTestServices;

// Hits are turned into killers, and killers into text keys, by tables of cases; after that the
// whole screen is driven through loads, inputs and draws. The choice and blessing tests need no
// fixture, since they use only the double's templates or a static function. The screen tests load
// a hit, deliver inputs one update at a time and compare the panel, scroll position and recorded
// sounds. Pointer tests must draw after moving the pointer and before acting, because the target
// under it is worked out while drawing.
enum class Expect { None, Enemy, Boss, Trap };

// Feeds each hit and tileset to Choose and checks which of the three kinds of killer comes back.
// The ids are judged against the double's own counts, so small id 2 exists while small id 3 does
// not.
TEST(GameoverKillerChoice, HitKindTilesetAndIdDecideWhoIsNamed) {
    GameoverTestServices catalogs;
    // Trap is compared in each row, Size only in enemy and boss rows; elsewhere Size is a filler.
    // The rows for tileset 3 probe both sides of each limit: 12 names nobody, 13 and 16 the jet,
    // 17 nobody again and 18 the cloud. Tileset 0 names the spikes for id 0 and id 99 alike.
    const struct {
        HitSourceType Type;
        int Tileset;
        int32_t Id;
        Expect Kind;
        GameoverTrapType Trap;
        EnemySize Size;
    } cases[] = {
        {HitSourceType::None, 0, -1, Expect::None, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::JumpChallenge, 0, 0, Expect::None, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::SmallEnemy, 2, 2, Expect::Enemy, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::MediumEnemy, 5, 4, Expect::Enemy, GameoverTrapType::None, EnemySize::Medium},
        {HitSourceType::LargeEnemy, 0, 0, Expect::Enemy, GameoverTrapType::None, EnemySize::Large},
        {HitSourceType::Boss, 3, 2, Expect::Boss, GameoverTrapType::None, EnemySize::Boss},
        // Stale ids name nobody rather than read past a catalog.
        {HitSourceType::SmallEnemy, 0, 3, Expect::None, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::MediumEnemy, 0, -1, Expect::None, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::LargeEnemy, 0, 1, Expect::None, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::Boss, 0, 3, Expect::None, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::Boss, 0, -1, Expect::None, GameoverTrapType::None, EnemySize::Small},
        // Traps: only three worlds have pictures of theirs.
        {HitSourceType::SpecialTile, 0, 0, Expect::Trap, GameoverTrapType::W1Spikes, EnemySize::Small},
        {HitSourceType::SpecialTile, 0, 99, Expect::Trap, GameoverTrapType::W1Spikes, EnemySize::Small},
        {HitSourceType::SpecialTile, 3, 12, Expect::None, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::SpecialTile, 3, 13, Expect::Trap, GameoverTrapType::W3ToxicJet, EnemySize::Small},
        {HitSourceType::SpecialTile, 3, 16, Expect::Trap, GameoverTrapType::W3ToxicJet, EnemySize::Small},
        {HitSourceType::SpecialTile, 3, 17, Expect::None, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::SpecialTile, 3, 18, Expect::Trap, GameoverTrapType::W3ToxicCloud, EnemySize::Small},
        {HitSourceType::SpecialTile, 7, 5, Expect::Trap, GameoverTrapType::W6Block, EnemySize::Small},
        {HitSourceType::SpecialTile, 2, 0, Expect::None, GameoverTrapType::None, EnemySize::Small},
        {HitSourceType::SpecialTile, 5, 13, Expect::None, GameoverTrapType::None, EnemySize::Small},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, as all rows share the same checks.
        SCOPED_TRACE(testing::Message() << "type " << int(c.Type) << ", tileset " << c.Tileset << ", id " << c.Id);
        const GameoverKiller k = GameoverKiller::Choose({c.Type, c.Id, nullptr}, c.Tileset, catalogs);
        // Each kind is compared as a yes or no, so a row also fails when a second kind of killer
        // is filled in beside the expected one.
        EXPECT_EQ(k.Enemy != nullptr, c.Kind == Expect::Enemy);
        EXPECT_EQ(k.BossTemplate != nullptr, c.Kind == Expect::Boss);
        EXPECT_EQ(k.Trap, c.Trap);
        EXPECT_EQ(k.Exists(), c.Kind != Expect::None);
        if (c.Kind == Expect::Enemy || c.Kind == Expect::Boss) {
            EXPECT_EQ(k.Size, c.Size);
            EXPECT_EQ(k.CatalogID, c.Id);
        }
        if (c.Kind == Expect::Enemy) {
            // Compares addresses, so an equal copy would fail.
            EXPECT_EQ(k.Enemy, catalogs.EnemyTemplate(c.Size, c.Id)) << "the catalog's template, not a copy";
        }
    }
}

// Builds killers by hand, so TextKeys is tested without Choose. Only the group and id decide the
// keys, which is why one small template can stand for a large enemy with id 15.
TEST(GameoverKillerChoice, NamesAndDescriptionsFollowTheKillersGroupAndId) {
    GameoverTestServices catalogs;
    const Boss* boss = catalogs.Bosses[0].get();
    const EnemyRecord* enemy = &catalogs.Small[0];
    // A name key is the group's first key plus twice the id, and the description follows it.
    // Medium id 4 gives 178 and 179, so that group starts at 170; small enemies start at 100.
    // Small id 35 would give 100 + 70 = 170, the first medium name, and so must be refused.
    const struct {
        GameoverKiller Killer;
        bool Named;
        GameplayString Name, Description;
    } cases[] = {
        {{nullptr, nullptr, GameoverTrapType::None, EnemySize::Small, -1}, false, {}, {}},
        {{nullptr, boss, GameoverTrapType::None, EnemySize::Boss, 2}, true,
         GameplayString::Boss_FULLNAME3, GameplayString::Boss_DESCRIPTION3},
        {{nullptr, boss, GameoverTrapType::None, EnemySize::Boss, 6}, true,
         GameplayString::Boss_FULLNAME7, GameplayString::Boss_DESCRIPTION7},
        {{enemy, nullptr, GameoverTrapType::None, EnemySize::Medium, 4}, true,
         GameplayString(178), GameplayString(179)},
        {{enemy, nullptr, GameoverTrapType::None, EnemySize::Small, 0}, true,
         GameplayString::SmallEnemy1_NAME, GameplayString(101)},
        {{enemy, nullptr, GameoverTrapType::None, EnemySize::Large, 15}, true,
         GameplayString(248), GameplayString(249)},
        {{enemy, nullptr, GameoverTrapType::None, EnemySize::Large, 16}, true, GameplayString(250),
         GameplayString(251)},
        // Past its group's run of keys an id would read the next group's texts: it has none instead.
        {{enemy, nullptr, GameoverTrapType::None, EnemySize::Small, 35}, false, {}, {}},
        {{enemy, nullptr, GameoverTrapType::None, EnemySize::Large, 17}, false, {}, {}},
        {{nullptr, nullptr, GameoverTrapType::W1Spikes, EnemySize::Small, -1}, true, GameplayString::W1Trap1_NAME,
         GameplayString::W1Trap1_DESCRIPTION},
        {{nullptr, nullptr, GameoverTrapType::W6Block, EnemySize::Small, -1}, true, GameplayString::W6Trap1_NAME,
         GameplayString::W6Trap1_DESCRIPTION},
    };
    for (const auto& c : cases) {
        GameplayString name{}, description{};
        EXPECT_EQ(c.Killer.TextKeys(name, description), c.Named) << int(c.Killer.Size) << " " << c.Killer.CatalogID;
        // Without a name the two outputs carry no promise, so they are not compared.
        if (!c.Named) continue;
        EXPECT_EQ(name, c.Name);
        EXPECT_EQ(description, c.Description);
    }
}

// Loads the same screen twice, so the second visit also shows that nothing of the first killer is
// left behind.
TEST_F(GameoverTest, TheKillersTextsComeFromTheTablesAndNobodyHasNone) {
    std::string name, description;
    Load(HitSourceType::Boss, 2);
    _screen.GetJudgedByText(name, description);
    EXPECT_EQ(name, "Third Judge");
    EXPECT_EQ(description, "Two\nlines");
    Load(HitSourceType::Boss, 40);  // stale: no killer, never an exception
    _screen.GetJudgedByText(name, description);
    // Both strings still hold the boss's texts from the first call, so this passes only if the
    // call empties them.
    EXPECT_EQ(name, "");
    EXPECT_EQ(description, "");
    EXPECT_EQ(_screen.MaxDescScrolling(), 0);
}

// With a limit of 0 neither direction moves the text, and a key press that moves nothing makes no
// sound.
TEST_F(GameoverTest, ATwoLineDescriptionDoesNotScroll) {
    Load(HitSourceType::Boss, 2);
    EXPECT_EQ(_screen.MaxDescScrolling(), 0);
    Deliver([](IGameoverInputReceiver& s) { s.InputDown(); });
    Deliver([](IGameoverInputReceiver& s) { s.InputUp(); });
    EXPECT_EQ(_screen.CurrentDescScrolling(), 0);
    EXPECT_TRUE(_services.Played.empty());
}

TEST_F(GameoverTest, AFiveLineDescriptionScrollsTwoLinesAtATimeAndStopsPastItsEnd) {
    Load(HitSourceType::MediumEnemy, 4);
    // Stops the test here if the limit differs, since the positions below follow from it.
    ASSERT_EQ(_screen.MaxDescScrolling(), 3);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Deliver([](IGameoverInputReceiver& s) { s.InputDown(); });
        seen.push_back(_screen.CurrentDescScrolling());
    }
    // The limit is compared before the move and does not cap the result: 0 is below 3 and goes to
    // 2, 2 is below 3 and goes to 4, and 4 stays. Only the two real moves sound.
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 4, 4}));
    EXPECT_EQ(_services.Count(SoundEvent::UIScroll), 2);
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        Deliver([](IGameoverInputReceiver& s) { s.InputUp(); });
        seen.push_back(_screen.CurrentDescScrolling());
    }
    // Going back takes the same steps, 4 to 2 to 0, and then rests. Two more sounds bring the
    // total to 4.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(_services.Count(SoundEvent::UIScroll), 4);
}

// The panels are numbered 0 to 2. Left from 0 gives 2 and right from 2 gives 0; three more rights
// pass 1 and 2 and return to 0. That makes five moves and five sounds.
TEST_F(GameoverTest, PanelsWrapBothWaysWithASoundEachTime) {
    Load(HitSourceType::None, -1);
    Deliver([](IGameoverInputReceiver& s) { s.InputLeft(); });
    EXPECT_EQ(_screen.CurrentPanel(), 2);
    Deliver([](IGameoverInputReceiver& s) { s.InputRight(); });
    EXPECT_EQ(_screen.CurrentPanel(), 0);
    Deliver([](IGameoverInputReceiver& s) { s.InputRight(); });
    Deliver([](IGameoverInputReceiver& s) { s.InputRight(); });
    Deliver([](IGameoverInputReceiver& s) { s.InputRight(); });
    EXPECT_EQ(_screen.CurrentPanel(), 0);
    EXPECT_EQ(_services.Count(SoundEvent::UIScroll), 5);
}

TEST_F(GameoverTest, ANewVisitStartsOnTheFirstPanelWithTheDeathSound) {
    Load(HitSourceType::None, -1);
    // Leaves the first panel, so that the check for panel 0 below can fail if the load does not
    // reset it.
    Deliver([](IGameoverInputReceiver& s) { s.InputRight(); });
    _services.Run.RegisterHit({HitSourceType::SmallEnemy, 0, nullptr});
    // The load is written out because Load() clears the sounds at its end and would drop the one
    // counted here.
    _screen.PrepareLoading();
    _screen.LoadAndInit();
    EXPECT_EQ(_screen.CurrentPanel(), 0);
    EXPECT_EQ(_services.Count(SoundEvent::DeathScreenDeathScreen), 1) << "with the load";
    Step();
    Step();
    EXPECT_EQ(_services.Count(SoundEvent::DeathScreenDeathScreen), 1) << "the steps play it no more";
}

// Between PrepareLoading and LoadAndInit the screen has to ignore both calls. InputPolls shows it,
// because an update that gets as far as its input step always raises it. Load() is avoided, as its
// own update would add a poll.
TEST_F(GameoverTest, NothingStepsWhileTheLoadIsStillWritingTheScreen) {
    _screen.PrepareLoading();
    _screen.Update(1.0f / 60, true);
    _screen.Draw(_batch);
    EXPECT_EQ(_services.InputPolls, 0);
    EXPECT_TRUE(_services.Played.empty());
    _screen.LoadAndInit();
    Step();
    EXPECT_EQ(_services.InputPolls, 1);
}

// InputSelect(false) is a confirm and InputSelect(true) a click. A confirm leaves whatever is
// under the pointer, while a click does only what its target does: nothing, a page turn or
// leaving.
TEST_F(GameoverTest, ConfirmLeavesOnceTheWipeHasOpenedAndAClickActsOnWhatIsUnderThePointer) {
    Load(HitSourceType::None, -1);
    _services.ShowingScene = false;
    Deliver([](IGameoverInputReceiver& s) { s.InputSelect(false); });
    EXPECT_EQ(_services.Leaves, 0) << "a confirm during the wipe is ignored";
    _services.ShowingScene = true;

    _services.Pointer = Point(5, 5);  // empty space
    // The click below uses the target found by the latest draw, so each move of the pointer is
    // followed by one.
    DrawScreen();
    Deliver([](IGameoverInputReceiver& s) { s.InputSelect(true); });
    EXPECT_EQ(_services.Leaves, 0);
    EXPECT_TRUE(_services.Played.empty());

    _services.Pointer = Point(344, 70);  // the right arrow
    DrawScreen();
    Deliver([](IGameoverInputReceiver& s) { s.InputSelect(true); });
    EXPECT_EQ(_screen.CurrentPanel(), 1);
    EXPECT_EQ(_services.Leaves, 0);

    DrawScreen();
    // Copied, because the next draw clears the list it comes from.
    const test::GameoverPromptCall prompt = _services.Prompts.at(0);
    // The double's prompt is at least 20 wide and is 12 high, so a point 3 left of its end and 2
    // below its top is inside whatever the text.
    _services.Pointer = Point(prompt.EndX - 3, prompt.Y + 2);
    DrawScreen();
    ASSERT_EQ(_screen.SelectedInput(), GameoverInputType::Continue);
    Deliver([](IGameoverInputReceiver& s) { s.InputSelect(true); });
    EXPECT_EQ(_services.Leaves, 1);
    EXPECT_EQ(_services.Count(SoundEvent::UIStartGame), 1);

    // With no pointer the next draw finds no target, so this confirm cannot owe its effect to the
    // prompt under the old position.
    _services.Pointer.reset();
    DrawScreen();
    Deliver([](IGameoverInputReceiver& s) { s.InputSelect(false); });
    EXPECT_EQ(_services.Leaves, 2) << "a confirm leaves whatever the pointer is over";
}

// Follows the pointer over empty space, a cap that cannot act, one that can, and an arrow. The
// sound belongs to entering a target from nowhere, not to each change of target.
TEST_F(GameoverTest, MovingOntoATargetSoundsOnceAndACapThatCannotActIsNoTarget) {
    Load(HitSourceType::MediumEnemy, 4);  // five lines: the scroll bar shows
    // The draw finds the target and the step then reacts to it, so the order of the two matters.
    auto hoverAt = [&](Point p) {
        _services.Pointer = p;
        DrawScreen();
        Step();
    };
    hoverAt({5, 5});
    EXPECT_TRUE(_services.Played.empty());
    // The text is already at its top, so this cap has nothing to do and counts as empty space.
    hoverAt({318, 135});  // the up cap at the first page
    EXPECT_EQ(_screen.SelectedInput(), GameoverInputType::None);
    EXPECT_TRUE(_services.Played.empty());
    hoverAt({318, 156});  // the down cap
    EXPECT_EQ(_screen.SelectedInput(), GameoverInputType::Down);
    EXPECT_EQ(_services.Count(SoundEvent::UIScroll), 1);
    hoverAt({133, 67});  // straight onto the left arrow: no second sound
    EXPECT_EQ(_screen.SelectedInput(), GameoverInputType::Left);
    EXPECT_EQ(_services.Count(SoundEvent::UIScroll), 1);
    // Passing over empty space first makes the same arrow a new target again, hence the second
    // sound.
    hoverAt({5, 5});
    hoverAt({133, 67});
    EXPECT_EQ(_services.Count(SoundEvent::UIScroll), 2);
}

// The load's zero-second update leaves the animation on frame 0, where the counting starts.
TEST_F(GameoverTest, ATrapAnimatesOneFrameAtMostPerStepAndLoops) {
    Load(HitSourceType::SpecialTile, 4);  // tileset 0: spikes, 17 frames of 0.08 s
    ASSERT_EQ(_screen.Killer().Trap, GameoverTrapType::W1Spikes);
    // Half a second would cover six frames of 0.08 s, yet only one is taken.
    _screen.Update(0.5f, true);
    EXPECT_EQ(_screen.CurrentTrapFrame(), 1) << "a long step still moves one frame";
    for (int i = 0; i < 16; ++i) _screen.Update(0.08f, true);
    // The trap stood on frame 1 and took 16 more steps, which makes 17 and wraps to 0.
    EXPECT_EQ(_screen.CurrentTrapFrame(), 0);
}

// The function is static and takes plain values, so no screen is loaded.
TEST(GameoverBlessings, TheyStandAtThePlacesTheyWereTaken) {
    // Indexed by blessing bit, each entry holds the place at which it was taken, with -1 for one
    // never taken.
    std::array<int32_t, 45> order;
    order.fill(-1);
    // Taken C (bit 30), A (bit 2), B (bit 9); bit 40 was taken and lost again.
    order[30] = 0, order[2] = 1, order[9] = 2, order[40] = 3;
    const uint64_t held = (1ull << 2) | (1ull << 9) | (1ull << 30);
    // A place is given only when the bit is held and has a stored entry. Bit 40 has place 3 stored
    // but is not in the mask, and bit 3 is neither held nor stored, so both end as -1.
    auto places = GameoverManager::BlessingPlaces(held, order.data(), int(order.size()));
    EXPECT_EQ(places[30], 0);
    EXPECT_EQ(places[2], 1);
    EXPECT_EQ(places[9], 2);
    EXPECT_EQ(places[40], -1) << "not held";
    EXPECT_EQ(places[3], -1);
    // A bit beyond the stored order has no place.
    places = GameoverManager::BlessingPlaces(held | (1ull << 50), order.data(), int(order.size()));
    EXPECT_EQ(places[50], -1);
}

}  // namespace
}  // namespace qv
