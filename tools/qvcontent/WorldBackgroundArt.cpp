// The pictures behind play in the worlds that have a look of their own: the mire's reeds and dead trees, the bell
// towers' traceried windows and hanging bells, the thicket's trunks and brambles, the halls' panes of glass and the
// ruin's broken columns with fallen stone in front. The game tints each picture down to its world's dark colours,
// so they are painted pale and calm, in greys that keep their shapes under any tint; nothing in them is strong
// enough to compete with the fighters and the bullets.
#include <algorithm>
#include <array>
#include <cstdint>

#include "qvcontent/PlaceArt.h"

namespace qv::tools {

namespace {

constexpr int Mire = 2, Towers = 3, Thicket = 5, Glass = 6;

// FNV-1a: the same scenery on every machine.
uint32_t Hash(uint32_t seed, int n) {
    uint32_t h = 2166136261u ^ seed;
    for (int k = 0; k < 4; ++k) {
        h ^= uint8_t(n >> (8 * k));
        h *= 16777619u;
    }
    return h;
}

int Pick(uint32_t seed, int n, int below) { return int(Hash(seed, n) % uint32_t(below > 0 ? below : 1)); }

Color Grey(int level) { return Color(level, level, level + 8); }

// A soft gradient from `top` to `bottom`, dithered between its steps.
void Ground(Pen& pen, int top, int bottom) {
    const int w = pen.Width(), h = pen.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pen.Dot(x, y, Grey(top + ((bottom - top) * y + ((x + y) % 2) * 6) / h));
}

// ---- The mire ---------------------------------------------------------------------------------------------

// Mist lying in bands, dead trees leaning out of it, moss hanging from above and reeds along the water.
void MireBackground(Pen& pen, uint32_t seed) {
    const int w = pen.Width(), h = pen.Height();
    Ground(pen, 150, 176);
    for (int band = 0; band < 4; ++band) {  // the mist
        const int y0 = 60 + band * 44 + Pick(seed, band, 12);
        for (int y = y0; y < y0 + 10; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % 2 == 0 || (y - y0 > 2 && y - y0 < 8)) pen.Dot(x, y, Grey(166 + (y - y0 < 5 ? y - y0 : 10 - (y - y0)) * 2));
    }
    for (int tree = 0; tree < 4; ++tree) {  // dead trees, leaning, a bare branch or two
        const int x0 = 20 + tree * 84 + Pick(seed, 10 + tree, 30), lean = Pick(seed, 20 + tree, 5) - 2;
        const int top = 40 + Pick(seed, 30 + tree, 60);
        for (int y = top; y < h; ++y) pen.Box(x0 + lean * (h - y) / 40, y, 5, 1, Grey(132));
        for (int branch = 0; branch < 2; ++branch) {
            const int by = top + 16 + branch * 22, dir = branch % 2 ? 1 : -1;
            const int bx = x0 + lean * (h - by) / 40 + (dir > 0 ? 4 : 0);
            pen.Line(bx, by, bx + dir * 18, by - 12, Grey(132));
            pen.Line(bx, by + 1, bx + dir * 18, by - 11, Grey(132));
        }
    }
    for (int strand = 0; strand < 18; ++strand) {  // moss hanging from above
        const int x = Pick(seed, 40 + strand, w), length = 10 + Pick(seed, 60 + strand, 36);
        for (int y = 0; y < length; ++y) pen.Dot(x + (y / 8) % 2, y, Grey(140));
    }
    for (int x = 0; x < w; x += 3) {  // reeds, some with a head
        const int tall = 14 + Pick(seed, 100 + x, 30);
        pen.Box(x, h - tall, 1, tall, Grey(124));
        if (x % 9 == 0) pen.Box(x - 1, h - tall - 5, 3, 6, Grey(112));
    }
    pen.Box(0, h - 8, w, 8, Grey(168));  // still water
    for (int x = 0; x < w; x += 7) pen.Box(x, h - 6 + (x / 7) % 3, 4, 1, Grey(196));
}

// ---- The bell towers --------------------------------------------------------------------------------------

// A tall pointed window: its frame, two lancets under a round eye, light falling through.
void TraceryWindow(Pen& pen, int x, int top, int width, int bottom) {
    const Color frame = Grey(132), glass = Grey(194), bar = Grey(142);
    const int half = width / 2, arch = half + 4;
    pen.Box(x, top + arch, width, bottom - top - arch, frame);
    pen.Disc(2 * x + width, 2 * (top + arch), width, 2 * arch, frame);
    pen.Box(x + 3, top + arch, width - 6, bottom - top - arch - 3, glass);
    pen.Disc(2 * x + width, 2 * (top + arch), width - 6, 2 * arch - 6, glass);
    pen.Box(x + half - 1, top + arch + 6, 3, bottom - top - arch - 3, bar);  // the mullion
    for (int lancet = 0; lancet < 2; ++lancet) {  // the two lancets' heads
        const int lx = x + 3 + lancet * (half - 1);
        pen.Ring(2 * lx + half - 2, 2 * (top + arch + 10), half - 2, 14, 3, bar, true);
    }
    pen.Ring(2 * x + width, 2 * (top + arch - 4), half + 2, half + 2, 3, bar);  // the eye
    pen.Box(x + half - 1, top + arch - 8, 3, 8, bar);
    pen.Box(x + 3, top + arch + 2, width - 6, 2, bar);  // the transom
    for (int y = top + arch + 24; y < bottom - 4; y += 14) pen.Box(x + 3, y, width - 6, 1, bar);
}

// A bell hung from a beam on its rope.
void HangingBell(Pen& pen, int x, int rope, int size) {
    const Color metal = Grey(124);
    pen.Box(x, 0, 1, rope, Grey(138));
    pen.Disc(2 * x + 1, 2 * (rope + size / 2), size, size + 2, metal);
    pen.Box(x - size / 2, rope + size / 2, size + 1, size / 2 + 2, metal);
    pen.Box(x - size / 2 - 2, rope + size, size + 5, 2, Grey(116));
    pen.Disc(2 * x + 1, 2 * (rope + size + 3), 4, 4, Grey(110));
}

void TowerBackground(Pen& pen, uint32_t seed) {
    const int w = pen.Width(), h = pen.Height();
    Ground(pen, 142, 164);
    for (int y = 12; y < h; y += 12)  // the courses of the tower's inner wall
        for (int x = 0; x < w; ++x)
            if ((x + (y / 12) * 17) % 34 != 0) pen.Dot(x, y, Grey(150));
            else pen.Box(x, y - 11, 1, 11, Grey(150));
    const int windows = 3, spacing = w / windows;
    for (int k = 0; k < windows; ++k) {
        const int width = 36 + Pick(seed, k, 3) * 4;
        TraceryWindow(pen, k * spacing + (spacing - width) / 2, 30 + Pick(seed, 5 + k, 16), width, h - 26);
    }
    pen.Box(0, 14, w, 5, Grey(128));  // the bell beam
    pen.Box(0, 14, w, 1, Grey(150));
    for (int k = 0; k < windows - 1; ++k)
        HangingBell(pen, (k + 1) * spacing, 19 + Pick(seed, 9 + k, 20), 14 + Pick(seed, 12 + k, 3) * 2);
    pen.Box(0, h - 20, w, 20, Grey(138));  // the floor's parapet
    for (int x = 4; x < w; x += 16) pen.Box(x, h - 28, 8, 8, Grey(138));
    for (int x = 0; x < w; x += 2) pen.Dot(x, h - 20, Grey(158));
}

// ---- The thicket ------------------------------------------------------------------------------------------

void ThicketBackground(Pen& pen, uint32_t seed) {
    const int w = pen.Width(), h = pen.Height();
    Ground(pen, 136, 160);
    for (int leaf = 0; leaf < 60; ++leaf)  // the canopy far above, in clumps
        pen.Disc(2 * Pick(seed, leaf, w), 2 * Pick(seed, 100 + leaf, 50), 30 + Pick(seed, 200 + leaf, 30), 20,
                 Grey(150 + Pick(seed, 300 + leaf, 3) * 4));
    for (int trunk = 0; trunk < 5; ++trunk) {  // trunks, bark running down them, roots spreading at the foot
        const int width = 14 + Pick(seed, 400 + trunk, 12), x = trunk * 70 + Pick(seed, 410 + trunk, 40);
        const Color bark = Grey(122 + trunk % 2 * 10);
        pen.Box(x, 0, width, h, bark);
        for (int line = 2; line < width - 2; line += 4)
            for (int y = 0; y < h; ++y) pen.Dot(x + line + (y / 10 + line) % 2, y, Shade(bark, 88));
        for (int root = -1; root <= 1; root += 2)
            for (int k = 0; k < 22; ++k)
                pen.Box(x + width / 2 + root * (width / 2 + k), h - 16 + k * 2 / 3, 3, 2, bark);
    }
    for (int tangle = 0; tangle < 6; ++tangle) {  // brambles: looping stems with thorns
        const int cx = Pick(seed, 500 + tangle, w), cy = 70 + Pick(seed, 510 + tangle, h - 110);
        for (int loop = 0; loop < 3; ++loop) {
            const int rx = 14 + loop * 6 + Pick(seed, 520 + tangle * 3 + loop, 8), ry = 8 + loop * 3;
            pen.Ring(2 * (cx + loop * 9), 2 * (cy + loop * 4), 2 * rx, 2 * ry, 2, Grey(112));
            for (int t = 0; t < 6; ++t) pen.Dot(cx + loop * 9 - rx + t * rx / 3, cy + loop * 4 - ry - 1, Grey(104));
        }
    }
    for (int x = 0; x < w; ++x) pen.Box(x, h - 6 - Pick(seed, 600 + x / 5, 5), 1, 10, Grey(118));  // undergrowth
}

// ---- The halls of glass -----------------------------------------------------------------------------------

void GlassBackground(Pen& pen, uint32_t seed) {
    const int w = pen.Width(), h = pen.Height();
    Ground(pen, 160, 180);
    constexpr int Pane = 48;
    const int offset = Pick(seed, 0, Pane);
    for (int px = -Pane + offset; px < w; px += Pane)
        for (int py = 8; py < h; py += Pane) {
            for (int k = 0; k < Pane - 8; ++k) {  // each pane's streaks of reflected light
                pen.Dot(px + 6 + k, py + Pane - 12 - k, Grey(196));
                pen.Dot(px + 14 + k / 2, py + Pane - 12 - k, Grey(188));
            }
            pen.Box(px, py, Pane, 3, Grey(134));  // the frames
            pen.Box(px, py, 3, Pane, Grey(134));
            pen.Box(px + 1, py + 1, 1, 1, Grey(170));  // a rivet
        }
    for (int beam = 0; beam < 2; ++beam) {  // girders across the hall
        const int y = 44 + beam * 120 + Pick(seed, 10 + beam, 10);
        pen.Box(0, y, w, 8, Grey(124));
        pen.Box(0, y, w, 1, Grey(150));
        for (int x = 4; x < w; x += 12) pen.Box(x, y + 3, 2, 2, Grey(150));
    }
    for (int x = 0; x < w; x += 84) pen.Box(x + 40 + Pick(seed, 20 + x, 10), 0, 10, h, Grey(140));  // columns
}

// ---- The ruin ---------------------------------------------------------------------------------------------

// An irregular broken block: a disc and boxes knocked together, its top edge lit.
void Chunk(Pen& pen, int x, int y, int size, uint32_t seed, Color c) {
    pen.Box(x, y + size / 4, size, size - size / 4, c);
    pen.Disc(2 * x + size, 2 * y + size / 2, size, size / 2 + 2, c);
    pen.Box(x + Pick(seed, 1, size / 2 + 1), y + size - 2, size / 3 + 1, 2, Shade(c, 80));
    for (int k = 0; k < size; k += 2) pen.Dot(x + k, y + size / 4 + Pick(seed, k, 2), Shade(c, 125));
    pen.Line(x + size / 3, y + size / 3, x + size / 2, y + size - 2, Shade(c, 75));
}

// Columns broken off at jagged heights under a pale sky, stones hanging in the air.
void RuinBackground(Pen& pen, uint32_t seed) {
    const int w = pen.Width(), h = pen.Height();
    Ground(pen, 138, 172);
    for (int column = 0; column < 6; ++column) {
        const int x = column * 58 + Pick(seed, column, 22), width = 18 + Pick(seed, 10 + column, 8);
        const int top = 50 + Pick(seed, 20 + column, 110);
        pen.Box(x, top, width, h - top, Grey(132));
        pen.Box(x + 2, top, 2, h - top, Grey(146));
        for (int y = top + 20; y < h; y += 20) pen.Box(x, y, width, 1, Grey(120));
        for (int k = 0; k < width; ++k) pen.Box(x + k, top - Pick(seed, 30 + column * 40 + k, 9), 1, 9, Grey(132));
    }
    for (int stone = 0; stone < 7; ++stone)
        Chunk(pen, Pick(seed, 200 + stone, w - 20), 20 + Pick(seed, 210 + stone, 100), 8 + Pick(seed, 220 + stone, 12),
              Hash(seed, stone), Grey(128));
    for (int x = 0; x < w; x += 14)  // rubble heaped along the floor
        Chunk(pen, x - 4 + Pick(seed, 300 + x, 6), h - 14 - Pick(seed, 400 + x, 8), 16, Hash(seed, x), Grey(140));
}

// Fallen stone standing in front of the ruin, at the picture's edges: the rest stays clear.
void RuinOverlay(Pen& pen, uint32_t seed) {
    const int w = pen.Width(), h = pen.Height();
    const Color near(66, 62, 60);
    for (int side = 0; side < 2; ++side) {
        const int base = side == 0 ? 0 : w - 40;
        for (int k = 0; k < 3; ++k)
            Chunk(pen, base + k * 12 - (side == 0 ? 6 : 0), h - 18 - k * 7 + Pick(seed, side * 10 + k, 6), 16 + k * 2,
                  Hash(seed, side * 3 + k), near);
    }
    for (int shard = 0; shard < 3; ++shard)  // shards hanging off the broken ceiling
        for (int y = 0; y < 10 + shard * 3; ++y)
            pen.Box(60 + shard * 97 + Pick(seed, 50 + shard, 20) + y / 3, y, std::max(6 - y / 3, 1), 1, near);
}

}  // namespace

void PaintWorldBackground(Pen& pen, int tileset, int picture, bool overlay) {
    const uint32_t seed = Hash(0x77726cu + uint32_t(tileset), picture);
    switch (tileset) {
        case Mire: return MireBackground(pen, seed);
        case Towers: return TowerBackground(pen, seed);
        case Thicket: return ThicketBackground(pen, seed);
        case Glass: return GlassBackground(pen, seed);
        default: return overlay ? RuinOverlay(pen, seed) : RuinBackground(pen, seed);
    }
}

}  // namespace qv::tools
