// A room's fight as the world manager runs it: its start (the music turns to battle) and its end (the music
// calms, the hit-stop, the loot, the bookkeeping of mini-bosses, bosses and challenges, the drone's comments,
// achievements), the cash-in check that the end turns into afterwards, the loot launcher, and the room events
// other objects raise through the world (the screen flash). Each visit of a room runs idle -> battle ->
// finished -> cashed in, guarded by the world manager's flags, which room entry resets: callers may call every
// step.
//
// Game thread only. It works on the world manager's own fields and reaches the rest of play through the world
// manager's seams and services.
#pragma once

#include "platform/MathTypes.h"
#include "world/WorldSeams.h"

namespace qv {

class Room;
class WorldManager;

class WorldBattle final : public BattleSeam {
public:
    static constexpr float DropRadius = 13;  // loot lands where a circle this wide fits

    explicit WorldBattle(WorldManager& world) : _world(world) {}

    void Flash(bool dark) override;
    void StartBattle() override;
    void EndBattle() override;
    bool CanUnlockDoor() const override;
    void SetItemSpawnPosition(Vector2 position, Vector2 direction) override;
    void DropItems(Vector2 direction) override;
    bool CanFitDrop(Vector2 position) const override;
    void SpawnHelpItems() override;

private:
    void CheckCashIn();
    void FinishFight();
    void GrantHPAssist();
    void SettleRoomType();
    bool AllNormalRoomsVisited() const;
    static bool AnyLootThrown(const qv::Room& room);

    WorldManager& _world;
};

}  // namespace qv
