// The door texture's pictures (doors and their lights, boss doors with locks and runes, altars, blood, the
// sink, the boss portal) and the backgrounds (quiet pictures behind play, and the traps of the death screen).
// Every world shares the door texture; the tilesets' pictures are in TilesetArt.cpp.
#include <algorithm>
#include <cstdint>
#include <string>

#include "gfx/WorldAtlas.h"
#include "qvcontent/ArtBook.h"
#include "qvcontent/KillerFrame.h"
#include "qvcontent/PlaceArt.h"

namespace qv::tools {

namespace {

constexpr Color Ink(20, 14, 30), White(255, 255, 255), Red(201, 48, 56), Green(60, 200, 90);
const std::string Doors = "Doors/door_0:";
constexpr int DoubleBackgroundTileset = 7;
constexpr int RuneRowX = 784;  // where the boss doors' runes start on the door texture

int Frame(const PlaceholderSprite& s) { return std::max(s.Frame, 0); }

// FNV-1a: the same scenery on every machine.
uint32_t Hash(uint32_t seed, int n) {
    uint32_t h = 2166136261u ^ seed;
    for (int k = 0; k < 4; ++k) {
        h ^= uint8_t(n >> (8 * k));
        h *= 16777619u;
    }
    return h;
}

// ---- Ordinary doors -------------------------------------------------------------------------------------

// How far a door's gate is shut, 0..12, by its animation: it slides into its frame while opening and back
// out while closing; the blinking frames are shut (their lights are drawn over them).
int Shut(const std::string& state, int frame) {
    if (state == "OPEN") return 0;
    if (state == "OPENING") return std::max(0, 12 - 12 * (frame + 1) / 10);
    return frame < 6 ? 12 * (frame + 1) / 6 : 12;
}

// An upright door is 16×48 (west, east), a lying one 48×16 (north, south): caps at both ends and a barred
// gate between them that slides into the far cap.
void PaintDoor(Pen& pen, const PlacePalette& p, int shut) {
    const bool upright = pen.Height() > pen.Width();
    const int length = upright ? pen.Height() : pen.Width();
    auto box = [&](int along, int across, int len, int wid, Color c) {
        if (upright)
            pen.Box(across, along, wid, len, c);
        else
            pen.Box(along, across, len, wid, c);
    };
    const int gate = (length - 8) * shut / 12;
    for (int bar = 0; bar < 3; ++bar) {
        box(4, 3 + bar * 4, gate, 2, p.Light);
        box(4, 5 + bar * 4, gate, 1, p.Stone);
    }
    if (gate > 0) box(4 + gate - 2, 2, 2, 12, p.Accent);  // the gate's leading edge
    box(0, 1, 4, 14, p.Stone);
    box(0, 1, 1, 14, p.Light);
    box(length - 4, 1, 4, 14, p.Stone);
    box(length - 1, 1, 1, 14, p.Dark);
    pen.Outline(Ink);
}

// A chevron pointing east (west-east doors) or south (north-south), that steps forward as it plays.
void PaintArrow(Pen& pen, bool eastward, int frame) {
    const int tip = 8 + frame % 5 - 2;
    for (int k = 0; k < 5; ++k)
        for (int t = 0; t < 2; ++t) {
            const int along = tip - 4 + k + t, top = 3 + k, bottom = 12 - k;
            const Color c = t == 1 ? White : Color(190, 200, 214);  // lit on its leading edge
            if (eastward) {
                pen.Dot(along, top, c);
                pen.Dot(along, bottom, c);
            } else {
                pen.Dot(top, along, c);
                pen.Dot(bottom, along, c);
            }
        }
    pen.Outline(Ink);
}

// ---- Boss doors -----------------------------------------------------------------------------------------

// Lock frames along the row: 0 no lock, 1-2 its hit, 3 locked, 4-12 locked and hit, 13-20 unlocking,
// 21 unlocked, 22-23 its hit, 22-26 opening (the seal slides off).
void PaintSeal(Pen& pen, const PlacePalette& p, int k) {
    const int w = pen.Width(), h = pen.Height();
    int shake = 0, inset = 0;
    Color glow = Shade(p.Stone, 70);
    if (k == 1 || k == 2)
        glow = White;
    else if (k == 3)
        glow = Red;
    else if (k >= 4 && k <= 12)
        glow = Mix(White, Red, 256 * (k - 4) / 8), shake = k % 2 == 0 ? 1 : -1;
    else if (k >= 13 && k <= 20)
        glow = Mix(Red, Green, 256 * (k - 13) / 7);
    else if (k >= 21)
        glow = Green;
    if (k >= 22) inset = (k - 21) * std::min(w, h) / 12;
    const int cx2 = w + 2 * shake, cy2 = h;
    const int rx2 = std::max(w - 8 - 2 * inset, 4), ry2 = std::max(h - 8 - 2 * inset, 4);
    pen.Disc(cx2, cy2, rx2, ry2, p.Stone);
    pen.Ring(cx2, cy2, rx2, ry2, 4, p.Light);
    if (k != 0) {
        pen.Disc(cx2, cy2, rx2 / 2, ry2 / 2, glow);
        pen.Box(cx2 / 2 - 1, cy2 / 2 - 1, 2, std::max(ry2 / 3, 2), Shade(glow, 60));  // the keyhole
        if (k >= 13 && k <= 20)
            pen.Line(cx2 / 2 - rx2 / 4, cy2 / 2 - ry2 / 4, cx2 / 2 + rx2 / 4, cy2 / 2 + ry2 / 4, Ink);
    }
    pen.Outline(Ink);
}

// Leaf frames: 0 shut, 1-2 hit, 1-21 sliding open (21 fully), 22 one chain across it, 23 two.
void PaintLeaf(Pen& pen, const PlacePalette& p, int k) {
    const bool lying = pen.Width() > pen.Height();
    const int length = lying ? pen.Width() : pen.Height(), across = lying ? pen.Height() : pen.Width();
    auto box = [&](int along, int side, int len, int wid, Color c) {
        if (lying)
            pen.Box(along, side, len, wid, c);
        else
            pen.Box(side, along, wid, len, c);
    };
    if (k >= 22) {  // the chains over a shut leaf, one per lock still holding
        for (int chain = 0; chain < k - 21; ++chain) {
            const int side = across / 3 + chain * across / 3 - 1;
            for (int link = 0; link < length; link += 4) box(link, side, 3, 3, link % 8 == 0 ? p.Light : p.Dark);
            box(length / 2 - 4, side - 3, 8, 9, Red);
        }
        pen.Outline(Ink);
        return;
    }
    const int open = k == 0 ? 0 : std::min(k, 21);
    const int half = length / 2 - (length / 2 - 2) * open / 21;
    const Color face = k == 1 || k == 2 ? White : p.Stone;
    for (int part = 0; part < 2; ++part) {
        const int start = part == 0 ? 0 : length - half;
        box(start, 1, half, across - 2, face);
        box(start, 1, half, 2, p.Light);
        for (int rib = 4; rib < half; rib += 6)
            box(part == 0 ? start + rib : length - 1 - rib, 3, 1, across - 6, p.Dark);
    }
    pen.Outline(Ink);
}

// The stone arch around a boss door.
void PaintBossArch(Pen& pen, const PlacePalette& p) {
    const int w = pen.Width(), h = pen.Height();
    pen.Box(0, 0, w, h, Shade(p.Stone, 80));
    pen.Box(8, 8, w - 16, h - 16, Shade(p.Dark, 70));
    pen.Frame(0, 0, w, h, p.Dark);
    pen.Frame(4, 4, w - 8, h - 8, p.Light);
    for (int x = 12; x < w - 12; x += 16) pen.Box(x, 1, 2, 3, p.Accent);
    for (int y = 12; y < h - 12; y += 16) pen.Box(1, y, 3, 2, p.Accent);
}

// Fifteen runes that light in turn down the door's side.
void PaintRune(Pen& pen, const PlacePalette& p, int k) {
    const Color lit = Mix(p.Accent, White, 64 * (k % 3));
    const int w = pen.Width(), h = pen.Height();
    pen.Box(1, 1, w - 2, h - 2, Shade(p.Stone, 70));
    const uint32_t shape = Hash(0x52554e45u, k);
    for (int s = 0; s < 4; ++s) {
        const bool horizontal = (shape >> s) & 1;
        const int x = 3 + int((shape >> (4 + 3 * s)) % uint32_t(std::max(w - 8, 1)));
        const int y = 3 + int((shape >> (16 + 3 * s)) % uint32_t(std::max(h - 8, 1)));
        pen.Box(x, y, horizontal ? 5 : 1, horizontal ? 1 : 5, lit);
    }
    pen.Outline(Ink);
}

void PaintBossPart(Pen& pen, const PlacePalette& p, const std::string& part, int k) {
    if (part == "BG")
        PaintBossArch(pen, p);
    else if (part == "LEAF")
        PaintLeaf(pen, p, k);
    else if (part == "RUNE")
        PaintRune(pen, p, k);
    else
        PaintSeal(pen, p, k);
}

// ---- Altars, blood, sink ---------------------------------------------------------------------------------

// The altar's crystal: breathing while idle, flaring while it gives, dimming after; spent, it is dark.
void PaintAltar(Pen& pen, const PlacePalette& p, const std::string& state, int frame, bool mini) {
    const int w = pen.Width(), h = pen.Height();
    int light = 128;
    if (state == "IDLE")
        light = 150 + 24 * (frame % 5 < 3 ? frame % 5 : 5 - frame % 5);
    else if (state == "ACTIVATING")
        light = 150 + 14 * frame;
    else if (state == "ACTIVE")
        light = 256;
    else if (state == "DEACTIVATING")
        light = 256 - 40 * (frame + 1);
    else
        light = 0;
    const Color crystal = Mix(Shade(p.Stone, 60), Color(120, 220, 255), std::clamp(light, 0, 256));
    if (mini) {
        pen.Box(6, h - 10, w - 12, 10, p.Stone);
        pen.Box(6, h - 10, w - 12, 2, p.Light);
        pen.Box(w / 2 - 8, h - 18, 16, 8, crystal);
        pen.Box(w / 2 - 4, h - 22, 8, 4, crystal);
        pen.Outline(Ink);
        return;
    }
    pen.Box(8, h - 14, w - 16, 14, p.Stone);
    pen.Box(8, h - 14, w - 16, 2, p.Light);
    pen.Box(18, h - 54, w - 36, 40, Shade(p.Stone, 90));
    pen.Box(18, h - 54, 3, 40, p.Light);
    pen.Box(14, h - 58, w - 28, 4, p.Light);
    if (light > 200) pen.Disc(w, 2 * (h - 76), 40, 44, Color(70, 120, 160));
    pen.Disc(w, 2 * (h - 74), 18, 30, crystal);
    pen.Disc(w - 4, 2 * (h - 80), 6, 8, Mix(crystal, White, light / 2));
    pen.Outline(Ink);
}

// Blood pooled beside the altar, rising over the player in a column, and spreading wide as it drains away:
// each a mound, highest in the middle, with a bright rim that ripples.
void PaintBlood(Pen& pen, const PlacePalette& blood, const std::string& state, int frame) {
    const int w = pen.Width(), h = pen.Height();
    int height = 5 + frame % 3, half = w / 3;
    if (state == "ACTIVATING")
        height = 8 + (h - 12) * frame / 14, half = w / 4 + w / 4 * frame / 14;
    else if (state == "DEACTIVATING")
        height = std::max(h / 3 - (h / 3) * frame / 11, 2), half = w / 3 + (w / 2 - w / 3) * frame / 10;
    const int cx = w / 2;
    for (int x = std::max(cx - half, 0); x < std::min(cx + half, w); ++x) {
        const int d = x - cx;
        const int column = height - height * d * d / std::max(half * half, 1);
        if (column <= 0) continue;
        const int top = h - column;
        pen.Box(x, top, 1, column, blood.Stone);
        pen.Dot(x, top + ((x + frame) / 4) % 2, blood.Light);
        if (Hash(0x424c4fu, x * 31 + frame) % 7 == 0)
            pen.Dot(x, h - 1 - int(Hash(7, x + frame) % uint32_t(column)), blood.Dark);
    }
    if (state == "IDLE") pen.Disc(2 * (cx + (frame % 4) - 2), 2 * (h - height - 3), 3, 3, blood.Light);
    pen.Outline(Ink);
}

void PaintSink(Pen& pen, const PlacePalette& p) {
    const int w = pen.Width(), h = pen.Height();
    pen.Box(0, h - 36, w, 36, p.Stone);
    pen.Box(0, h - 36, w, 3, p.Light);
    pen.Box(12, h - 30, w - 24, 20, Shade(p.Dark, 80));
    pen.Box(4, h - 60, 16, 24, Shade(p.Stone, 90));
    pen.Box(w - 20, h - 60, 16, 24, Shade(p.Stone, 90));
    pen.Box(4, h - 60, 16, 2, p.Light);
    pen.Box(w - 20, h - 60, 16, 2, p.Light);
    pen.Box(w / 2 - 10, h - 8, 20, 4, p.Accent);
    pen.Outline(Ink);
}

// A vial of blood that bubbles; the game raises it as the sink fills.
void PaintMeter(Pen& pen, const PlacePalette& blood, int frame) {
    const int w = pen.Width(), h = pen.Height();
    pen.Box(1, 2, w - 2, h - 2, blood.Stone);
    pen.Box(1, 2, w - 2, 1, blood.Light);
    for (int b = 0; b < 3; ++b)
        pen.Dot(3 + (b * 4 + frame) % (w - 5), h - 3 - (frame * 4 + b * 9) % (h - 5), blood.Light);
    pen.Outline(Ink);
}

void PaintSinkWater(Pen& pen, const PlacePalette& blood, int frame) {
    const int w = pen.Width(), h = pen.Height();
    for (int x = 0; x < w; ++x) {
        const int phase = (x + frame * 2) % 16;
        const int crest = phase < 8 ? phase / 3 : (15 - phase) / 3;
        pen.Box(x, h - 10 + crest, 1, 10 - crest, Shade(blood.Stone, 90));
        pen.Dot(x, h - 10 + crest, blood.Light);
    }
    pen.Disc(2 * ((frame * 7) % w), 2 * (h - 12), 4, 4, Shade(blood.Light, 120));
}

// ---- The boss portal -------------------------------------------------------------------------------------

// A standing ring that swirls; appearing, it grows from a seed of light.
void PaintPortal(Pen& pen, const PlacePalette& p, int frame, int frames, bool appearing) {
    const int w = pen.Width(), h = pen.Height();
    const int grow = appearing ? 256 * (frame + 1) / std::max(frames, 1) : 256;
    const int rx2 = std::max(4, (w - 12) * grow / 256), ry2 = std::max(6, (h - 16) * grow / 256);
    pen.Disc(w, h, rx2, ry2, Shade(p.Dark, 130));
    pen.Disc(w, h, rx2 * 3 / 4, ry2 * 3 / 4, p.Stone);
    pen.Ring(w, h, rx2, ry2, 6, p.Accent);
    pen.Ring(w, h, rx2 - 6, ry2 - 6, 2, p.Light);
    // Sparks that turn around the ring: a twelve-step circle, moved on by the frame.
    static constexpr std::array<std::pair<int, int>, 12> circle{{{0, -100},
                                                                 {50, -87},
                                                                 {87, -50},
                                                                 {100, 0},
                                                                 {87, 50},
                                                                 {50, 87},
                                                                 {0, 100},
                                                                 {-50, 87},
                                                                 {-87, 50},
                                                                 {-100, 0},
                                                                 {-87, -50},
                                                                 {-50, -87}}};
    for (int s = 0; s < 3; ++s) {
        const auto& [cx, cy] = circle[size_t((frame + 4 * s) % 12)];
        pen.Box(w / 2 + cx * rx2 / 2 / 140 - 1, h / 2 + cy * ry2 / 2 / 140 - 1, 3, 3, White);
    }
    pen.Outline(Ink);
}

// ---- Backgrounds -----------------------------------------------------------------------------------------

// The game tints each picture down to its world's dark colours, so these are pale and calm: far arches and
// pillars, a floor of rubble, a few stars of light; nothing strong enough to compete with the play.
void PaintBackground(Pen& pen, int picture, bool tutorial) {
    const uint32_t seed = Hash(tutorial ? 0x7475u : 0x6267u, picture);
    const Color far(172, 170, 182), near(196, 194, 206), star(230, 230, 238);
    const int w = pen.Width(), h = pen.Height();
    // Darker above, lighter below, in soft steps dithered into each other.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int level = 140 + (y * 24 + ((x + y) % 2) * 6) / h;
            pen.Dot(x, y, Color(level, level, level + 10));
        }
    const int arches = 3 + int(seed % 3);
    for (int a = 0; a < arches; ++a) {
        const int width = 24 + int(Hash(seed, a + 3) % 40);
        const int x = int(Hash(seed, a) % uint32_t(w - width - 6)), top = 50 + int(Hash(seed, a + 9) % 80);
        pen.Box(x, top, 6, h - top, far);
        pen.Box(x + width, top, 6, h - top, far);
        pen.Ring(2 * x + width + 6, 2 * top, width + 6, 2 * (width / 2 + 3), 12, far, true);
        for (int y = top + 8; y < h; y += 12) {
            pen.Box(x, y, 6, 1, Color(160, 158, 170));
            pen.Box(x + width, y + 6, 6, 1, Color(160, 158, 170));
        }
    }
    for (int x = 0; x < w; ++x) {
        const int rise = 10 + int(Hash(seed, x / 12) % 12);
        pen.Box(x, h - rise, 1, rise, near);
    }
    for (int s = 0; s < 14; ++s)
        pen.Dot(int(Hash(seed, 100 + s) % uint32_t(w)), int(Hash(seed, 200 + s) % uint32_t(h / 2)), star);
}

// The hub: picture 0 is the main room, calm stone; the others are the roots room under the water, roots hanging
// from above and shafts of light that drift across as the pictures play (6 onward, one cycle).
void PaintHubBackground(Pen& pen, int picture) {
    const int w = pen.Width(), h = pen.Height();
    if (picture == 0) return PaintBackground(pen, 0, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int level = 150 + (y * 30 + ((x + y) % 2) * 6) / h;
            pen.Dot(x, y, Color(level - 10, level, level + 14));
        }
    const int step = (picture - 6 + 41) % 41;
    for (int shaft = 0; shaft < 4; ++shaft) {
        const int x0 = (shaft * 97 + step * 4) % (w + 60) - 60;
        for (int y = 0; y < h; ++y) pen.Box(x0 + y / 4, y, 14, 1, Color(178, 190, 204));
    }
    for (int root = 0; root < 7; ++root) {
        const int x = 20 + root * 47, length = 60 + int(Hash(0x726f6fu, root) % 90);
        for (int y = 0; y < length; ++y) {
            const int sway = ((y + step * 2 + root * 5) / 12) % 3 - 1;
            pen.Box(x + sway * (y / 30), y, 3 - y * 2 / length, 1, Color(196, 200, 206));
        }
    }
}

// The death screen's traps, each the length of its animation, each within its pen: the part of the frame that
// shows inside the killer's frame. Every shape keeps a pixel clear of the pen's edges for its ink rim.
void PaintGameoverSpikes(Pen& pen, int frame) {  // a bed of spikes that stabs up and sinks
    const int w = pen.Width(), h = pen.Height();
    // Up in six frames, then down a little every frame through the rest of the loop.
    const int bed = h - 9, tallest = h - 12, rising = 6;
    const int sinking = GameoverTrapAnimations[size_t(GameoverTrapType::W1Spikes)].FrameCount - rising;
    const int up = frame < rising ? tallest * (frame + 1) / rising
                                  : std::max(tallest - (frame - rising + 1) * (tallest - 2) / sinking, 2);
    pen.Box(1, bed, w - 2, 8, Color(90, 84, 104));
    const int count = std::max((w - 2) / 10, 1);
    for (int s = 0; s < count; ++s) {
        const int centre = 1 + (2 * s + 1) * (w - 2) / (2 * count);
        for (int row = 0; row < up; ++row) {
            const int half = row * 4 / std::max(up, 1);
            pen.Box(centre - half, bed - up + row, 2 * half + 1, 1, Color(214, 218, 230));
        }
    }
    pen.Outline(Ink);
}

void PaintGameoverJet(Pen& pen, int frame) {  // a jet of gas from a nozzle at the bottom
    const int w = pen.Width(), h = pen.Height();
    // The jet's frames stand left of the killer frame's middle: the nozzle leans toward it.
    const int cx = w / 2 + 3, nozzleTop = h - 11;
    pen.Box(cx - 6, nozzleTop, 12, 10, Color(110, 116, 130));
    const int reach = (nozzleTop - 2) * std::min(frame + 1, 8) / 8;
    const int widest = std::min(cx, w - cx) - 2;
    for (int y = 1; y <= reach; ++y) {
        const int half = std::min(2 + y / 6 + int(Hash(11, y + frame) % 2), widest);
        pen.Box(cx - half, nozzleTop - y, 2 * half, 1,
                Mix(Color(150, 240, 100), Color(90, 170, 70), (y * 256) / std::max(reach, 1)));
    }
    pen.Outline(Ink);
}

void PaintGameoverCloud(Pen& pen, int frame) {  // a cloud that billows up from the floor
    const int w = pen.Width(), h = pen.Height();
    const int size = std::min(frame + 2, 12);
    const int widest = 12 * w / 96 + 1;
    for (int puff = 0; puff < 5; ++puff) {
        const int rx = std::max(size * w / 96 + 1, 2), ry = std::max(size * (h - 4) / 24 - (puff % 2) * 2, 2);
        const int cx = widest + 1 + puff * (w - 2 * (widest + 1)) / 4;
        pen.Disc(2 * cx, 2 * (h - 2 - ry), 2 * rx, 2 * ry, puff % 2 ? Color(120, 210, 90) : Color(160, 236, 120));
    }
    pen.Outline(Ink);
}

void PaintGameoverCrusher(Pen& pen, int frame) {  // a weight that falls and lands
    const int drop = std::min(frame, 5) * 2;
    pen.Box(2, drop, 12, 6, Color(120, 124, 140));
    pen.Box(2, drop, 12, 1, Color(180, 184, 200));
    pen.Box(7, 0, 2, drop, Color(80, 80, 96));
    if (frame >= 5) pen.Box(1, 14, 14, 2, Color(230, 230, 230));
    pen.Outline(Ink);
}

using PenPainter = std::function<void(Pen&, const PlaceholderSprite&)>;

void AddPen(ArtBook& book, const std::string& key, PenPainter paint) {
    book.Add(key, [paint = std::move(paint)](Image& image, const PlaceholderSprite& s) {
        Pen pen(image, s.Bounds);
        paint(pen, s);
    });
}

void AddDoorArt(ArtBook& book, const PlacePalettes& palettes) {
    const PlacePalette d = palettes.Doors;
    for (const char* side : {"W", "E", "N", "S"})
        for (const char* state : {"OPENING", "CLOSING", "OPEN"}) {
            const std::string st = state;
            AddPen(book, Doors + side + " " + st,
                   [d, st](Pen& pen, const PlaceholderSprite& s) { PaintDoor(pen, d, Shut(st, Frame(s))); });
        }
    AddPen(book, Doors + "ARROW NS", [](Pen& pen, const PlaceholderSprite& s) { PaintArrow(pen, false, Frame(s)); });
    AddPen(book, Doors + "ARROW WE", [](Pen& pen, const PlaceholderSprite& s) { PaintArrow(pen, true, Frame(s)); });
    for (const char* side : {"BOSS NS ", "BOSS W ", "BOSS E "})
        for (const char* part : {"BG", "TOP", "LEFT", "RIGHT", "LEAF", "RUNE"}) {
            const std::string pt = part;
            // A part's frames run along its row from the sheet's left edge (the runes' from theirs), whatever
            // state first named them.
            const int rowStart = pt == "RUNE" ? RuneRowX : 0;
            AddPen(book, Doors + side + pt, [d, pt, rowStart](Pen& pen, const PlaceholderSprite& s) {
                PaintBossPart(pen, d, pt, s.Bounds.Width > 0 ? std::max(s.Bounds.X - rowStart, 0) / s.Bounds.Width : 0);
            });
        }
}

void AddFixtureArt(ArtBook& book, const PlacePalettes& palettes) {
    const PlacePalette d = palettes.Doors, blood = palettes.Blood;
    for (const char* state : {"IDLE", "ACTIVATING", "ACTIVE", "DEACTIVATING", "SPENT"}) {
        const std::string st = state;
        AddPen(book, Doors + "ALTAR " + st,
               [d, st](Pen& pen, const PlaceholderSprite& s) { PaintAltar(pen, d, st, Frame(s), false); });
        AddPen(book, Doors + "MINI ALTAR " + st,
               [d, st](Pen& pen, const PlaceholderSprite& s) { PaintAltar(pen, d, st, Frame(s), true); });
        AddPen(book, Doors + "BLOOD " + st,
               [blood, st](Pen& pen, const PlaceholderSprite& s) { PaintBlood(pen, blood, st, Frame(s)); });
    }
    AddPen(book, Doors + "SINK", [d](Pen& pen, const PlaceholderSprite&) { PaintSink(pen, d); });
    AddPen(book, Doors + "METER", [blood](Pen& pen, const PlaceholderSprite& s) { PaintMeter(pen, blood, Frame(s)); });
    AddPen(book, Doors + "WATER",
           [blood](Pen& pen, const PlaceholderSprite& s) { PaintSinkWater(pen, blood, Frame(s)); });
    const WorldAtlas atlas;
    const int appearing = int(atlas.BossPortalFrames()[size_t(BossPortalState::Appearing)].size());
    const int idle = int(atlas.BossPortalFrames()[size_t(BossPortalState::Idle)].size());
    for (bool postGame : {false, true}) {
        const PlacePalette p = postGame ? palettes.PostGamePortal : palettes.Portal;
        const std::string prefix = Doors + (postGame ? "POST GAME " : "");
        AddPen(book, prefix + "PORTAL",
               [p, idle](Pen& pen, const PlaceholderSprite& s) { PaintPortal(pen, p, Frame(s), idle, false); });
        AddPen(book, prefix + "PORTAL APPEARING", [p, appearing](Pen& pen, const PlaceholderSprite& s) {
            PaintPortal(pen, p, Frame(s), appearing, true);
        });
    }
}

void AddBackgroundArt(ArtBook& book) {
    for (const char* asset : {"Backgrounds/background_0:", "Backgrounds/background_4:"}) {
        const bool tutorial = std::string(asset).find('4') != std::string::npos;
        AddPen(book, std::string(asset) + "BACKGROUND",
               [tutorial](Pen& pen, const PlaceholderSprite& s) { PaintBackground(pen, Frame(s), tutorial); });
    }
    AddPen(book, "Backgrounds/background_1:BACKGROUND",
           [](Pen& pen, const PlaceholderSprite& s) { PaintHubBackground(pen, Frame(s)); });
    // The other worlds each have their own scenery. The ruin's texture keeps its pictures' rows apart, each row
    // of pictures followed by the row of the layers drawn over them.
    for (int tileset : {2, 3, 5, 6, 7}) {
        const bool layered = tileset == DoubleBackgroundTileset;
        AddPen(book, "Backgrounds/background_" + std::to_string(tileset) + ":BACKGROUND",
               [tileset, layered](Pen& pen, const PlaceholderSprite& s) {
                   if (!layered) return PaintWorldBackground(pen, tileset, Frame(s), false);
                   // Pictures are numbered along the grid's rows, so a row holds (frame - column) / row.
                   const int row = s.Bounds.Y / std::max(s.Bounds.Height, 1);
                   const int column = s.Bounds.X / std::max(s.Bounds.Width, 1);
                   const int columns = row > 0 ? std::max((Frame(s) - column) / row, 1) : 1;
                   const int picture = (row / 2) * columns + column;
                   PaintWorldBackground(pen, tileset, picture, row % 2 == 1);
               });
    }
    // Every world's texture holds the death screen's traps, each painted only where it shows inside the
    // killer's frame.
    using TrapPainter = void (*)(Pen&, int);
    constexpr std::pair<GameoverTrapType, TrapPainter> traps[] = {
        {GameoverTrapType::W1Spikes, PaintGameoverSpikes},
        {GameoverTrapType::W3ToxicJet, PaintGameoverJet},
        {GameoverTrapType::W3ToxicCloud, PaintGameoverCloud},
        {GameoverTrapType::W6Block, PaintGameoverCrusher},
    };
    for (int tileset = 0; tileset < 8; ++tileset) {
        const std::string at = "Backgrounds/background_" + std::to_string(tileset) + ":";
        for (const auto& trap : traps)
            book.Add(at + TrapNames[size_t(trap.first)], [trap](Image& image, const PlaceholderSprite& s) {
                const auto& [kind, paint] = trap;
                const Rectangle area = TrapPictureArea(kind);
                Pen pen(image, {s.Bounds.X + area.X, s.Bounds.Y + area.Y, area.Width, area.Height});
                paint(pen, Frame(s));
            });
    }
}

}  // namespace

void AddPlaceArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    if (!HasPlaceSources(contentRoot)) return;
    const PlacePalettes palettes = LoadPlacePalettes(contentRoot);
    AddDoorArt(book, palettes);
    AddFixtureArt(book, palettes);
    AddBackgroundArt(book);
    AddTilesetArt(book, contentRoot);
}

}  // namespace qv::tools
