/*
 * Casts a ray from the circle's centre to the player, and in tilesets 6 and 7 also to eight
 * shifted copies of the player, and keeps each result in its own flag. The rays start at
 * TransformedPosition, so the owner has to move the circle first.
 */
#include "bosses/BossCollider.h"

#include "rooms/ColliderHelper.h"

namespace qv {

namespace {

constexpr float FieldWidth = 336, FieldHeight = 240;

bool Clear(Vector2 from, Vector2 to, const ColliderGrid& collisions, bool warp) {
    return ColliderHelper::RaycastObstacle(from, to, collisions, true, warp).Distance < 0;
}

}  // namespace

void BossCollider::UpdateVisibility(const Vector2* playerPosition, const ColliderGrid* collisions, int32_t tileset) {
    // Cleared before the early returns, so that a circle switched off doesn't keep the last step's
    // answer.
    IsVisibleToPlayer = IsVisibleToPlayerN = IsVisibleToPlayerNE = IsVisibleToPlayerE = IsVisibleToPlayerSE =
        IsVisibleToPlayerS = IsVisibleToPlayerSW = IsVisibleToPlayerW = IsVisibleToPlayerNW = false;
    if (!IsActive || !playerPosition || !collisions) return;
    const Vector2 p = *playerPosition;
    IsVisibleToPlayer = Clear(TransformedPosition, p, *collisions, false);
    if (tileset != 6 && tileset != 7) return;  // only these rooms wrap round
    struct Copy { bool* Flag; float Dx, Dy; };
    // With the player at (10, 120), the east copy is at (346, 120): a circle at (330, 120) looks
    // 16 across the edge instead of 320 through the room.
    const Copy copies[] = {
        {&IsVisibleToPlayerN, 0, -FieldHeight},           {&IsVisibleToPlayerNE, FieldWidth, -FieldHeight},
        {&IsVisibleToPlayerE, FieldWidth, 0},             {&IsVisibleToPlayerSE, FieldWidth, FieldHeight},
        {&IsVisibleToPlayerS, 0, FieldHeight},            {&IsVisibleToPlayerSW, -FieldWidth, FieldHeight},
        {&IsVisibleToPlayerW, -FieldWidth, 0},            {&IsVisibleToPlayerNW, -FieldWidth, -FieldHeight},
    };
    for (const Copy& c : copies)
        *c.Flag = Clear(TransformedPosition, {p.X + c.Dx, p.Y + c.Dy}, *collisions, true);
}

}  // namespace qv
