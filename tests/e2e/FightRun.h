// How a fight run reaches its fight: from a new run's first room it jumps from normal room to normal room of the
// level until one holds enemies, then leaves the fight to the run, which strikes with Fight. The player's life is
// kept full while fighting: a run checks the room's fight, not the player's luck.
#pragma once

#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv::test {

class FightRunGame : public WorldRunGame {
public:
    enum class Phase { Arriving, Jumping, Fighting, Done };

    using WorldRunGame::WorldRunGame;
    Phase Now = Phase::Arriving;
    int ShownFrames = 0, PhaseFrames = 0, RoomIndex = -1;
    bool FoundFight = false;
    Trail Steps;

protected:
    // The run's part once the fight is found: every frame shown until the run calls Finish.
    virtual void Fighting(WorldManager& world, const Player& player) = 0;
    virtual void FightFound() {}

    void Update(const GameTime& time) override {
        WorldRunGame::Update(time);
        GameStates& states = GameStates::Instance();
        if (Now == Phase::Fighting && states.PlayerHP() < states.PlayerMaxHP()) states.SetPlayerHP(states.PlayerMaxHP());
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        LevelPlayer* level = ShownLevel();
        if (!level) return;
        ++ShownFrames;
        ++PhaseFrames;
        switch (Now) {
        case Phase::Arriving:
            if (!ReadyToPlay(*this, world, PhaseFrames) || ShownFrames < 30) return;
            Jump();
            return;
        case Phase::Jumping: {
            const Room* room = world.Room();
            if (room && room->Type() == RoomType::Normal && LiveEnemyCount() > 0 && PhaseFrames > 40) {
                FoundFight = true;
                Now = Phase::Fighting;
                PhaseFrames = 0;
                Steps.Mark(ShownFrames, "fighting " + std::to_string(LiveEnemyCount()) + " enemies" +
                                            (room->IsLocked() ? " behind closed doors" : ""));
                FightFound();
            } else if (PhaseFrames > 240) {
                Jump();  // a quiet room: the next one
            }
            return;
        }
        case Phase::Fighting: Fighting(world, level->Model()); return;
        case Phase::Done: return;
        }
    }

    // The next normal room of the level, entered through one of its doors as after a walk in.
    void Jump() {
        Now = Phase::Jumping;
        PhaseFrames = 0;
        RoomIndex = JumpToNextNormalRoom(WorldManager::Instance(), RoomIndex);
        Steps.Mark(ShownFrames, RoomIndex < 0 ? "no normal room" : "into normal room " + std::to_string(RoomIndex));
    }

    void Finish() {
        Now = Phase::Done;
        Exit();
    }

    // Five times a second: the pointer on the nearest enemy, a short walk toward it when it is far, a jump when it
    // is well above, the slash button, and with `dashes` now and then a dash at it.
    void Fight(const Player& player, bool dashes) {
        if (PhaseFrames % 12 != 0) return;
        const Enemy* target = NearestVulnerableEnemy(player.Position());
        if (!target) return;
        const Vector2 to = target->Position() - player.Position();
        const bool dash = dashes && to.Length() < 90 && ++_dashes % 3 == 0, stuck = _standing.Stuck(player.Position());
        const std::string action = BlowAt(player.Position(), target->Position(), dash, stuck);
        if (action.empty()) return;
        Steps.Add(ShownFrames, BlowLine(IsActive(), player.Position(), target->Position(), action));
        Send(action);
    }

private:
    int _dashes = 0;
    StandingWatch _standing;
};

}  // namespace qv::test
