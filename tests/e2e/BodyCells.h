// What a fighter's body covers in a room, for the runs that watch where one stands.
#pragma once

#include <cstdio>
#include <string>

#include "platform/MathTypes.h"
#include "rooms/ColliderGridMath.h"

namespace qv::test {

inline std::string At(Vector2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", p.X, p.Y);
    return text;
}

// The cells that stop an enemy under its body at `at`, as "(column, row)" each; a body closer to a cell than
// `hair` is not in it.
inline std::string CellsInTheWay(const ColliderGrid& cells, Vector2 at, const RectangleCollider& body, float hair) {
    const RectangleCollider inner{body.X + hair, body.Y + hair, body.Width - 2 * hair, body.Height - 2 * hair};
    const grid::CellSpan span = grid::Clamped(grid::Cells(grid::Placed(inner, at)));
    std::string found;
    for (int r = span.T; r <= span.B; ++r)
        for (int c = span.L; c <= span.R; ++c)
            if (grid::At(cells, c, r) != ColliderType::Empty)
                found += " (" + std::to_string(c) + ", " + std::to_string(r) + ")";
    return found;
}

}  // namespace qv::test
