// The game state's view of the world manager: the level's player (upgrades, the fury gauge), the shop restock,
// the current room's computer, the tutorial's weapon gate and the live level the run snapshot captures.
#pragma once

#include <memory>
#include <vector>

#include "state/GameStateLinks.h"

namespace qv {

class WorldManager;

// The process-wide link the game state is built with. It answers the defaults (no player, no level) until the
// game's world manager attaches itself.
IStateWorld& GameStateWorld();
void AttachStateWorld(WorldManager* world);

// The live level as the run snapshot reads it, rebuilt from the world manager on each call of Refresh.
class LevelSnapshotView final : public ISnapshotLevel {
public:
    explicit LevelSnapshotView(const WorldManager& world);
    ~LevelSnapshotView() override;
    bool Refresh();  // false when the world has no level or no map
    int Width() const override;
    int Height() const override;
    const ISnapshotRoom* Room(int x, int y) const override;
    MapRoomState MapState(int x, int y) const override;
    Vector2 LastPlayerPosition() const override;
    int CurrentRoomX() const override;
    int CurrentRoomY() const override;

private:
    class RoomView;
    const WorldManager& _world;
    std::vector<std::unique_ptr<RoomView>> _rooms;  // x * height + y, as the level grid
};

}  // namespace qv
