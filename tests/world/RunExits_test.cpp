// How a level ends: the pause menu's forced game over (and what it does to the saved run), leaving forward, the
// run's last level, the ending, and the world's side of a hit.
#include <gtest/gtest.h>

#include "world/WorldStepRig.h"

namespace qv::test {
namespace {

// A player that dies the way the real one does when the world forces the end: a hit with no source takes the
// life left, unless it is still invulnerable.
class DyingPlayer final : public QuietPlayer {
public:
    // Both references must outlive the player. It holds no life of its own but reads and lowers
    // the one in GameStates.
    DyingPlayer(Log& log, GameStates& states) : _log(log), _states(states) {}
    void Update(float, float, Vector2, Vector2, Vector2, bool, bool, bool, bool, bool, bool, bool, Room&) override {}
    Vector2 Position() const override { return {100, 100}; }
    Vector2 PreviousPosition() const override { return {100, 100}; }
    bool IsSpecialAttacking() const override { return false; }
    bool IsInvulnerable() const override { return Invulnerable; }
    bool HasDived() const override { return false; }
    bool IsOnGround() const override { return true; }
    void AvoidOutOfBound() override {}
    void InitRoom(Vector2, Room&, DoorType) override {}
    void Ground(const ColliderGrid&) override {}
    void Land(bool, bool, const ColliderGrid&, const Room*) override {}
    void PauseSounds() override {}
    void ResumeSounds() override { _log.Add("Player.ResumeSounds"); }
    // Until this is called Hit refuses everything, because Invulnerable starts out true.
    void ResetInvulnerability() override {
        _log.Add("Player.ResetInvulnerability");
        Invulnerable = false;
    }
    // The call is logged before it is decided, so a refused hit appears in the log too. An
    // accepted one takes a single point: a run forced from 5 to 0 with one logged hit has had the
    // rest of its life taken by the world.
    bool Hit(HitSource source) override {
        _log.Add("Player.Hit(" + std::to_string(int(source.Type)) + ")");
        if (Invulnerable || _states.PlayerHP() <= 0) return false;
        _states.SetPlayerHP(_states.PlayerHP() - 1);
        return true;
    }
    bool Invulnerable = true;

private:
    Log& _log;
    GameStates& _states;
};

struct ExitRig : StepRig {
    // Not owned: the world owns the player once At has published it.
    DyingPlayer* Body = nullptr;

    // Puts the run on a tileset the way the game does, then a one-room level with a dying player.
    void At(int tileset, bool postGameWorld6 = false) {
        // The tutorial is where a new game starts, so it needs no walk. The other tilesets are
        // reached by going to the hub first and then forward level by level.
        if (tileset == 4) {
            States.SetNewGame(false);
        } else {
            States.SetHasReachedTheHub();
            States.ToNextLevel(true);
            if (postGameWorld6) States.SetIsPostGame(true);
            // The limit makes a tileset that is never reached end in the ASSERT below instead of
            // an endless loop. For the hub the loop does not run at all.
            for (int i = 0; i < 9 && States.Tileset() != tileset; ++i) States.ToNextLevel(false);
        }
        ASSERT_EQ(States.Tileset(), tileset);
        Grid<std::unique_ptr<Room>> level(1, 1);
        level.At(0, 0) = MakeRoom(RoomServices::Game(), RoomType::Normal, 1);
        // Taken before the grid is moved away. Moving the unique_ptr leaves the room at its
        // address, so the pointer stays good while the world keeps the level.
        Current = level.At(0, 0).get();
        auto body = std::make_unique<DyingPlayer>(Calls, States);
        Body = body.get();
        Probe.Publish(std::move(level), 0, 0, std::move(body));
        // Set last, so each test starts from a life of 5 however the run got here.
        States.SetPlayerHP(5);
    }
};

TEST(RunExits, QuittingToTheTitleSettlesTheSavedRunByWhereThePlayerStands) {
    struct Case {
        const char* Name;
        int Tileset;
        PauseOption Destination;
        bool Cleared;
        int ExpectedSnapshots;  // fresh snapshots taken
        int ExpectedSavedHP;    // the saved run's life afterwards (5 before)
    };
    // Only Exit from a world room touches the saved run. Uncleared, it costs one point, 5 to 4;
    // cleared, a fresh snapshot keeps 5, which means it is taken before the player is killed. The
    // hub, the tutorial, Restart and ReturnToHub leave the save alone.
    const Case cases[] = {
        {"exit from an uncleared world room", 2, PauseOption::Exit, false, 0, 4},
        {"exit from a cleared world room", 2, PauseOption::Exit, true, 1, 5},
        {"exit from the hub", 1, PauseOption::Exit, false, 0, 5},
        {"exit from the tutorial", 4, PauseOption::Exit, false, 0, 5},
        {"restart", 2, PauseOption::Restart, false, 0, 5},
        {"return to hub", 2, PauseOption::ReturnToHub, false, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExitRig rig;
        rig.At(c.Tileset);
        rig.States.StoreRunState();  // the snapshot taken when the last cleared room was left
        ASSERT_EQ(rig.States.GetRunState().PlayerHP, 5);
        // Counted as a difference, so snapshots taken during the set-up do not matter.
        const int before = rig.Snapshots.Taken;
        rig.Rooms.Cleared[rig.Current] = c.Cleared;
        rig.World->ForceGameover(c.Destination);
        EXPECT_EQ(rig.Snapshots.Taken - before, c.ExpectedSnapshots);
        EXPECT_EQ(rig.States.GetRunState().PlayerHP, c.ExpectedSavedHP);
        EXPECT_EQ(rig.World->ExitDestination(), c.Destination);
        EXPECT_TRUE(rig.World->IsGameover());
    }
}

TEST(RunExits, TheSavedRunNeverLosesItsLastLifePoint) {
    ExitRig rig;
    rig.At(2);
    rig.States.SetPlayerHP(1);
    rig.States.StoreRunState();
    // The room is not marked cleared, so this is the exit that costs a point. Taking it from 1
    // would save a dead run, so the saved life stops at 1.
    rig.World->ForceGameover(PauseOption::Exit);
    EXPECT_EQ(rig.States.GetRunState().PlayerHP, 1);
}

TEST(RunExits, AForcedGameoverKillsAnInvulnerablePlayerAndClosesEveryPanel) {
    ExitRig rig;
    rig.At(2);
    rig.Body->Invulnerable = true;
    rig.Probe.ShowingMap() = rig.Probe.ShowingSkills() = rig.Probe.ShowingMessage() = true;
    // Drops what the set-up logged, because the whole list is compared below.
    rig.Calls.Calls.clear();
    rig.World->ForceGameover(PauseOption::Restart);
    const std::vector<std::string> names = rig.Calls.Names();
    // The order matters: a hit before the reset would be refused and the player would live. As the
    // lists must be equal, one more logged call anywhere in the forced end fails the test.
    const std::vector<std::string> expected = {"Player.ResetInvulnerability", "Player.Hit(0)", "Sound.Stop",
                                               "Sound.Stop", "DialogManager.Hide"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(rig.States.PlayerHP(), 0);
    EXPECT_TRUE(rig.World->IsGameover());
    EXPECT_FALSE(rig.World->IsShowingUI());
}

TEST(RunExits, LeavingForwardEndsTheRunOnlyAfterItsLastWorld) {
    struct Case {
        const char* Name;
        int Tileset;
        bool PostGameWorld6;
        bool EndsRun;
    };
    // The world numbers in the names are not tileset numbers: world 5 is tileset 6 and world 6 is
    // tileset 7. Tileset 6 ends the run unless world 6 has been opened.
    const Case cases[] = {
        {"world 2", 2, false, false},
        {"world 5 of a normal run", 6, false, true},
        {"world 5 with world 6 opened", 6, true, false},
        {"world 6", 7, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExitRig rig;
        rig.At(c.Tileset, c.PostGameWorld6);
        if (c.PostGameWorld6) {
            ASSERT_NE(rig.States.PostGameWorld6(), PostGameOptionType::Disabled);
        }
        // A killer is registered first, so finding none afterwards proves that ending the run
        // cleared it. When the run goes on, the last hit must be kept.
        rig.States.RegisterHit(HitSource{HitSourceType::SmallEnemy, 2, nullptr});
        rig.Calls.Calls.clear();
        rig.World->GoToNextLevel();
        EXPECT_TRUE(rig.World->ShouldGoToNextLevel());
        // Compared as booleans so that each row checks both directions: a run that continues must
        // not report Gameover either.
        EXPECT_EQ(rig.World->ExitDestination() == PauseOption::Gameover, c.EndsRun);
        EXPECT_EQ(rig.World->IsGameover(), c.EndsRun);
        EXPECT_EQ(rig.States.LastHit().Type == HitSourceType::None, c.EndsRun);  // no killer: an ending
        EXPECT_NE(rig.Calls.Find("Map.HideMap"), nullptr);
    }
}

TEST(RunExits, GoingToTheEndingLeavesForwardBehindTheEndingWipe) {
    ExitRig rig;
    rig.At(2);
    rig.World->GoToEnding();
    EXPECT_TRUE(rig.World->ShouldGoToNextLevel());
    // The test drives the wipe itself; the flag above is already set before the wipe has moved.
    for (int i = 0; i < 120; ++i) rig.Wipe.Update(Step);
    EXPECT_TRUE(rig.Wipe.IsHidingScreen());
}

TEST(RunExits, AHitShowsTheWorldsHitSpriteAndStartsTheMusicEnvelope) {
    ExitRig rig;
    rig.At(2);
    rig.World->HitFeedback({120, 80}, true);
    rig.World->HitSoundFeedback();
    // The sprite is at its first frame at once, before a world step has run.
    EXPECT_EQ(rig.Probe.HitFrame(), 0);
    // Cleared so that the music call found below must come from the steps that follow.
    rig.Calls.Calls.clear();
    rig.Run(6);
    const Call* hit = rig.Calls.Find("Sound.SetMusicGetHit");
    ASSERT_NE(hit, nullptr);
    // Only a positive time is required, so the envelope's length can be tuned freely.
    EXPECT_GT(hit->Times[0], 0.0f);
}

}  // namespace
}  // namespace qv::test
