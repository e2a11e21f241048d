// Where a boss's picture lies against its room's walls. Each part is drawn as its sprite cell at its own size,
// turned about its pivot, the pivot put at its place (plus the hit shake, on every part that is not fixed) cut to
// whole pixels as the part's drawing cuts it: DrawnParts gives the four corners of each, in room pixels. PartOverWalls counts the stopping
// cells (walls and soft walls of the live grid, so that a kept door's opening is open and a closed gate's masonry is
// not) that a drawn part covers, a cell only touched along its edge not counted; outside the grid counts as wall,
// but in the wrapping levels the grid goes on at its opposite edge.
//
// A run that watches a fight feeds a BossBoundsWatch on every step the boss is in play; Report names each part
// that was ever over a wall, with the steps it was, its worst step (how many cells, where it was drawn, the boss's
// place and animation, the moment the run named) and the number of steps watched, so that a reader sees what was
// judged. Empty when every part stayed clear.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/Vector2Extensions.h"
#include "bosses/Boss.h"
#include "bosses/BossPart.h"
#include "rooms/ColliderGridMath.h"
#include "rooms/Room.h"
#include "tuning/GameSettings.h"

namespace qv::test {

struct DrawnPart {
    const BossPart* Part = nullptr;
    std::array<Vector2, 4> Corners;  // the sprite's top left, top right, bottom right, bottom left

    // The whole pixels the picture reaches into.
    Rectangle Bounds() const {
        float l = Corners[0].X, r = l, t = Corners[0].Y, b = t;
        for (const Vector2& c : Corners)
            l = std::min(l, c.X), r = std::max(r, c.X), t = std::min(t, c.Y), b = std::max(b, c.Y);
        const int x = int(std::floor(l)), y = int(std::floor(t));
        return {x, y, int(std::ceil(r)) - x, int(std::ceil(b)) - y};
    }
};

inline std::vector<DrawnPart> DrawnParts(const Boss& boss) {
    std::vector<DrawnPart> parts;
    for (const BossPart* part : boss.PartsByDrawingOrder()) {
        if (!part) continue;
        Vector2 at = part->DrawingPosition();
        if (!part->IsFixed()) at = at + boss.CurrentShakeHit();
        const Vector2 pivot(std::trunc(at.X), std::trunc(at.Y));
        const Rectangle source = part->Source();
        const Vector2 origin = part->RotationCenter();
        DrawnPart drawn{part, {}};
        const std::array<Vector2, 4> corners{Vector2(0, 0), Vector2(float(source.Width), 0),
                                             Vector2(float(source.Width), float(source.Height)),
                                             Vector2(0, float(source.Height))};
        for (size_t i = 0; i < 4; ++i)
            drawn.Corners[i] = pivot + Vector2Extensions::Rotate(corners[i] - origin, part->DrawingRotation());
        parts.push_back(drawn);
    }
    return parts;
}

// Whether the turned rectangle and the cell's square share more than an edge: no axis of either separates them.
inline bool CoversCell(const DrawnPart& part, float cellX, float cellY) {
    constexpr float Edge = 0.01f;  // a sprite edge on a cell's edge only touches it
    const std::array<Vector2, 4> cell{Vector2(cellX, cellY), Vector2(cellX + 8, cellY), Vector2(cellX + 8, cellY + 8),
                                      Vector2(cellX, cellY + 8)};
    const std::array<Vector2, 4> axes{Vector2(1, 0), Vector2(0, 1), part.Corners[1] - part.Corners[0],
                                      part.Corners[3] - part.Corners[0]};
    for (const Vector2& axis : axes) {
        if (axis.X == 0 && axis.Y == 0) continue;
        float a0 = 1e9f, a1 = -1e9f, b0 = 1e9f, b1 = -1e9f;
        for (const Vector2& c : part.Corners) {
            const float d = c.X * axis.X + c.Y * axis.Y;
            a0 = std::min(a0, d), a1 = std::max(a1, d);
        }
        for (const Vector2& c : cell) {
            const float d = c.X * axis.X + c.Y * axis.Y;
            b0 = std::min(b0, d), b1 = std::max(b1, d);
        }
        const float scale = std::sqrt(axis.X * axis.X + axis.Y * axis.Y);
        if (a1 <= b0 + Edge * scale || b1 <= a0 + Edge * scale) return false;
    }
    return true;
}

inline bool Wraps(int tileset) { return tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis; }

// The stopping cells a drawn part covers, and the first of them (column, row as the grid counts them, outside it
// when the level does not wrap).
struct WallCover {
    int Cells = 0;
    Point First{-1000, -1000};
};

inline WallCover PartOverWalls(const DrawnPart& part, const ColliderGrid& grid, bool wraps) {
    WallCover cover;
    const Rectangle b = part.Bounds();
    for (int row = grid::FloorCell(float(b.Y)); row <= grid::CeilCell(float(b.Y + b.Height)) - 1; ++row)
        for (int column = grid::FloorCell(float(b.X)); column <= grid::CeilCell(float(b.X + b.Width)) - 1; ++column) {
            int c = column, r = row;
            if (wraps) {
                c = ((c % ColliderGridWidth) + ColliderGridWidth) % ColliderGridWidth;
                r = ((r % ColliderGridHeight) + ColliderGridHeight) % ColliderGridHeight;
            }
            if (!grid::IsWall(grid::OrWall(grid, c, r)) || !CoversCell(part, float(column) * 8, float(row) * 8))
                continue;
            if (cover.Cells++ == 0) cover.First = {column, row};
        }
    return cover;
}

class BossBoundsWatch {
public:
    void Watch(const Boss& boss, const Room& room, const std::string& moment) {
        ++_steps;
        bool over = false;
        for (const DrawnPart& part : DrawnParts(boss)) {
            const WallCover cover = PartOverWalls(part, room.Collisions(), Wraps(room.Tileset()));
            if (cover.Cells == 0) continue;
            over = true;
            Worst& w = _parts[part.Part->Name()];
            ++w.Steps;
            if (cover.Cells <= w.Cover.Cells) continue;
            w.Cover = cover;
            w.Bounds = part.Bounds();
            w.Place = boss.Position();
            w.Animation = boss.CurrentAnimation();
            w.Moment = moment;
        }
        _stepsOver += over;
    }

    int Steps() const { return _steps; }
    int StepsOver() const { return _stepsOver; }

    std::string Report() const {
        std::string report;
        for (const auto& [name, w] : _parts) {
            char line[320];
            std::snprintf(line, sizeof line,
                          "\n    part \"%s\" over a wall in %d of %d steps; at worst %d cells (the first [%d, %d]), "
                          "drawn over x %d to %d, y %d to %d, the boss at (%.0f, %.0f) in animation %d, %s",
                          name.c_str(), w.Steps, _steps, w.Cover.Cells, w.Cover.First.X, w.Cover.First.Y, w.Bounds.X,
                          w.Bounds.X + w.Bounds.Width, w.Bounds.Y, w.Bounds.Y + w.Bounds.Height, w.Place.X, w.Place.Y,
                          w.Animation, w.Moment.c_str());
            report += line;
        }
        return report;
    }

private:
    struct Worst {
        int Steps = 0;
        WallCover Cover;
        Rectangle Bounds;
        Vector2 Place;
        int Animation = -1;
        std::string Moment;
    };
    int _steps = 0, _stepsOver = 0;
    std::map<std::string, Worst> _parts;
};

}  // namespace qv::test
