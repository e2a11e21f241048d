// How a stepped run of a few phases in one room keeps count: the steps shown in all and in the phase at hand, and a
// trail that marks each change of phase. One kind of run plays in a room it enters once the new run's level can be
// played; its steps are the run's own.
#pragma once

#include <optional>
#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "app/QuillvaneGame.h"
#include "state/GameStates.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv::test {

// From `wholeFrom` on, the player's life is kept topped up: the run checks the room, not the player's luck.
template <typename PhaseT>
class PhasedRunGame : public WorldRunGame {
public:
    explicit PhasedRunGame(int seconds, std::optional<PhaseT> wholeFrom = {})
        : WorldRunGame(seconds), _wholeFrom(wholeFrom) {}
    PhaseT Now{};
    int PhaseFrames = 0, ShownFrames = 0;
    test::Trail Trail;

protected:
    void Update(const GameTime& time) override {
        WorldRunGame::Update(time);
        GameStates& states = GameStates::Instance();
        if (_wholeFrom && Now >= *_wholeFrom && states.PlayerHP() < states.PlayerMaxHP())
            states.SetPlayerHP(states.PlayerMaxHP());
    }
    // The level's player on a step that shows it, counted in the run's steps and the phase's; null before.
    LevelPlayer* CountShown() {
        LevelPlayer* level = ShownLevel();
        if (!level) return nullptr;
        ++ShownFrames;
        ++PhaseFrames;
        return level;
    }
    void Next(PhaseT p) {
        Now = p;
        PhaseFrames = 0;
        Trail.Mark(StepRun::Frame(), "phase " + std::to_string(int(p)));
    }

private:
    std::optional<PhaseT> _wholeFrom;
};

// The first phase waits on every step shown until play can go on, half a second at the least, then Arrive takes the
// player on to the run's room; every later phase is a step of the run's own.
template <typename PhaseT>
class RoomRunGame : public PhasedRunGame<PhaseT> {
public:
    using PhasedRunGame<PhaseT>::PhasedRunGame;

protected:
    virtual void Arrive(WorldManager& world) = 0;
    virtual void Step(WorldManager& world, LevelPlayer& level) = 0;

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        LevelPlayer* level = this->CountShown();
        if (!level) return;
        if (this->Now != PhaseT{}) {
            Step(world, *level);
            return;
        }
        if (ReadyToPlay(*this, world, this->PhaseFrames) && this->ShownFrames >= 30) Arrive(world);
    }
};

}  // namespace qv::test
