// Each world's boss through its whole fight in the real game, headless on the recording back end and stepped: a new
// run of the world and a jump into its level's boss room, the player (invulnerable) standing in the doorway as
// after a walk in. The player then waits in turn in the doorway, low by each side wall and clinging high on each,
// where a boss that seeks or follows the player is drawn toward the walls and the ceiling, and strikes as a player
// does: a slash now and then, and a smash in every other window the boss can be smashed in, again while it is
// stunned, toward a wall, the ceiling or the floor in turn. After the stands each phase's life is taken through the
// game's own damage path while the boss is low in a lunge or a sweep (the next animation starts where it stands);
// the second phase is watched at each stand again, and the outro until the boss leaves. The greed encounter's talk
// is skipped (another run reads it). On every step of all of it, each part's picture as drawn is judged against the
// room's walls (BossBounds.h). The run prints, per boss, the phases it saw of the four, the smashes, the steps
// judged and those with a part over a wall, then how many bosses it watched through of how many, and fails short
// of all of them or on any step over a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "BossBounds.h"
#include "HeadlessRun.h"
#include "WorldProbe.h"
#include "bosses/Boss.h"
#include "enemies/ActiveEnemyPool.h"
#include "player/Player.h"
#include "player/PlayerProbe.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "support/WrittenDevices.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr int Second = test::StepsPerSecond;
constexpr int StandSteps = 12 * Second;    // at each stand: four attacks or so, the charges among them
constexpr int PhaseLimit = 10 * Second;    // a phase change or an outro is over by then
constexpr int LungeWait = 8 * Second;      // a boss lunges again within this

// Where the player waits: the doorway it came in by, low by each side wall (let fall onto the floor there), and
// clinging high on each side wall (held there), where a boss that seeks or follows the player is drawn toward the
// walls and the ceiling.
struct Stand {
    const char* Name;
    Vector2 At;  // x < 0: stays where it is
    bool Held;   // put back there on every step
};
constexpr Stand Stands[] = {{"in the doorway", {-1, 0}, false},         {"low by the west wall", {26, 150}, false},
                            {"low by the east wall", {310, 150}, false}, {"high on the west wall", {22, 40}, true},
                            {"high on the east wall", {314, 40}, true}};

constexpr const char* Folders[] = {"world1", "hub", "world2", "world3", "tutorial", "world4", "world5", "world6"};

test::WrittenDevices& Devices() {
    static test::WrittenDevices devices;  // made before the input manager that reads them, so they outlive it
    return devices;
}

enum class Phase { Arriving, Entering, First, Changing, Second, Outro, Done };
const char* PhaseNames[] = {"arriving", "entering", "first phase", "phase change", "second phase", "outro", "done"};

struct Verdict {
    int Tileset = 0, BossId = 0;
    std::string Room;
    int Smashes = 0;
    test::BossBoundsWatch Watch;
    int PhasesSeen = 0;  // of the first phase, the change, the second phase and the outro
    std::string Failure;
};

class BossBoundsGame final : public test::HeadlessRunGame {
public:
    explicit BossBoundsGame(Verdict& verdict) : HeadlessRunGame(Devices()), _verdict(verdict) {}

private:
    static Boss* FightingBoss() {
        ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        for (int i = 0; i < pool.Count(); ++i)
            if (auto* boss = dynamic_cast<Boss*>(pool.Enemy(i))) return boss;
        return nullptr;
    }

    void Next(Phase phase) {
        _phase = phase;
        PhaseFrames = 0;
    }
    void Fail(const std::string& what) {
        _verdict.Failure = std::string(PhaseNames[int(_phase)]) + ": " + what;
        Next(Phase::Done);
        Exit();
    }

    // The level's boss room, entered through the side of its door.
    bool EnterBossRoom() {
        WorldManager& world = World();
        const auto* level = world.Level();
        if (!level) return false;
        for (int x = 0; x < level->Width(); ++x)
            for (int y = 0; y < level->Height(); ++y) {
                Room* room = level->At(x, y).get();
                if (!room || room->Type() != RoomType::Boss || room->GetBossID() != _verdict.BossId) continue;
                _room = room;
                WorldManagerProbe{world}.EnterByItsDoor(x, y);
                return true;
            }
        return false;
    }

    // The stands in turn, StandSteps each; true once the last has had its time.
    bool WaitAtStands() {
        const int stand = PhaseFrames / StandSteps;
        if (stand >= int(std::size(Stands))) return true;
        const Stand& s = Stands[stand];
        if (s.At.X >= 0 && (s.Held || PhaseFrames % StandSteps == 0))
            PlayerProbe::Place(Body()->Model(), s.At, PlayerState::Falling);
        _moment = s.Name;
        return false;
    }

    // A phase ends where the boss stands when its life runs out, and the next animation starts there: the lowest
    // place is deep in a lunge, so each phase is ended there (or, at the latest, a few seconds after its stands).
    bool Lunging(const Boss& boss) const {
        return boss.Position().Y - boss.BasePosition().Y > 20 ||
               PhaseFrames > int(std::size(Stands)) * StandSteps + LungeWait;
    }

    void Judge(const Boss& boss) {
        _verdict.Watch.Watch(boss, *_room, std::string(PhaseNames[int(_phase)]) + ", the player " + _moment);
    }

    // A player's blows at the boss while it waits: a slash each second and a half (its life put back, so that
    // each phase runs its whole watch), and a smash in every other window it can be smashed in, then again while
    // it is stunned, each toward a side wall, the ceiling or the floor in turn, so that the push after it and the hit
    // shake are judged too.
    void Strike(Boss& boss) {
        if (PhaseFrames % (3 * Second / 2) == Second) {
            const float life = boss.HP();
            if (boss.HitBySlash(boss.Position(), ++_blowId)) boss.SetHP(life);
        }
        const bool stunned = boss.CurrentAnimation() == boss.StunAnimation() && boss.StunAnimation() >= 0;
        if (boss.IsSmashable() && !_inWindow) _inWindow = true, ++_windows;
        if (!boss.IsSmashable()) _inWindow = false;
        // Every other window: the attacks left alone show their whole course.
        const bool window = boss.IsSmashable() && !_smashedThisWindow && _windows % 2 == 0;
        const bool again = stunned && _smashesThisStun == 1 && ++_stunFrames == Second / 3;
        if (!boss.IsSmashable()) _smashedThisWindow = false;
        if (!stunned) _smashesThisStun = 0, _stunFrames = 0;
        if (!window && !again) return;
        static constexpr Vector2 Directions[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7f, -0.7f}, {0.7f, -0.7f}};
        const float life = boss.HP();
        boss.HitBySmash(Directions[_smashes++ % std::size(Directions)], Vector2::Zero(), ++_blowId,
                        std::numeric_limits<float>::max());
        if (boss.IsAlive()) boss.SetHP(std::max(life, 1.0f));
        _smashedThisWindow = true;
        ++_smashesThisStun;
        ++_verdict.Smashes;
    }

    void Step() override {
        switch (_phase) {
        case Phase::Arriving:
            if (!Playing() || PhaseFrames < Second / 2) {
                if (Frames > test::ArrivalSteps) Fail("the world's level was never played");
                return;
            }
            if (!EnterBossRoom()) return Fail("the level has no room of boss " + std::to_string(_verdict.BossId));
            Next(Phase::Entering);
            return;
        case Phase::Entering:
            // The greed encounter's talk is another run's road: here it is over as soon as the room is entered.
            if (World().Room() == _room && World().IsGreedBlocking()) World().ClearGreedBlocking();
            if (World().Room() == _room && FightingBoss() && !World().IsGreedBlocking()) {
                _verdict.Room = FightingBoss()->Name();
                _moment = "in the doorway";
                Next(Phase::First);
            } else if (PhaseFrames > test::EntrySteps) {
                Fail("no boss came into its room");
            }
            return;
        default: break;
        }
        Boss* boss = FightingBoss();
        if (!boss) {
            if (_phase == Phase::Outro) {
                ++_verdict.PhasesSeen;
                Next(Phase::Done);
                Exit();
            } else if (_phase != Phase::Done) {
                Fail("the boss left the fight");
            }
            return;
        }
        // The greed encounter holds its fight again at its phase change, for a word; it is not drawn meanwhile.
        if (World().IsGreedBlocking()) return World().ClearGreedBlocking();
        Judge(*boss);
        switch (_phase) {
        case Phase::First:
            if (!WaitAtStands()) return Strike(*boss);
            if (!Lunging(*boss)) return;
            ++_verdict.PhasesSeen;
            boss->TakeDamage(boss->HP() + 1, Vector2(1, 0), PlayerAttackType::Slash);
            Next(Phase::Changing);
            return;
        case Phase::Changing:
            if (boss->IsAltPhase() && boss->CurrentAnimation() != boss->PhaseTransitionAnimation()) {
                ++_verdict.PhasesSeen;
                Next(Phase::Second);
            } else if (PhaseFrames > PhaseLimit) {
                Fail("the second phase never began");
            }
            return;
        case Phase::Second:
            if (!WaitAtStands()) return Strike(*boss);
            if (!Lunging(*boss)) return;
            ++_verdict.PhasesSeen;
            boss->TakeDamage(boss->HP() + 1, Vector2(1, 0), PlayerAttackType::Slash);
            _moment = "where the second phase left it";
            Next(Phase::Outro);
            return;
        case Phase::Outro:
            if (PhaseFrames > PhaseLimit) Fail("the outro never ended");
            return;
        default: return;
        }
    }

    Verdict& _verdict;
    Phase _phase = Phase::Arriving;
    Room* _room = nullptr;
    std::string _moment;
    uint32_t _blowId = 1000;
    int _smashes = 0, _smashesThisStun = 0, _stunFrames = 0;
    bool _smashedThisWindow = false, _inWindow = false;
    int _windows = 0;
};

void FightWorldBoss(int tileset, Verdict& verdict) {
    test::PrepareWorldRun(tileset, test::MakeHelpedPlayer);
    BossBoundsGame game(verdict);
    const size_t fight = 2 * (std::size(Stands) * StandSteps + LungeWait) + 3 * PhaseLimit;
    test::PlayHeadless(game, size_t(test::ArrivalSteps + test::EntrySteps) + fight);
}

}  // namespace
}  // namespace qv

using namespace qv;

TEST(BossBoundsRun, EveryWorldsBossIsDrawnClearOfItsRoomsWallsThroughItsFight) {
    test::UseHeadlessDevices(Devices());
    constexpr int Phases = 4;  // the first, the change, the second and the outro
    // Each world's boss by its world's tileset and its catalog id; the last world holds the greed encounter too.
    const std::pair<int, int> bosses[] = {{0, 0}, {2, 1}, {3, 2}, {5, 3}, {6, 4}, {7, 5}, {7, 6}};
    int judged = 0;
    std::string faults;
    for (auto [tileset, id] : bosses) {
        Verdict verdict;
        verdict.Tileset = tileset;
        verdict.BossId = id;
        FightWorldBoss(tileset, verdict);
        const std::string name = std::string(Folders[tileset]) + "'s boss " + std::to_string(id) + " " + verdict.Room;
        std::printf("%s: %d of %d phases seen, %d smashes, %d steps judged, %d with a part over a wall\n", name.c_str(),
                    verdict.PhasesSeen, Phases, verdict.Smashes, verdict.Watch.Steps(), verdict.Watch.StepsOver());
        judged += verdict.PhasesSeen == Phases && verdict.Smashes > 0 && verdict.Failure.empty();
        if (!verdict.Failure.empty()) faults += "\n  " + name + ": " + verdict.Failure;
        if (verdict.Smashes == 0) faults += "\n  " + name + ": never smashed";
        const std::string report = verdict.Watch.Report();
        if (!report.empty()) faults += "\n  " + name + ":" + report;
    }
    std::printf("bosses watched through their fights: %d of %zu\n", judged, std::size(bosses));
    EXPECT_EQ(judged, int(std::size(bosses)));
    EXPECT_TRUE(faults.empty()) << faults;
}
