// The room tiles every world's rooms are built from: each world has its own masonry and its own ledges, so a
// player knows at a glance where they are, and in every one a wall reads solid, a platform reads standable and
// a soft platform shows the gaps the player drops through.
#include <array>

#include "qvcontent/PlaceArt.h"

namespace qv::tools {

namespace {

constexpr int Tile = 16;

// The tilesets whose worlds have a look of their own; the rest (world 1, the hub, the tutorial) keep the brick.
constexpr int Mire = 2, Towers = 3, Thicket = 5, Glass = 6, Ruin = 7;

// ---- Walls ------------------------------------------------------------------------------------------------

// Two courses of bricks, lit on top, dark seams.
void BrickWall(Pen& pen, const PlacePalette& p) {
    pen.Box(0, 0, Tile, Tile, p.Stone);
    for (int course = 0; course < 2; ++course) {
        const int y = course * 8;
        pen.Box(0, y, Tile, 1, p.Light);
        pen.Box(0, y + 7, Tile, 1, Shade(p.Stone, 70));
        const int seam = course == 0 ? 5 : 11;
        pen.Box(seam, y, 1, 8, p.Dark);
    }
    pen.Dot(2, 3, Shade(p.Stone, 120));
    pen.Dot(13, 11, Shade(p.Stone, 85));
}

// Packed peat: wavy layers of mud with pebbles and a glint of standing water.
void MireWall(Pen& pen, const PlacePalette& p) {
    pen.Box(0, 0, Tile, Tile, Shade(p.Stone, 90));
    static constexpr std::array<int, 16> wave{0, 0, 1, 1, 2, 2, 2, 1, 1, 0, 0, -1, -1, -1, -1, 0};
    for (int x = 0; x < Tile; ++x) {
        const int w = wave[size_t(x)];
        pen.Dot(x, 4 + w, p.Dark);
        pen.Dot(x, 5 + w, Shade(p.Stone, 75));
        pen.Dot(x, 3 + w, Shade(p.Stone, 110));
        pen.Dot(x, 12 - w, p.Dark);
        pen.Dot(x, 11 - w, Shade(p.Stone, 110));
    }
    pen.Box(9, 8, 2, 1, p.Light);  // pebbles
    pen.Dot(3, 9, p.Light);
    pen.Dot(13, 1, p.Light);
    pen.Dot(6, 14, p.Light);
    pen.Dot(4, 8, p.Accent);  // wet peat catching the light
    pen.Dot(12, 15, Shade(p.Accent, 60));
}

// A dressed block carved with a pointed window of tracery: a lancet arch, its mullion and a small round eye.
void TowerWall(Pen& pen, const PlacePalette& p) {
    pen.Box(0, 0, Tile, Tile, p.Stone);
    pen.Box(0, 0, Tile, 1, p.Light);
    pen.Box(0, 0, 1, Tile, p.Light);
    pen.Box(0, Tile - 1, Tile, 1, p.Dark);
    pen.Box(Tile - 1, 0, 1, Tile, p.Dark);
    const Color cut = Shade(p.Stone, 62), rim = Shade(p.Stone, 125);
    pen.Box(4, 7, 8, 7, cut);  // the window's shaft
    pen.Line(4, 7, 7, 2, cut);
    pen.Line(11, 7, 8, 2, cut);
    pen.Box(5, 5, 6, 2, cut);
    pen.Box(6, 3, 4, 2, cut);
    pen.Box(7, 8, 2, 6, rim);  // the mullion
    pen.Box(7, 5, 2, 2, rim);  // the eye above it
    pen.Dot(7, 4, cut);
    pen.Box(3, 14, 10, 1, rim);  // the sill
}

// Roots woven into a wall: strands crossing both ways, dark hollows between, a thorn or two sticking out.
void ThicketWall(Pen& pen, const PlacePalette& p) {
    pen.Box(0, 0, Tile, Tile, Shade(p.Stone, 60));
    const Color bark = p.Stone, lit = Mix(p.Stone, p.Light, 150);
    for (int k = 0; k < Tile; ++k) {
        for (int strand : {0, 8}) {
            const int y = (k + strand) % Tile;  // falling to the right
            pen.Box(k, y, 1, 3, bark);
            pen.Dot(k, y, lit);
            const int u = (Tile - 1 - k + strand + 4) % Tile;  // rising to the right, over the first
            if (k % 8 < 5) {
                pen.Box(k, u, 1, 3, Shade(bark, 110));
                pen.Dot(k, (u + 2) % Tile, Shade(bark, 80));
            }
        }
    }
    pen.Dot(3, 9, p.Accent);  // thorns
    pen.Dot(12, 2, Shade(p.Accent, 80));
}

// A pane of thick glass in a metal frame: the frame on the right and bottom joins the neighbours' into a grid,
// two bright streaks cross the pane.
void GlassWall(Pen& pen, const PlacePalette& p) {
    for (int y = 0; y < Tile; ++y) pen.Box(0, y, Tile, 1, Mix(p.Stone, p.Light, 30 + y * 6));
    pen.Box(0, Tile - 2, Tile, 2, p.Dark);
    pen.Box(Tile - 2, 0, 2, Tile, p.Dark);
    pen.Box(0, 0, Tile - 2, 1, p.Light);
    for (int k = 0; k < 9; ++k) {
        pen.Dot(2 + k, 10 - k, Shade(p.Light, 140));
        pen.Dot(5 + k, 12 - k, Shade(p.Light, 115));
    }
    pen.Dot(Tile - 2, Tile - 2, p.Accent);  // a rivet where the frames meet
}

// Rubble: broken stones of every size jammed together, dark gaps and chipped corners, a crack through one.
void RuinWall(Pen& pen, const PlacePalette& p) {
    pen.Box(0, 0, Tile, Tile, p.Dark);
    struct Stone {
        int X, Y, W, H, Shade;
    };
    static constexpr std::array<Stone, 6> stones{{
        {0, 0, 9, 6, 100}, {10, 0, 6, 4, 88}, {10, 5, 6, 6, 108},
        {0, 7, 5, 9, 92},  {6, 7, 3, 4, 80},  {6, 12, 10, 4, 104},
    }};
    for (const Stone& s : stones) {
        const Color c = Shade(p.Stone, s.Shade);
        pen.Box(s.X, s.Y, s.W, s.H, c);
        pen.Box(s.X, s.Y, s.W - 1, 1, p.Light);
        pen.Box(s.X, s.Y + s.H - 1, s.W, 1, Shade(c, 70));
        pen.Dot(s.X + s.W - 1, s.Y, p.Dark);  // the chipped corner
    }
    pen.Line(2, 1, 5, 4, p.Dark);
    pen.Line(12, 7, 14, 9, p.Dark);
    pen.Dot(8, 13, p.Accent);
}

void PaintWall(Pen& pen, const PlacePalette& p, int tileset, bool breakable) {
    switch (tileset) {
        case Mire: MireWall(pen, p); break;
        case Towers: TowerWall(pen, p); break;
        case Thicket: ThicketWall(pen, p); break;
        case Glass: GlassWall(pen, p); break;
        case Ruin: RuinWall(pen, p); break;
        default: BrickWall(pen, p); break;
    }
    if (!breakable) return;
    // A crack across the block, with the world's light glowing in it: the player learns it gives.
    const std::array<std::pair<int, int>, 9> crack{
        {{3, 2}, {4, 4}, {6, 5}, {7, 7}, {7, 9}, {9, 10}, {10, 12}, {12, 13}, {8, 8}}};
    const Color deep = Shade(p.Dark, 60);
    for (const auto& [x, y] : crack) pen.Dot(x, y, deep);
    pen.Line(7, 7, 11, 5, deep);
    pen.Line(4, 4, 2, 6, deep);
    pen.Dot(12, 4, p.Accent);
    pen.Dot(6, 6, p.Accent);
}

// ---- Platforms ----------------------------------------------------------------------------------------------

// A plank; a soft one is a row of slats.
void BrickPlatform(Pen& pen, const PlacePalette& p, bool soft, int top) {
    for (int x = 0; x < Tile; ++x) {
        if (soft && x % 4 == 3) continue;
        pen.Box(x, top, 1, 1, p.Light);
        pen.Box(x, top + 1, 1, 2, p.Stone);
        pen.Box(x, top + 3, 1, 1, p.Dark);
    }
    if (!soft) {
        pen.Box(2, top + 4, 2, 3, p.Dark);
        pen.Box(12, top + 4, 2, 3, p.Dark);
    }
}

// A boardwalk over the mud on posts, moss hanging off it; a soft one is a loose bundle of reeds.
void MirePlatform(Pen& pen, const PlacePalette& p, bool soft, int top) {
    const Color wood = Mix(p.Stone, Color(150, 110, 70), 90);
    if (soft) {
        for (int x = 0; x < Tile; ++x) {
            if (x % 5 == 4) continue;
            pen.Dot(x, top, Shade(p.Accent, 80));
            pen.Dot(x, top + 1, Mix(wood, p.Accent, 60));
            pen.Dot(x, top + 2, Shade(wood, 70));
        }
        pen.Box(6, top, 1, 3, p.Dark);  // the binding
        return;
    }
    pen.Box(0, top, Tile, 1, Shade(wood, 135));
    pen.Box(0, top + 1, Tile, 3, wood);
    pen.Box(0, top + 4, Tile, 1, p.Dark);
    pen.Box(5, top, 1, 4, p.Dark);  // the boards' ends
    pen.Box(11, top, 1, 4, p.Dark);
    pen.Box(1, top + 5, 2, 3, Shade(wood, 70));  // a post
    static constexpr std::array<int, 4> moss{7, 8, 13, 14};
    for (int k = 0; k < 4; ++k) pen.Box(moss[size_t(k)], top + 5, 1, 1 + (k * 3) % 4, p.Accent);
}

// A stone ledge on carved brackets; a soft one is a slender rail the player can drop through.
void TowerPlatform(Pen& pen, const PlacePalette& p, bool soft, int top) {
    if (soft) {
        for (int x = 0; x < Tile; ++x) {
            if (x % 8 == 7) continue;
            pen.Dot(x, top, p.Light);
            pen.Dot(x, top + 1, p.Stone);
        }
        for (int x = 1; x < Tile; x += 4) {  // little balusters hanging under it
            pen.Box(x, top + 2, 2, 3, Shade(p.Stone, 80));
            pen.Dot(x, top + 5, p.Dark);
        }
        return;
    }
    pen.Box(0, top, Tile, 1, Shade(p.Light, 120));
    pen.Box(0, top + 1, Tile, 3, p.Stone);
    pen.Box(0, top + 4, Tile, 1, p.Dark);
    for (int x = 1; x < Tile; x += 3) pen.Dot(x, top + 2, Shade(p.Stone, 70));  // the dentils
    for (int b : {2, 10})  // brackets, stepping in as they go down
        for (int row = 0; row < 3; ++row) pen.Box(b + row, top + 5 + row, 4 - row, 1, row == 0 ? p.Light : p.Dark);
}

// A branch, thick with bark and tufts of leaves; a soft one is a bramble's thin, thorny stem.
void ThicketPlatform(Pen& pen, const PlacePalette& p, bool soft, int top) {
    static constexpr std::array<int, 16> bend{0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 2, 2, 1, 1, 0, 0};
    if (soft) {
        for (int x = 0; x < Tile; ++x) {
            if (x == 6 || x == 13) continue;
            const int y = top + bend[size_t(x)] / 2;
            pen.Box(x, y, 1, 2, x % 2 ? p.Stone : Shade(p.Stone, 80));
            if (x % 4 == 1) pen.Dot(x, y + 2, p.Accent);  // thorns
            if (x % 4 == 3) pen.Dot(x, y - 1, p.Accent);
        }
        pen.Dot(0, top, p.Light);
        return;
    }
    for (int x = 0; x < Tile; ++x) {
        const int y = top + bend[size_t(x)];
        pen.Dot(x, y, p.Light);
        pen.Box(x, y + 1, 1, 3, p.Stone);
        pen.Dot(x, y + 2 + x % 2, Shade(p.Stone, 75));  // bark
        pen.Dot(x, y + 4, p.Dark);
    }
    pen.Box(0, top, 3, 1, p.Light);
    const Color leaf = Mix(p.Light, Color(110, 200, 90), 150);
    for (int tuft : {4, 12}) {
        pen.Dot(tuft, top + 5 + bend[size_t(tuft)], leaf);
        pen.Box(tuft - 1, top + 6 + bend[size_t(tuft)], 3, 1, leaf);
    }
}

// A bar of glass capped in metal; a soft one is a dashed bridge of light.
void GlassPlatform(Pen& pen, const PlacePalette& p, bool soft, int top) {
    if (soft) {
        for (int x = 0; x < Tile; ++x) {
            if (x % 8 >= 6) continue;
            pen.Dot(x, top, Shade(p.Accent, 130));
            pen.Dot(x, top + 1, p.Accent);
            pen.Dot(x, top + 2, Shade(p.Accent, 55));
        }
        return;
    }
    pen.Box(0, top, Tile, 1, Shade(p.Light, 150));
    pen.Box(0, top + 1, Tile, 3, Mix(p.Stone, p.Light, 160));
    pen.Box(0, top + 4, Tile, 1, p.Dark);
    for (int k = 0; k < 3; ++k) pen.Dot(6 + k, top + 3 - k, Shade(p.Light, 170));
    pen.Box(0, top, 2, 6, p.Dark);  // the metal caps
    pen.Box(14, top, 2, 6, p.Dark);
    pen.Dot(0, top, p.Light);
    pen.Dot(14, top, p.Light);
}

// A broken slab with a ragged underside; a soft one is a row of loose stones with gaps between.
void RuinPlatform(Pen& pen, const PlacePalette& p, bool soft, int top) {
    if (soft) {
        static constexpr std::array<std::array<int, 3>, 4> loose{{{0, 3, 3}, {4, 3, 2}, {9, 2, 3}, {12, 3, 2}}};
        for (const auto& [x, w, h] : loose) {
            pen.Box(x, top, w, h, p.Stone);
            pen.Box(x, top, w, 1, p.Light);
            pen.Box(x, top + h - 1, w, 1, p.Dark);
        }
        return;
    }
    static constexpr std::array<int, 16> depth{5, 6, 4, 4, 7, 5, 3, 5, 6, 6, 4, 3, 5, 7, 6, 4};
    for (int x = 0; x < Tile; ++x) {
        const int d = depth[size_t(x)];
        pen.Box(x, top + 1, 1, d - 1, p.Stone);
        pen.Dot(x, top + d, p.Dark);
        if (x != 6 && x != 7) pen.Dot(x, top, p.Light);  // a chip out of the edge
    }
    pen.Dot(6, top, p.Stone);
    pen.Dot(7, top, p.Stone);
    pen.Line(9, top + 1, 11, top + 3, p.Dark);
}

void PaintPlatform(Pen& pen, const PlacePalette& p, int tileset, bool soft, int top) {
    switch (tileset) {
        case Mire: return MirePlatform(pen, p, soft, top);
        case Towers: return TowerPlatform(pen, p, soft, top);
        case Thicket: return ThicketPlatform(pen, p, soft, top);
        case Glass: return GlassPlatform(pen, p, soft, top);
        case Ruin: return RuinPlatform(pen, p, soft, top);
        default: return BrickPlatform(pen, p, soft, top);
    }
}

}  // namespace

void PaintRoomTile(Image& image, const Rectangle& r, const PlacePalette& palette, int tileset, int kind) {
    Pen pen(image, r);
    if (kind < 2)
        PaintWall(pen, palette, tileset, kind == 1);
    else
        PaintPlatform(pen, palette, tileset, kind % 2 == 1, kind >= 4 ? Tile / 2 : 0);
}

}  // namespace qv::tools
