/*
 * Floods the collider grid outward from the player's cell and turns the distances into steps for
 * walking bodies. Update fills one buffer from a list of pending cells and swaps the buffers once
 * that list is empty, so a finished pass becomes readable on the following Update. GetDistance,
 * GetDirection and GetAntiDirection read the active buffer; the two direction queries share
 * SampleBox, which turns a body's box into the cells to compare.
 */
#include "enemies/PlayerDistanceManager.h"

#include <cmath>

#include "app/Randomizer.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int W = ColliderGridWidth, H = ColliderGridHeight;

// Truncation toward zero, then the clamp; a coordinate that is not a number reads the first cell.
int CellOf(float coordinate, int count) {
    const float c = coordinate * 0.125f;
    if (!(c >= 0)) return 0;
    // Tested before the cast, because converting a float too large for int is undefined. A
    // coordinate of 100 gives 12.5, so cell 12.
    if (c >= float(count - 1)) return count - 1;
    return int(c);
}

int Clamp(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

}  // namespace

Point DistanceFieldCell(Vector2 position) { return {CellOf(position.X, W), CellOf(position.Y, H)}; }

PlayerDistanceManager& PlayerDistanceManager::Instance() {
    static PlayerDistanceManager instance(Randomizer::Instance(), [] { return GameStates::Instance().Tileset(); });
    return instance;
}

PlayerDistanceManager::PlayerDistanceManager(Randomizer& random, std::function<int()> tileset)
    : _random(&random), _tileset(std::move(tileset)) {}

bool PlayerDistanceManager::IsWarp() const {
    const int tileset = _tileset ? _tileset() : 0;
    return tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis;
}

// Dropping the pending items makes the next Update seed a new pass. The arrays are created zeroed,
// and 0 would read as the player's own cell.
void PlayerDistanceManager::Reset() {
    _iterationRemaining = 0;
    for (auto& buffer : _playerDistance) buffer.fill(Unreached);
}

void PlayerDistanceManager::Update(const ColliderGrid& collisions, Vector2 playerPosition) {
    // The player's position is used only here, so a pass keeps its starting cell while the player
    // moves on; the collisions are read on each call.
    if (_iterationRemaining == 0) {
        std::swap(_activeBuffer, _inProgressBuffer);
        _playerDistance[size_t(_inProgressBuffer)].fill(Unreached);
        const Point cell = DistanceFieldCell(playerPosition);
        _playerDistance[size_t(_inProgressBuffer)][size_t(cell.Y * W + cell.X)] = 0;
        _iterationStack[0] = {uint8_t(cell.X), uint8_t(cell.Y), 0};
        _iterationRemaining = 1;
    }
    auto& field = _playerDistance[size_t(_inProgressBuffer)];
    const bool warp = IsWarp();
    for (int taken = 0; _iterationRemaining > 0 && taken < MaxJobPerFrame; ++taken) {
        const int k = _random->Next(_iterationRemaining);
        const DistanceIteration item = _iterationStack[size_t(k)];
        _iterationRemaining -= 1;
        // The last item fills the hole and keeps the list dense; the item was copied out first
        // because its slot is overwritten here.
        _iterationStack[size_t(k)] = _iterationStack[size_t(_iterationRemaining)];

        int left = item.X - 1, right = item.X + 1, up = item.Y - 1, down = item.Y + 1;
        if (warp) {
            if (left < 0) left = W - 1;
            if (right >= W) right = 0;
            if (up < 0) up = H - 1;
            if (down >= H) down = 0;
        } else if (left < 0 || right >= W || up < 0 || down >= H) {
            continue;  // border cells are not expanded
        }
        const int16_t d = int16_t(item.Distance + 1);
        const Point neighbours[4] = {{item.X, up}, {right, item.Y}, {item.X, down}, {left, item.Y}};
        for (const Point n : neighbours) {
            const size_t index = size_t(n.Y * W + n.X);
            // An item queued before its cell was lowered is still worked off, but cannot raise a
            // shorter distance already written.
            if (collisions[index] != ColliderType::Empty || field[index] <= d || _iterationRemaining >= StackSize)
                continue;
            field[index] = d;
            _iterationStack[size_t(_iterationRemaining++)] = {uint8_t(n.X), uint8_t(n.Y), d};
        }
    }
}

int16_t PlayerDistanceManager::GetDistance(Vector2 position) const {
    const Point cell = DistanceFieldCell(position);
    return ActiveAt(cell.X, cell.Y);
}

PlayerDistanceManager::Box PlayerDistanceManager::SampleBox(Vector2 position, RectangleCollider collider) const {
    const Point cell = DistanceFieldCell(position);
    // The box grows by a pixel on each side, so a body touching a cell edge also samples the cell
    // beyond. A box from 16 to 24 becomes 15 to 25, cells 1 to 3; one from 17 to 23 becomes 16 to
    // 24 and stays in cell 2, thanks to the ceil minus 1.
    const float x = position.X - 1 + collider.X, y = position.Y - 1 + collider.Y;
    const float right = x + collider.Width + 2, bottom = y + collider.Height + 2;
    Box b{int(std::floor(x * 0.125f)), int(std::ceil(right * 0.125f)) - 1, int(std::floor(y * 0.125f)),
          int(std::ceil(bottom * 0.125f)) - 1, cell.X, cell.Y};
    if (IsWarp()) {
        for (int* column : {&b.Left, &b.Right}) *column += *column < 0 ? W : *column > W - 1 ? -W : 0;
        for (int* row : {&b.Top, &b.Bottom}) *row += *row < 0 ? H : *row > H - 1 ? -H : 0;
    }
    // The wrap shifts by one grid length at most; this clamp catches anything further out and,
    // without warp, is all that keeps the indexes in range.
    b.Left = Clamp(b.Left, W - 1);
    b.Right = Clamp(b.Right, W - 1);
    b.Top = Clamp(b.Top, H - 1);
    b.Bottom = Clamp(b.Bottom, H - 1);
    return b;
}

void PlayerDistanceManager::GetDirection(Vector2 position, RectangleCollider collider, Vector2& direction,
                                         Vector2& bestCornerDirection) const {
    const Box b = SampleBox(position, collider);
    direction = Vector2::Zero();
    int16_t best = Unreached;
    bool unreached = false;
    const struct { int X, Y; Vector2 Step; } corners[4] = {
        {b.Right, b.Bottom, {1, 1}}, {b.Left, b.Bottom, {-1, 1}}, {b.Left, b.Top, {-1, -1}}, {b.Right, b.Top, {1, -1}}};
    for (const auto& c : corners) {
        const int16_t v = ActiveAt(c.X, c.Y);
        if (v < best) {
            best = v;
            direction = c.Step;
        } else if (v == Unreached) {
            unreached = true;
        }
    }
    bestCornerDirection = direction;
    const int16_t cornerBest = best;
    best = Unreached;
    const struct { int X, Y; Vector2 Step; } sides[4] = {
        {b.Cx, b.Bottom, {0, 1}}, {b.Left, b.Cy, {-1, 0}}, {b.Cx, b.Top, {0, -1}}, {b.Right, b.Cy, {1, 0}}};
    for (const auto& s : sides) {
        const int16_t v = ActiveAt(s.X, s.Y);
        if (v < best) {
            best = v;
            direction = s.Step;
        }
    }
    // The diagonal needs all four corners reached, and then wins ties. With corners 5, 7, 9, 7 and
    // a best side of 6 the corner step is taken; if one corner is Unreached, as a wall is, the
    // side step is. When no side is reached, direction still holds the corner step.
    if (cornerBest <= best && !unreached) direction = bestCornerDirection;
}

void PlayerDistanceManager::GetAntiDirection(Vector2 position, RectangleCollider collider, Vector2& direction,
                                             Vector2& bestCornerDirection) const {
    const Box b = SampleBox(position, collider);
    direction = Vector2::Zero();
    int16_t best = 0;
    bool unreached = false;
    const struct { int X, Y; Vector2 Step; } corners[4] = {
        {b.Right, b.Bottom, {1, 1}}, {b.Left, b.Bottom, {-1, 1}}, {b.Left, b.Top, {-1, -1}}, {b.Right, b.Top, {1, -1}}};
    for (const auto& c : corners) {
        const int16_t v = ActiveAt(c.X, c.Y);
        // Unreached is the largest value, so it must be shut out or walls would look like the best
        // escape.
        if (v < Unreached && v > best) {
            best = v;
            direction = c.Step;
        } else if (v == Unreached) {
            unreached = true;
        }
    }
    bestCornerDirection = direction;
    const int16_t cornerBest = best;
    best = 0;
    const struct { int X, Y; Vector2 Step; } sides[4] = {
        {b.Cx, b.Bottom, {0, 1}}, {b.Left, b.Cy, {-1, 0}}, {b.Cx, b.Top, {0, -1}}, {b.Right, b.Cy, {1, 0}}};
    for (const auto& s : sides) {
        const int16_t v = ActiveAt(s.X, s.Y);
        if (v < Unreached && v > best) {
            best = v;
            direction = s.Step;
        }
    }
    if (best <= cornerBest && !unreached) direction = bestCornerDirection;
}

}  // namespace qv
