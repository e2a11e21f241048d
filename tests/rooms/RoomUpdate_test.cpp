// The room's per-step update: the blink through hit-stop, the altar's timing, the hub water's loop, the portal's
// end-of-fight rules, the challenge payout, the special tiles' once-per-update step, the computer's pauses, the
// sink's bubbles, the characters, the hub bells and the ending prompt.
#include <gtest/gtest.h>

#include "RoomTestServices.h"
#include "gfx/TextureManager.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using Access = RoomUpdateTestAccess;
using test::LoadRoom;
using test::RecordOf;
using test::ScopedTileset;
using test::RoomTestServices;

// Room::Update takes game time first and real time second. Most tests pass the same value for
// both; only hit-stop makes them differ.
constexpr float Step = 1.0f / 60.0f;

class RoomUpdate : public ::testing::Test {
protected:
    // The room goes through the writer and Room::Load, without doors, tiles or chest. The default
    // id 3 is neither the hub character's room 0 nor the greed room 29.
    std::unique_ptr<Room> Make(RoomType type, int32_t texture = 0, int32_t id = 3) {
        return LoadRoom(RecordOf(type, texture), id, _s.Services);
    }
    // Steps until `done` holds; returns the seconds it took, or -1 past `limit`.
    template <typename Done>
    float StepUntil(Room& room, Done done, float limit = 10.0f) {
        float t = 0;
        // The condition is looked at after each update, so at least one step is always taken and
        // the result is a whole number of steps. That is why callers compare times with a
        // tolerance of a step or two. On a timeout the -1 is far from any expected time; callers
        // that drop the result check the state afterwards.
        while (t < limit) {
            room.Update(Step, Step, 0, 0);
            t += Step;
            if (done()) return t;
        }
        return -1;
    }
    // The doubles keep counting across all rooms made in one test, and each test starts with a
    // fresh set.
    RoomTestServices _s;
};

TEST_F(RoomUpdate, ABlinkRunsThroughHitStopWhileTheRestStandsStill) {
    struct Case {
        BackgroundBlinkType Blink;
        int First;
    };
    // Each kind of blink owns two neighbouring frames: 0 and 1, 2 and 3, 4 and 5.
    for (Case c : {Case{BackgroundBlinkType::Hit, 0}, Case{BackgroundBlinkType::LowHP, 2},
                   Case{BackgroundBlinkType::SpecialAttack, 4}}) {
        // Without this preference the LowHP case would not start at all. It is shared state, so
        // each test that depends on it sets it for itself.
        UserPreferences::Instance().SetLowHealth(true);
        auto room = Make(RoomType::Hub, GameSettings::HubTileset, 1);
        room->BlinkBackground(c.Blink);
        EXPECT_EQ(room->HitBlinkFrame(), c.First);
        room->Update(0, 0.075f, 0, 0);  // frozen game time, running real time
        EXPECT_EQ(room->HitBlinkFrame(), c.First + 1);
        // Real time is now 0.149 s, just short of two frames of 0.075 s. The next 0.001 s
        // completes 0.15 s and the frame drops to -1, which means no blink.
        room->Update(0, 0.074f, 0, 0);
        EXPECT_EQ(room->HitBlinkFrame(), c.First + 1);
        room->Update(0, 0.001f, 0, 0);
        EXPECT_EQ(room->HitBlinkFrame(), -1) << "ends after 0.15 s";
        EXPECT_EQ(room->WaterFrame(), 3) << "the water waits for game time";
        EXPECT_EQ(room->BackgroundFrame(), 0);
    }
}

TEST_F(RoomUpdate, ALowHealthBlinkNeedsThePreferenceAndOtherwiseLeavesTheRunningBlink) {
    auto room = Make(RoomType::Normal);
    UserPreferences::Instance().SetLowHealth(false);
    room->BlinkBackground(BackgroundBlinkType::Hit);
    // Moves the Hit blink on to its second frame. The refused LowHP blink must leave it at 1: a
    // value of 0 would mean a restart, and -1 a cancelled blink.
    room->Update(0.075f, 0.075f, 0, 0);
    room->BlinkBackground(BackgroundBlinkType::LowHP);
    EXPECT_EQ(room->HitBlinkFrame(), 1);
    UserPreferences::Instance().SetLowHealth(true);
    room->BlinkBackground(BackgroundBlinkType::LowHP);
    EXPECT_EQ(room->HitBlinkFrame(), 2);
    room->BlinkBackground(BackgroundBlinkType::SpecialAttack);
    EXPECT_EQ(room->HitBlinkFrame(), 4) << "a new blink replaces the running one";
}

TEST_F(RoomUpdate, TheAltarSwallowsThePlayerAndOpensTheChoiceOnItsBloodFrames) {
    auto room = Make(RoomType::Upgrade);
    ASSERT_EQ(room->UpgradeState(), UpgradeTowerState::Idle);
    room->Update(0.5f, 0.5f, 0, 0);  // idle frames run; activation starts from frame 0 anyway
    room->ActivateUpgrade();
    room->ActivateUpgrade();  // ignored: the altar is already at work
    EXPECT_EQ(_s.World.Activations, 1);
    EXPECT_EQ(_s.Sound.Count(SoundEvent::AltarActivate), 1);
    EXPECT_EQ(room->UpgradeState(), UpgradeTowerState::Activating);

    test::RecordingPlayer& player = _s.World.ThePlayer;
    // The player is taken in before the choice opens, so the two moments are awaited in turn. The
    // recording player counts starts, which also shows below that the altar takes the player only
    // once.
    float vanish = StepUntil(*room, [&] { return player.Starts > 0; });
    EXPECT_NEAR(vanish, 0.32f, Step);
    EXPECT_TRUE(_s.World.UpgradeUIs.empty());
    // StepUntil counts from zero each time, so the first wait is added to get the time since
    // activation. The tower and the blood run on separate clocks: at this point the tower is done
    // and the blood is still activating.
    float choice = vanish + StepUntil(*room, [&] { return !_s.World.UpgradeUIs.empty(); });
    EXPECT_NEAR(choice, 0.8f, Step);
    EXPECT_EQ(_s.World.UpgradeUIs, std::vector<bool>{false});
    EXPECT_EQ(room->UpgradeState(), UpgradeTowerState::Activated) << "the tower's eight frames are over";
    EXPECT_EQ(room->UpgradeBloodState(), UpgradeTowerState::Activating);
    StepUntil(*room, [&] { return room->UpgradeBloodState() == UpgradeTowerState::Activated; });
    // A whole second in one update is many frames' worth of time, so a settled state that still
    // animated would leave frame 0 or act on the player again.
    room->Update(1.0f, 1.0f, 0, 0);
    EXPECT_EQ(room->BloodFrame(), 0) << "the settled blood has no frames";
    EXPECT_EQ(player.Starts, 1);

    room->DeactivateUpgrade();
    EXPECT_EQ(player.Finishes, 1);
    EXPECT_EQ(room->UpgradeState(), UpgradeTowerState::Deactivating);
    // The wait is on the blood, and by the time it has settled the tower must have settled too.
    // Deactivated is final: the second activation below changes nothing.
    StepUntil(*room, [&] { return room->UpgradeBloodState() == UpgradeTowerState::Deactivated; });
    EXPECT_EQ(room->UpgradeState(), UpgradeTowerState::Deactivated);
    EXPECT_EQ(_s.Sound.Count(SoundEvent::AltarActivate), 1) << "deactivation is silent";
    room->ActivateUpgrade();
    EXPECT_EQ(room->UpgradeState(), UpgradeTowerState::Deactivated) << "a used altar stays used";
}

TEST_F(RoomUpdate, TheHubWaterLoopsBackToItsFirstWaterEntry) {
    auto room = Make(RoomType::Hub, GameSettings::HubTileset, 0);
    // Entries 0 to 2 are side pieces and the water uses 3 up to count - 1. Each update of 0.08 s
    // moves one entry, so seen[0] is 4. With 12 entries, seen[7] would be 11, the last, and
    // seen[8] would be 3 again.
    const int count = int(TextureManager::Instance().HubPartsFrames().size());
    std::vector<int> seen;
    for (int k = 0; k < count; ++k) {
        room->Update(0.08f, 0.08f, 0, 0);
        seen.push_back(room->WaterFrame());
    }
    // The water starts at entry 3 and reaches the last entry after count - 4 frames.
    EXPECT_EQ(seen[size_t(count - 5)], count - 1);
    EXPECT_EQ(seen[size_t(count - 4)], 3) << "after the last entry comes entry 3, never the side pieces";
    for (int frame : seen) EXPECT_GE(frame, 3);
}

class BossPortal : public RoomUpdate {
protected:
    // A boss room with locked north and east doors and its portal about to appear.
    std::unique_ptr<Room> PortalRoom(int texture) {
        RoomRecord record = RecordOf(RoomType::Boss, texture);
        record.NorthDoor = {9, 0};
        record.EastDoor = {20, 6};
        auto room = LoadRoom(record, 2, _s.Services);
        // Both doors are locked up front so that the tests can tell which one the portal opens.
        // OpenPortal then sets the waiting state directly, in place of a played boss fight.
        for (Door* door : {&Access::North(*room), &Access::East(*room)}) door->Close(true, true, Access::Grid(*room));
        Access::OpenPortal(*room);
        return room;
    }
    void RunUntilIdle(Room& room) {
        // The portal waits 2.5 s before it appears. Stopping at 2.49 s pins the delay from below,
        // and the last 0.01 s pins it from above.
        room.Update(2.49f, 2.49f, 0, 0);
        EXPECT_EQ(room.PortalState(), BossPortalState::PreAppearing);
        room.Update(0.01f, 0.01f, 0, 0);
        EXPECT_EQ(room.PortalState(), BossPortalState::Appearing);
        // The side effects checked by the tests below come about by the time the portal is idle,
        // after about 19 * 0.08 = 1.52 s of animation. Two steps of tolerance cover the rounding
        // of the frame clock and of StepUntil.
        float t = StepUntil(room, [&] { return room.PortalState() == BossPortalState::Idle; });
        EXPECT_NEAR(t, 19 * 0.08f, 2 * Step) << "the appearing animation plays once";
    }
};

TEST_F(BossPortal, InTheFifthWorldItShowsTheEndMessageAndOpensOneDoor) {
    // Sets the level's tileset and not just the room's texture, and goes back to tileset 0 when
    // the test ends.
    ScopedTileset tileset(GameSettings::WarpTileset);
    auto room = PortalRoom(GameSettings::WarpTileset);
    RunUntilIdle(*room);
    EXPECT_EQ(_s.Sound.Count(SoundEvent::HubPortalOpen), 1);
    EXPECT_EQ(_s.World.EndMessages, std::vector<bool>{false}) << "the main game's end, not the true ending";
    EXPECT_FALSE(Access::North(*room).IsLocked());
    // The north door has been opened and the east door is equally locked, so this shows that the
    // opening stops after the first.
    EXPECT_TRUE(Access::East(*room).IsLocked()) << "one door only";
    EXPECT_EQ(_s.Sound.Count(SoundEvent::PropWorld1DoorOpen), 1);
    room->Update(3.0f, 3.0f, 0, 0);
    EXPECT_EQ(_s.World.EndMessages.size(), 1u) << "the idle portal loops without effects";
}

TEST_F(BossPortal, InAPostGameRunWithTheSixthWorldItOnlyOpensADoor) {
    ScopedTileset tileset(GameSettings::WarpTileset);
    // Same tileset and room as in the test before, so only this flag changes the outcome: another
    // sound, and no end message.
    GameStates::Instance().SetIsPostGame(true);
    auto room = PortalRoom(GameSettings::WarpTileset);
    RunUntilIdle(*room);
    // Put back once the portal has settled, because the game state outlives the test and a
    // leftover flag would change later portal tests.
    GameStates::Instance().SetIsPostGame(false);
    EXPECT_EQ(_s.Sound.Count(SoundEvent::HubRootPortalOpen), 1);
    EXPECT_TRUE(_s.World.EndMessages.empty());
    EXPECT_FALSE(Access::North(*room).IsLocked());
}

TEST_F(BossPortal, InTheTutorialItFinishesTheFightAndOpensNoDoor) {
    ScopedTileset tileset(GameSettings::TutorialTileset);
    auto room = PortalRoom(GameSettings::TutorialTileset);
    RunUntilIdle(*room);
    // Here the tutorial takes over the end of the fight: it is told exactly once, and both the
    // door sound and the end message stay away.
    EXPECT_EQ(_s.Tutorial.Finishes, 1);
    EXPECT_TRUE(Access::North(*room).IsLocked());
    EXPECT_EQ(_s.Sound.Count(SoundEvent::PropWorld1DoorOpen), 0);
    EXPECT_TRUE(_s.World.EndMessages.empty());
}

TEST_F(RoomUpdate, AChallengeRewardLeavesTwoTwoOneEveryHundredthsPairAndTheRestAtTheEnd) {
    auto room = Make(RoomType::Normal);
    // Every 0.02 s takes 2 + 2 + 1 = 5 away. In 0.9 s that is about 45 steps and 225 of the 1000,
    // so most of the reward is still there when the time ends and has to leave in one go.
    Access::StartPayout(*room, 1000, 0.9f);
    int steps = 0;
    // The limit of 100 steps keeps a payout that never ends from hanging the test.
    while (_s.World.CashIns == 0 && steps < 100) {
        int before = room->ChallengeMoneyToDrop();
        room->Update(0.02f, 0.02f, 0, 0);
        ++steps;
        // The step that cashes in is left out of the check, since it takes all that remains
        // instead of five.
        if (_s.World.CashIns == 0) {
            ASSERT_EQ(before - room->ChallengeMoneyToDrop(), 5) << "step " << steps;
        }
    }
    EXPECT_NEAR(steps, 45, 1) << "0.9 s of payout";
    EXPECT_EQ(room->ChallengeMoneyToDrop(), 0) << "what remains leaves at once";
    // The payout must be over after it has cashed in: one more step must not do it again.
    room->Update(0.02f, 0.02f, 0, 0);
    EXPECT_EQ(_s.World.CashIns, 1);

    // A small reward runs out early: never more than what remains.
    Access::StartPayout(*room, 7, 0.9f);
    room->Update(0.02f, 0.02f, 0, 0);
    // 7 - 5 leaves 2. The two steps of 0.01 s add up to the next 0.02 s, which takes only those 2
    // and stops at 0 rather than at -3. Running out of money does not end the payout; its 0.9 s
    // still have to pass.
    EXPECT_EQ(room->ChallengeMoneyToDrop(), 2);
    room->Update(0.01f, 0.01f, 0, 0);
    EXPECT_EQ(room->ChallengeMoneyToDrop(), 2) << "not yet 0.02 s";
    room->Update(0.01f, 0.01f, 0, 0);
    EXPECT_EQ(room->ChallengeMoneyToDrop(), 0);
    EXPECT_EQ(_s.World.CashIns, 1) << "cashed in when the payout time ends";
}

TEST_F(RoomUpdate, ASpecialTileObjectOfSeveralCellsAdvancesOncePerUpdate) {
    RoomRecord record = RecordOf(RoomType::Normal, 0);
    // Two by two makes four cells that share one properties object. The room comes past it four
    // times in one update, and without a guard it would advance four frames instead of one.
    SpecialTileRecord tile = test::PlainRecord(2, 2);
    tile.FrameCount = 4;
    tile.FrameTime = 0.1f;
    record.SpecialTiles.push_back(test::ObjectAt(tile, 5, 6));
    auto room = LoadRoom(record, 1, _s.Services);
    const auto& properties = (*room->SpecialTiles())[size_t(6 * 21 + 5)]->Properties();
    room->Update(0.1f, 0.1f, 0, 0);
    // The frame value counts tile columns and not pictures, so each picture of an object two tiles
    // wide adds 2: 0, then 2, then 4.
    EXPECT_EQ(properties->CurrentFrame(), 2) << "one frame of a two-wide object";
    room->Update(0.1f, 0.1f, 0, 0);
    EXPECT_EQ(properties->CurrentFrame(), 4);
    // It starts as true and two updates flip it twice, so it is true again. This is the mark by
    // which the cells of one object can tell a new update from the current one.
    EXPECT_EQ(room->UpdateTickTock(), true) << "flipped once per update";
}

TEST_F(RoomUpdate, TheComputerWaitsOneToFiveSecondsBetweenGlitches) {
    for (bool alive : {true, false}) {
        auto room = Make(RoomType::Normal);
        Access::PlaceComputer(*room, 10, 10, alive);
        // Living and destroyed computers have frame lists of their own, so the length is taken
        // from the list in use and not written as a number.
        const size_t frames = TextureManager::Instance().RoomComputerRectangles()[0][alive ? 0 : 1].size();
        _s.Random.Reseed(77);
        // A second source with the same seed gives the value the room will draw, provided the wait
        // is the first draw the room makes after the reseed.
        Randomizer expected(77);  // the draw the room will make
        for (size_t k = 1; k < frames; ++k) {
            room->Update(0.05f, 0.05f, 0, 0);
            EXPECT_EQ(room->ComputerFrame(), int(k));
        }
        EXPECT_EQ(room->ComputerTimeBeforeGlitch(), 0);
        // The update that wraps from the last frame to frame 0 is also the one that draws the
        // wait. A draw of 0.5 would give 1 + 4 * 0.5 = 3 s.
        room->Update(0.05f, 0.05f, 0, 0);
        EXPECT_EQ(room->ComputerFrame(), 0);
        const float wait = room->ComputerTimeBeforeGlitch();
        EXPECT_FLOAT_EQ(wait, 1.0f + 4.0f * expected.NextFloat()) << (alive ? "living" : "destroyed");
        EXPECT_GE(wait, 1.0f);
        EXPECT_LE(wait, 5.0f);
        // Leaves 0.01 s of the wait. The following 0.05 s uses that up but still shows frame 0,
        // and only the update after it moves on. With a single frame there is nothing to move to,
        // so 0 stays right.
        room->Update(wait - 0.01f, wait - 0.01f, 0, 0);
        room->Update(0.05f, 0.05f, 0, 0);
        EXPECT_EQ(room->ComputerFrame(), 0) << "still waiting";
        room->Update(0.05f, 0.05f, 0, 0);
        EXPECT_EQ(room->ComputerFrame(), frames > 1 ? 1 : 0);
    }
}

TEST_F(RoomUpdate, AFullSinkBoilsOneBubbleEveryFiftiethOfASecond) {
    auto room = Make(RoomType::Sink);
    GameStates& state = GameStates::Instance();
    room->Update(0.1f, 0.1f, 0, 0);
    // 0.1 s is time enough for several bubbles, so none appearing is due to the empty sink and not
    // to the clock.
    EXPECT_TRUE(_s.UpdateParticles.Added.empty()) << "an empty sink does not boil";
    state.AddToSink(state.SinkRequirement());
    _s.Random.Reseed(77);
    Randomizer expected(77);
    // Together 0.03 s: one bubble falls due at 0.02 s and the remaining 0.01 s is too short for a
    // second.
    room->Update(0.02f, 0.02f, 0, 0);
    room->Update(0.01f, 0.01f, 0, 0);
    // Emptied before the ASSERT, because a failed ASSERT leaves the test at once and the shared
    // state would stay full for the tests after it.
    state.ResetSink();
    ASSERT_EQ(_s.UpdateParticles.Added.size(), 1u);
    const test::MovingParticle& p = _s.UpdateParticles.Added[0];
    // The order of the draws is part of what is pinned: x, y, upward speed, then the flip.
    // Separate declarators run from left to right, so r1 to r3 match that order. The bubble starts
    // between x 116 and 220 and y 224 and 240, and rises at 8.9 to 9.6.
    float r1 = expected.NextFloat(), r2 = expected.NextFloat(), r3 = expected.NextFloat();
    bool flip = expected.NextBool();
    EXPECT_EQ(p.Model, 165);
    EXPECT_FLOAT_EQ(p.Position.X, 116 + 104 * r1);
    EXPECT_FLOAT_EQ(p.Position.Y, 240 - 16 * r2);
    EXPECT_FLOAT_EQ(p.Inertia.Y, -9.6f + 0.7f * r3);
    EXPECT_EQ(p.Effects, flip ? SpriteEffects::FlipHorizontally : SpriteEffects::None);
    EXPECT_EQ(room->SinkWaterFrame(), 1);
    EXPECT_EQ(room->SinkMeterFrame(), 1);
}

TEST_F(RoomUpdate, EachRoomShowsItsCharacter) {
    struct Case {
        const char* Name;
        RoomType Type;
        ShopType Shop;
        int32_t Texture, Id;
        bool Help, GreedBlocking;
        ShopType SpecialShop;
        NPCType Expected;
    };
    // The rows come in pairs that differ in one input, so a wrong result points to the condition
    // behind it. In texture 7 the special shop's kind decides instead of the room's own, and the
    // keeper is the other one: Cursed gives Merchant2, Weapon gives Merchant3. The greed room
    // needs texture 7, id 29 and the blocking flag together.
    const Case cases[] = {
        {"hub room 0", RoomType::Hub, ShopType::Normal, 1, 0, false, false, ShopType::Normal, NPCType::Hub},
        {"another hub room", RoomType::Hub, ShopType::Normal, 1, 2, false, false, ShopType::Normal, NPCType::None},
        {"normal shop", RoomType::Shop, ShopType::Normal, 0, 4, false, false, ShopType::Normal, NPCType::Merchant},
        {"weapon shop", RoomType::Shop, ShopType::Weapon, 0, 4, false, false, ShopType::Normal, NPCType::Merchant2},
        {"cursed shop", RoomType::Shop, ShopType::Cursed, 0, 4, false, false, ShopType::Normal, NPCType::Merchant3},
        {"last-world shop, cursed special", RoomType::Shop, ShopType::Normal, 7, 4, false, false, ShopType::Cursed,
         NPCType::Merchant2},
        {"last-world shop, weapon special", RoomType::Shop, ShopType::Normal, 7, 4, false, false, ShopType::Weapon,
         NPCType::Merchant3},
        {"spawn with help", RoomType::Spawn, ShopType::Normal, 0, 0, true, false, ShopType::Normal, NPCType::Help},
        {"spawn without", RoomType::Spawn, ShopType::Normal, 0, 0, false, false, ShopType::Normal, NPCType::None},
        {"greed room, blocking", RoomType::Boss, ShopType::Normal, 7, 29, false, true, ShopType::Normal,
         NPCType::Merchant},
        {"greed room, free", RoomType::Boss, ShopType::Normal, 7, 29, false, false, ShopType::Normal, NPCType::None},
        {"other last boss", RoomType::Boss, ShopType::Normal, 7, 28, false, true, ShopType::Normal, NPCType::None},
    };
    for (const Case& c : cases) {
        RoomRecord record = RecordOf(c.Type, c.Texture);
        record.Shop = c.Shop;
        auto room = LoadRoom(record, c.Id, _s.Services);
        if (c.Help) Access::SetHelpNPC(*room);
        // Both values are set for every row, so nothing is left over from the row before. They are
        // set after the load, so the character must be worked out when it is asked for.
        _s.World.GreedBlocking = c.GreedBlocking;
        _s.World.SpecialShop = c.SpecialShop;
        EXPECT_EQ(room->GetNPCType(), c.Expected) << c.Name;
    }
}

TEST_F(RoomUpdate, TheHubCharacterSleepsAndItsPromptRestsTwoSeconds) {
    auto room = Make(RoomType::Hub, GameSettings::HubTileset, 0);
    GameStates::Instance().SetHubNPCState(HubNPCState::Sleeping);
    EXPECT_EQ(room->GetNPCPart(), NPCPartType::Sleeping);
    // Seven updates of 0.1 s give one frame each, and 7 is below sixteen, so no wrap hides a wrong
    // pace.
    for (int k = 0; k < 7; ++k) room->Update(0.1f, 0.1f, 0, 0);
    EXPECT_EQ(room->NPCFrame(), 7) << "sleeping has sixteen frames";
    GameStates::Instance().SetHubNPCState(HubNPCState::Awake);
    EXPECT_EQ(room->GetNPCPart(), NPCPartType::NPC);

    auto shop = Make(RoomType::Shop);
    // The prompt rests on frame 0 for two seconds before it moves. A shop is used here because its
    // merchant also has the drone checked below.
    float t = StepUntil(*shop, [&] { return shop->NPCPromptFrame() == 1; });
    EXPECT_NEAR(t, 2.0f, Step);
    const int prompts = int(TextureManager::Instance().NPCCanTalkRectangles().size());
    float run = StepUntil(*shop, [&] { return shop->NPCPromptFrame() == 0; });
    // The first wait ended on frame 1, so frames 1 to prompts - 1 are still to be shown, 0.05 s
    // each. With five frames that would be 4 * 0.05 = 0.2 s before frame 0 returns.
    EXPECT_NEAR(run, 0.05f * float(prompts - 1), 2 * Step) << "then its frames run quickly";
    EXPECT_GT(shop->NPCDroneFrame(), 0) << "the merchant's drone moves on its own clock";
}

TEST_F(RoomUpdate, AHubBellRingsOnlyWhileItsSkillIsOwned) {
    const GameSettings& settings = GameSettings::Instance();
    // Bell positions and skills go together by index, so entry 0 of the one belongs to entry 0 of
    // the other.
    const Point bell = settings.SkillBellPositions()[0];
    RoomRecord record = RecordOf(RoomType::Hub, GameSettings::HubTileset);
    SpecialTileRecord tile = test::PlainRecord(1, 2);
    record.SpecialTiles.push_back(test::ObjectAt(tile, bell.X, bell.Y));
    auto room = LoadRoom(record, 0, _s.Services);
    auto& tiles = *room->SpecialTiles();
    // The bell is one tile wide and two high. A row has 21 tiles, so adding 21 gives the cell
    // right below, and both cells have to go dark together.
    const size_t top = size_t(bell.Y * 21 + bell.X), below = top + 21;
    GameStates& state = GameStates::Instance();
    // The skills live in the shared game state, so the skill is taken away first instead of being
    // assumed missing, and taken away again at the end.
    state.RemoveSkill(settings.SkillOrder()[0]);
    room->InitHubBells();
    EXPECT_EQ(tiles[top]->Frame(), -1) << "a disabled bell is not drawn";
    EXPECT_EQ(tiles[below]->Frame(), -1);
    state.GiveSkill(settings.SkillOrder()[0]);
    // The bells are set up by this call, so it is made again after the skill has changed.
    room->InitHubBells();
    EXPECT_GE(tiles[top]->Frame(), 0);
    state.RemoveSkill(settings.SkillOrder()[0]);
}

TEST_F(RoomUpdate, TheChestAndTheStelaPlayTheirFrames) {
    auto room = LoadRoom([] {
        RoomRecord r = RecordOf(RoomType::Challenge, 0);
        r.ChestX = 9, r.ChestY = 10;
        return r;
    }(), 1, _s.Services);
    Access::SetChest(*room, ChestState::Activating);
    Access::PlaceStela(*room, 4, 4);
    const auto& chests = TextureManager::Instance().RoomChestRectangles()[0];
    // One update of 0.05 s for each frame, so the state must change exactly as the last frame
    // ends. The count comes from the texture tables and follows them if they change.
    for (size_t k = 0; k < chests[size_t(ChestState::Activating)].size(); ++k) room->Update(0.05f, 0.05f, 0, 0);
    EXPECT_EQ(room->GetChestState(), ChestState::Activated);
    // Also sets the frame and its clock back to zero, so the opening frames can be counted from
    // the start.
    Access::SetChest(*room, ChestState::Opening);
    for (size_t k = 0; k < chests[size_t(ChestState::Opening)].size(); ++k) room->Update(0.05f, 0.05f, 0, 0);
    EXPECT_EQ(room->GetChestState(), ChestState::Opened);
    for (int k = 0; k < 5; ++k) room->Update(0.05f, 0.05f, 0, 0);
    EXPECT_EQ(room->GetChestState(), ChestState::Opened) << "the open chest loops";
    EXPECT_GT(room->StelaFrame(), 0);
}

TEST_F(RoomUpdate, TheEndingPromptComesOnceTwoSecondsAfterItIsArmed) {
    auto room = Make(RoomType::Boss, 7, 5);
    Access::ArmEnding(*room);
    // The timer and the steps of 1.0 s add up exactly in a float, so no tolerance is needed:
    // nothing after one second, the message after two.
    room->Update(1.0f, 1.0f, 0, 0);
    EXPECT_TRUE(_s.World.EndMessages.empty());
    room->Update(1.0f, 1.0f, 0, 0);
    // The flag is true here and false for the message of the fifth world's portal. The third
    // update below shows that the timer does not fire again.
    EXPECT_EQ(_s.World.EndMessages, std::vector<bool>{true});
    room->Update(1.0f, 1.0f, 0, 0);
    EXPECT_EQ(_s.World.EndMessages.size(), 1u);
}

// Traps stand down only when the room's own fight is over (no live fighter, no bullet still carrying money or
// enemies) and the enemy pool agrees (no spawner pending, no enemy left).
TEST_F(RoomUpdate, TrapsStayArmedUntilTheRoomAndTheEnemyPoolAgreeTheFightIsOver) {
    struct Case {
        const char* name;
        bool bulletsCarry, poolCleared, armed;
    };
    // Either condition alone keeps the traps armed: each of the last two rows fails just one of
    // them, so a rule that asked only the bullets or only the pool would get a row wrong.
    const Case cases[] = {
        {"all over", false, true, false},
        {"a bullet still carries money", true, true, true},
        {"the pool still has a spawner", false, false, true},
    };
    for (const Case& c : cases) {
        // The doubles are shared by all rows, so both answers are set each time, and a new room
        // keeps the trap state of the row before out of the result.
        _s.EnemiesBullets.Carrying = c.bulletsCarry;
        _s.Pool.Cleared = c.poolCleared;
        RoomRecord record = RecordOf(RoomType::Normal, 0);
        SpecialTileRecord trap = test::PlainRecord();
        trap.DamageStart = 0;
        record.SpecialTiles.push_back(test::ObjectAt(trap, 4, 4));
        auto room = LoadRoom(record, 1, _s.Services);
        room->Update(Step, Step, 0, 0);
        EXPECT_EQ((*room->SpecialTiles())[4 * 21 + 4]->Properties()->IsTrapEnabled(), c.armed) << c.name;
    }
}

// Every living drop moves once per step, among the room's own drops; taken drops and empty slots stay still.
TEST_F(RoomUpdate, LivingDropsMoveOncePerStepAmongTheRoomsDrops) {
    auto room = Make(RoomType::Normal);
    room->Update(Step, Step, 0, 0);  // no drops yet: nothing to move
    DropList drops;
    for (int32_t type : {1, 2})
        drops.push_back(std::make_unique<test::RecordingDrop>(type, Vector2(), DropState::Dropped,
                                                              DropPriceType::Money, false));
    drops.push_back(nullptr);
    // Marked as taken before the list moves into the room. The list then holds one living drop,
    // one taken drop and one empty slot, so the loop over it must check for null before it asks
    // whether a drop is alive.
    static_cast<test::RecordingDrop&>(*drops[1]).Alive = false;
    room->SetDrops(std::move(drops));
    room->Update(Step, Step, 0, 0);
    room->Update(Step, Step, 0, 0);
    const auto& living = test::AsRecording(room->GetDrops()[0]);
    EXPECT_EQ(living.Updates, 2);
    // Compares addresses: the drop must be handed the room's own list and not a copy, so that it
    // moves among the drops that are really there.
    EXPECT_EQ(living.UpdatedWith, &room->GetDrops());
    EXPECT_EQ(test::AsRecording(room->GetDrops()[1]).Updates, 0);
}

}  // namespace
}  // namespace qv
