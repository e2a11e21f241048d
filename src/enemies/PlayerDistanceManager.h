// Walking distances, in 8-px cells, from the player's cell to every cell of the room, for enemies that walk around
// walls toward the player or away from it. A pass over the room is spread across frames (at most 400 work items a
// frame) and double-buffered, so readers always see the last complete pass and never wait for one.
//
// Items are taken in random order, so a cell may first get a longer distance and later be lowered and queued again;
// at the end of a pass every reached cell holds its shortest four-way distance through empty cells, except that
// outside warp levels the border cells are not expanded and an update that finds the work list full is skipped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "world/WorldSeams.h"

namespace qv {

class Randomizer;

class PlayerDistanceManager final : public PlayerDistanceManagerSeam {
public:
    // One work item of a pass: a cell and the distance it had when it was queued.
    struct DistanceIteration {
        uint8_t X = 0, Y = 0;
        int16_t Distance = 0;
    };
    static constexpr int16_t Unreached = 0x7fff;
    static constexpr int CellCount = ColliderGridWidth * ColliderGridHeight;
    static constexpr int StackSize = CellCount;
    static constexpr int MaxJobPerFrame = 400;

    // The game's: the shared random source and the current level's tileset.
    static PlayerDistanceManager& Instance();
    // `tileset` answers the current level's tileset: warp levels wrap the field at the room's edges.
    PlayerDistanceManager(Randomizer& random, std::function<int()> tileset);

    void Update(const ColliderGrid& collisions, Vector2 playerPosition) override;
    void Reset() override;

    int16_t GetDistance(Vector2 position) const;
    // The step (components -1, 0 or 1, not normalised) toward lower distances around the box `collider` placed at
    // `position`, and the best corner step; zero when nothing around is reached.
    void GetDirection(Vector2 position, RectangleCollider collider, Vector2& direction,
                      Vector2& bestCornerDirection) const;
    // The same toward the largest reached distance; cells at distance 0 are never taken.
    void GetAntiDirection(Vector2 position, RectangleCollider collider, Vector2& direction,
                          Vector2& bestCornerDirection) const;

    // The distance at a cell of the readers' buffer; for tests and debugging views.
    int16_t DistanceAt(int column, int row) const { return _playerDistance[size_t(_activeBuffer)][size_t(row * ColliderGridWidth + column)]; }
    bool IsPassRunning() const { return _iterationRemaining > 0; }

private:
    struct Box {
        int Left, Right, Top, Bottom, Cx, Cy;
    };
    bool IsWarp() const;
    Box SampleBox(Vector2 position, RectangleCollider collider) const;
    int16_t ActiveAt(int column, int row) const { return DistanceAt(column, row); }

    Randomizer* _random;
    std::function<int()> _tileset;
    int _activeBuffer = 1, _inProgressBuffer = 0;
    std::array<std::array<int16_t, CellCount>, 2> _playerDistance{};
    std::array<DistanceIteration, StackSize> _iterationStack{};
    int _iterationRemaining = 0;
};

// The cell of a position: truncated toward zero, then clamped, so positions outside the room read the border.
Point DistanceFieldCell(Vector2 position);

}  // namespace qv
