#include "qvcontent/SkillTreeArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/StringKeys.h"
#include "gfx/WorldAtlas.h"
#include "qvcontent/InterfacePaint.h"
#include "ui/SkillTreeAtlas.h"

namespace qv::tools {

namespace {

using A = SkillTreeAtlas;

constexpr Color Ink(31, 24, 51), Orange(255, 173, 59), Purple(70, 39, 92), Red(201, 48, 56), White(255, 255, 255);
constexpr Color Grey(120, 110, 140), Bark(133, 84, 56);

void Ring(Image& image, const Rectangle& r, int inset, int thickness, Color c) {
    for (int k = 0; k < thickness; ++k)
        image.Outline({r.X + inset + k, r.Y + inset + k, r.Width - 2 * (inset + k), r.Height - 2 * (inset + k)}, c);
}

// Each skill's own mark, seeded by its name, on a plate lit by the icon's look; no words on it.
void PaintMark(Image& image, const Rectangle& plate, int bit, Color lit) {
    using namespace interface_art;
    RoundBox(image, plate, Darker(lit, 60), lit, 2);
    const Rectangle mark(plate.X + 2, plate.Y + 2, plate.Width - 4, plate.Height - 4);
    SeededIcon(image, mark, SkillsStringNames[size_t(2 * bit)], {lit, Lighter(lit, 60), Darker(lit, 40)});
}

// Wood in its outline and three tones: the bare bark of a branch still dark, the sap-lit wood of one reached.
struct Wood {
    Color Outline, Shade, Main, Light, Leaf, LeafLight;
};
constexpr Wood DarkWood{Ink, Color(74, 44, 38), Bark, Color(170, 118, 80), Color(38, 92, 74), Color(58, 128, 94)};
constexpr Wood LitWood{Ink, Color(214, 122, 46), Orange, Color(255, 225, 74), Color(120, 190, 60), Color(196, 240, 110)};

Color Faded(Color c, int alpha) { return Color(c.R, c.G, c.B, uint8_t(alpha)); }

// Distance of a pixel's centre from the middle of its square cell, in tenths of a pixel.
int TenthsFromMiddle(const Rectangle& r, int x, int y) {
    const double dx = (x - r.X) + 0.5 - r.Width / 2.0, dy = (y - r.Y) + 0.5 - r.Height / 2.0;
    return int(std::sqrt(dx * dx + dy * dy) * 10);
}

// A node's round hollow in the wood; the rim and the icon lie over it, the price over its foot.
void PaintNodeBase(Image& image, const Rectangle& r) {
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const int d = TenthsFromMiddle(r, x, y);
            if (d >= 130) continue;
            const bool lower = y - r.Y > r.Height / 2 + 4;
            const bool upper = y - r.Y < r.Height / 2 - 4;
            image.Set(x, y, d >= 115 && lower ? Color(52, 26, 62) : d >= 115 && upper ? Color(98, 62, 122) : Purple);
        }
}

// The ring round a node: bare wood for one not yet bought, a glowing gold ring with a halo for one bought.
void PaintRim(Image& image, const Rectangle& r, bool bought) {
    const Wood& w = bought ? LitWood : DarkWood;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const int d = TenthsFromMiddle(r, x, y);
            const bool top = y - r.Y < r.Height / 2;
            if (d >= 125 && d < 135) image.Set(x, y, top ? w.Light : w.Main);
            else if (d >= 135 && d < 145) image.Set(x, y, top ? w.Main : w.Shade);
            else if (d >= 145 && d < 155) image.Set(x, y, w.Outline);
            else if (bought && d >= 155 && d < 175) image.Set(x, y, Faded(Orange, d < 165 ? 150 : 70));
        }
    if (bought)  // glints on the gold
        for (Point g : {Point(9, 7), Point(24, 9), Point(7, 22)}) image.Set(r.X + g.X, r.Y + g.Y, White);
}

// The padlock of a node that cannot be bought yet: o outline, s steel, l its light, d its shade, k the keyhole.
constexpr std::array<const char*, 14> PadlockRows{
    "...oooooo...", "..oslllllo..", ".osoooooolo.", ".oso....olo.", ".oso....olo.", ".oso....olo.",
    "oooooooooooo", "ollllllllllo", "osssskksssso", "osssskksssso", "osssssssssso", "oddddddddddo",
    "oddddddddddo", "oooooooooooo",
};

void PaintPadlock(Image& image, const Rectangle& r, Color flash) {
    const int w = int(std::string_view(PadlockRows[0]).size()), h = int(PadlockRows.size());
    const int left = r.X + (r.Width - w) / 2, top = r.Y + (r.Height - h) / 2 - 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c;
            switch (PadlockRows[size_t(y)][x]) {
                case 'o': c = Ink; break;
                case 's': c = Color(150, 144, 170); break;
                case 'l': c = Color(210, 206, 226); break;
                case 'd': c = Color(96, 88, 120); break;
                case 'k': c = Color(52, 26, 62); break;
                default: continue;
            }
            image.Set(left + x, top + y, flash.A != 0 && c != Ink ? flash : c);
        }
}

// A node's icon straight on its hollow: the skill's own mark in pale lilac while it can be bought, in gold once
// bought and switched on, all white in the flash of a purchase.
void PaintIcon(Image& image, const Rectangle& r, int bit, int variant) {
    if (bit == A::PadlockBit) {
        PaintPadlock(image, r, variant == 2 ? White : Color());
        return;
    }
    using interface_art::Palette;
    constexpr std::array<Palette, 3> looks{{
        {Color(168, 152, 204), Color(222, 212, 244), Color(110, 90, 150)},
        {Orange, Color(255, 225, 74), Color(214, 122, 46)},
        {White, White, Color(255, 240, 200)},
    }};
    const Rectangle mark(r.X + 8, r.Y + 7, r.Width - 16, r.Height - 16);
    interface_art::SeededIcon(image, mark, SkillsStringNames[size_t(2 * bit)], looks[size_t(variant)]);
}

// Lines overlap the next line up by this much; the trunk's piece in each line stops short of it, so that the
// line drawn later never cuts the joint of the one below with an outline.
constexpr int LineStep = 15;

// A line piece: the trunk on its left four columns (the game mirrors the left-hand lines, and the two sides
// land on the same four columns only when those columns read the same both ways), and a bough that tapers
// from the trunk to the last node, with a leafy twig in each gap between two nodes.
void PaintBough(Image& image, const Rectangle& r, const Wood& w, bool lit) {
    for (int y = r.Y; y < r.Y + LineStep; ++y) {
        const bool crack = interface_art::Hash("TRUNK" + std::to_string(y - r.Y)) % 3 == 0;
        image.Set(r.X, y, w.Outline);
        image.Set(r.X + 1, y, crack ? w.Shade : w.Main);
        image.Set(r.X + 2, y, crack ? w.Shade : w.Main);
        image.Set(r.X + 3, y, w.Outline);
    }
    interface_art::Dice dice(interface_art::Hash(lit ? "BOUGH LIT" : "BOUGH"));
    for (int x = 3; x < r.Width; ++x) {
        const int thick = x < r.Width / 3 ? 5 : x < 2 * r.Width / 3 ? 4 : 3;
        const int top = r.Y + 1 + (5 - thick) / 2, bottom = top + thick - 1;
        const int px = r.X + x;
        if (lit)  // a halo round the bough, never over the trunk it grows from
            for (int y : {top - 1, bottom + 1})
                if (image.At(px, y).A == 0) image.Set(px, y, Faded(Orange, 90));
        const bool end = x == r.Width - 1;
        for (int y = top; y <= bottom; ++y) {
            Color c = y == top || y == bottom || end ? w.Outline : y == top + 1 ? w.Light : y == bottom - 1 ? w.Shade : w.Main;
            if (c == w.Main && dice.Below(5) == 0) c = w.Shade;
            if (x == 3 && y != top && y != bottom) c = w.Main;  // the joint with the trunk
            image.Set(px, y, c);
        }
    }
    // Twigs hang in the gaps between the nodes, which stand every 32 pixels back from the tip (the five-node
    // line reaches 16 pixels further), and on a long bare stretch by the trunk.
    const int nodes = r.Width > 150 ? 5 : 4;
    std::vector<int> twigs;
    if (nodes == 4) twigs.push_back(19);
    for (int k = 0; k + 1 < nodes; ++k) twigs.push_back(r.Width - 81 - 32 * (nodes - 4) + 32 * k);
    for (int tx : twigs) {
        const int x = r.X + tx, y = r.Y + 5;
        image.Set(x, y + 1, w.Shade);
        image.Set(x + 1, y + 2, w.Shade);
        for (Point leaf : {Point(-1, 3), Point(0, 3), Point(1, 3), Point(2, 3), Point(0, 4), Point(1, 4), Point(2, 4)})
            image.Set(x + leaf.X, y + leaf.Y, leaf.Y == 3 && leaf.X < 2 ? w.LeafLight : w.Leaf);
        for (Point o : {Point(-1, 2), Point(-2, 3), Point(-1, 4), Point(0, 5), Point(1, 5), Point(2, 5), Point(3, 4),
                        Point(3, 3), Point(2, 2)})
            image.Set(x + o.X, y + o.Y, Ink);
    }
}

// The stem up to the crown: it meets the trunk's two middle columns and has its outline on the right.
void PaintStem(Image& image, const Rectangle& r, const Wood& w, bool lit) {
    for (int y = r.Y; y < r.Bottom(); ++y) {
        image.Set(r.X, y, w.Main);
        image.Set(r.X + 1, y, (y - r.Y) % 7 == 3 ? w.Main : w.Shade);
        image.Set(r.X + 2, y, w.Outline);
        if (lit && (y - r.Y) % 6 == 0) image.Set(r.X, y, w.Light);
    }
}

// The trunk's foot flaring out from its four columns into the bole below it.
void PaintFoot(Image& image, const Rectangle& r) {
    const Wood& w = DarkWood;
    const int mid = r.X + r.Width / 2 - 2;
    for (int y = 0; y < r.Height; ++y) {
        const int spread = std::min(r.Width / 2 - 2, 8 * y * y / ((r.Height - 1) * (r.Height - 1)));  // to the bole's top
        const int left = mid - spread, right = mid + 3 + spread;
        for (int x = left; x <= right && x < r.Right(); ++x) {
            Color c = (x - left) % 4 == 2 ? w.Shade : x - left < 3 ? w.Light : w.Main;
            if (x == left || x == right) c = w.Outline;
            image.Set(x, r.Y + y, c);
        }
    }
}

// The trunk's own node: a bole on spreading roots with a glowing knot-hole, the tree's heart.
void PaintBole(Image& image, const Rectangle& r) {
    const Wood& w = DarkWood;
    const int cx = r.X + r.Width / 2;
    for (int y = 0; y < r.Height - 8; ++y) {
        const int half = 10 + y * 7 / 30 + (y > 30 ? (y - 30) * (y - 30) / 6 : 0);  // widening from the trunk
        for (int x = cx - half; x < cx + half; ++x) {
            Color c = (x - cx + 64) % 5 == 0 ? w.Shade : x < cx - half + 4 ? w.Light : x >= cx + half - 5 ? w.Shade : w.Main;
            if (x == cx - half || x == cx + half - 1) c = w.Outline;
            image.Set(std::clamp(x, r.X, r.Right() - 1), r.Y + y, c);
        }
    }
    // Roots reaching down and out under the bole.
    for (int side : {-1, 1})
        for (int k = 0; k < 3; ++k) {
            int x = cx + side * (6 + 6 * k) - (side < 0 ? 1 : 0);
            for (int y = r.Height - 9; y < r.Height - 1 - k; ++y) {
                image.Set(x - 1, r.Y + y, w.Outline);
                image.Set(x, r.Y + y, w.Main);
                image.Set(x + 1, r.Y + y, w.Outline);
                if ((y + k) % 2 == 0) x += side;
                if (x < r.X + 1 || x > r.Right() - 2) break;
            }
        }
    image.Fill({r.X + 1, r.Bottom() - 9, r.Width - 2, 1}, w.Outline);
    // The knot-hole, ringed in gold: the trunk is a node one can pick.
    const Rectangle hole(cx - 9, r.Y + 12, 18, 18);
    for (int y = hole.Y; y < hole.Bottom(); ++y)
        for (int x = hole.X; x < hole.Right(); ++x) {
            const int d = TenthsFromMiddle(hole, x, y);
            if (d < 60) image.Set(x, y, d < 35 ? Color(255, 225, 74) : Color(52, 26, 62));
            else if (d < 75) image.Set(x, y, Orange);
            else if (d < 90) image.Set(x, y, w.Outline);
        }
}

// Above the crown: a vine with paired leaves, thickest in the middle and thinning toward both ends.
void PaintVine(Image& image, const Rectangle& r) {
    const Wood& w = DarkWood;
    const int mid = r.Width / 2;
    for (int x = 0; x < r.Width; ++x) {
        const int reach = mid - std::abs(x - mid);
        if (reach < 4) continue;
        const int y = r.Y + 7 + (reach % 16 < 8 ? 0 : 1);
        image.Set(r.X + x, y, w.Main);
        image.Set(r.X + x, y + 1, w.Outline);
        image.Set(r.X + x, y - 1, w.Outline);
        if (reach % 12 == 6 && reach > 10) {
            const int up = (reach / 12) % 2 ? -1 : 1, ly = up < 0 ? y - 4 : y + 2;
            image.Fill({r.X + x - 1, ly, 3, 3}, w.Leaf);
            image.Set(r.X + x - 1, ly + (up < 0 ? 0 : 2), w.LeafLight);
            for (int k = -2; k <= 2; ++k) {
                image.Set(r.X + x + k, ly - 1, k == -2 || k == 2 ? Color() : Ink);
                image.Set(r.X + x + k, ly + 3, k == -2 || k == 2 ? Color() : Ink);
            }
            image.Fill({r.X + x - 2, ly, 1, 3}, Ink);
            image.Fill({r.X + x + 2, ly, 1, 3}, Ink);
        }
    }
}

// Below the tree: the ground it grows from, soil under a line of grass, fading toward both ends.
void PaintGround(Image& image, const Rectangle& r) {
    interface_art::Dice dice(interface_art::Hash("GROUND"));
    const int mid = r.Width / 2;
    for (int x = 0; x < r.Width; ++x) {
        const int reach = mid - std::abs(x - mid);
        if (reach < 2) continue;
        const int depth = std::min(r.Height - 9, 1 + reach / 14);
        const int px = r.X + x, top = r.Y + 8;
        image.Set(px, top - 1, Ink);
        image.Set(px, top, Color(58, 128, 94));
        for (int y = 1; y <= depth; ++y) image.Set(px, top + y, y == depth ? Ink : dice.Below(6) == 0 ? Color(92, 54, 40) : Color(74, 44, 38));
        if (reach > 8 && dice.Below(5) == 0) {
            const int blade = 1 + dice.Below(3);
            for (int k = 1; k <= blade; ++k) image.Set(px, top - k, Color(58, 128, 94));
            image.Set(px, top - blade - 1, Ink);
        }
    }
}

void PaintBigIcon(Image& image, const Rectangle& r, int bit, int variant) {
    PaintMark(image, {r.X + 4, r.Y + 4, r.Width - 8, r.Height - 8}, bit, variant == 1 ? Orange : Grey);
}

void Add(AtlasSheet& sheet, const Rectangle& r, std::function<void(Image&, const Rectangle&)> paint) {
    sheet.Pictures.push_back({r, std::move(paint)});
}

void AddTree(AtlasSheet& sheet) {
    const auto& t = A::_skillTreeRectangles;
    Add(sheet, t[0], PaintVine);
    Add(sheet, t[1], PaintGround);
    for (int k : {2, 4}) Add(sheet, t[size_t(k)], [](Image& i, const Rectangle& r) { PaintBough(i, r, DarkWood, false); });
    for (int k : {3, 5}) Add(sheet, t[size_t(k)], [](Image& i, const Rectangle& r) { PaintBough(i, r, LitWood, true); });
    Add(sheet, t[6], [](Image& i, const Rectangle& r) { PaintStem(i, r, DarkWood, false); });
    Add(sheet, t[7], [](Image& i, const Rectangle& r) { PaintStem(i, r, LitWood, true); });
    Add(sheet, t[8], PaintFoot);
    sheet.Sprites.push_back({"ROOTS", t[9], -1});

    const auto& f = A::_skillFrameRectangles;
    Add(sheet, f[0], PaintNodeBase);
    Add(sheet, f[1], [](Image& i, const Rectangle& r) { PaintRim(i, r, false); });
    Add(sheet, f[2], [](Image& i, const Rectangle& r) { PaintRim(i, r, true); });
    // The cursor closes in on the node frame by frame.
    for (int k = 3; k <= 6; ++k)
        if (k != 4) Add(sheet, f[size_t(k)], [k](Image& i, const Rectangle& r) { Ring(i, r, 6 - k, 1, White); });
    Add(sheet, f[7], PaintBole);
    for (int k = 8; k <= 11; ++k) Add(sheet, f[size_t(k)], [k](Image& i, const Rectangle& r) { Ring(i, r, 11 - k, 1, White); });
    Add(sheet, A::_skillBigFrameRectangles[0], [](Image& i, const Rectangle& r) { i.Fill(r, Purple); });
    for (int k = 1; k <= 3; ++k)
        Add(sheet, A::_skillBigFrameRectangles[size_t(k)], [k](Image& i, const Rectangle& r) { Ring(i, r, 3 - k, k, White); });
    for (size_t k = 0; k < A::_skillCantFrames.size(); ++k)
        Add(sheet, A::_skillCantFrames[k], [k](Image& i, const Rectangle& r) { Ring(i, r, int(k), 2, Red); });
    Add(sheet, A::_skillNumberMask, [](Image& i, const Rectangle& r) { i.Fill(r, Purple); });
    for (int k = 0; k < A::AcquisitionFrames; ++k)
        Add(sheet, A::AcquisitionFrame(k), [k](Image& i, const Rectangle& r) {
            const int width = 2 + (r.Width - 2) * (A::AcquisitionFrames - 1 - k) / (A::AcquisitionFrames - 1);
            i.Fill({r.X + (r.Width - width) / 2, r.Y, width, r.Height}, Orange);
        });
    for (int bit = 0; bit < A::SkillBits; ++bit) {
        for (int v = 0; v < 3; ++v)
            Add(sheet, A::SkillIcon(bit, v), [bit, v](Image& i, const Rectangle& r) { PaintIcon(i, r, bit, v); });
        for (int v = 0; v < 2; ++v)
            Add(sheet, A::SkillBigIcon(bit, v), [bit, v](Image& i, const Rectangle& r) { PaintBigIcon(i, r, bit, v); });
    }
}

// The sheet of one common texture, split off from the textures it shared a picture with.
AtlasSheet& OwnSheet(std::vector<AtlasSheet>& sheets, int texture) {
    const std::string asset = "common_" + std::to_string(texture);
    auto shared = std::find_if(sheets.begin(), sheets.end(), [&](const AtlasSheet& s) {
        return std::find(s.Assets.begin(), s.Assets.end(), asset) != s.Assets.end();
    });
    if (shared == sheets.end()) throw std::runtime_error("no sheet for " + asset + " to hold the skill tree");
    if (shared->Assets.size() == 1) return *shared;
    AtlasSheet own = *shared;
    own.Assets = {asset};
    shared->Assets.erase(std::find(shared->Assets.begin(), shared->Assets.end(), asset));
    sheets.push_back(std::move(own));
    return sheets.back();
}

void Grow(AtlasSheet& sheet) {
    Point extent(1, 1);
    for (const Rectangle& r : sheet.AllRectangles()) extent = {std::max(extent.X, r.Right()), std::max(extent.Y, r.Bottom())};
    sheet.Width = SheetSide(extent.X, sheet.Width);
    sheet.Height = SheetSide(extent.Y, sheet.Height);
}

constexpr std::array<const char*, A::SkillBits> ClipNames = [] {
    std::array<const char*, A::SkillBits> n{};
    n[2] = "COMBO DEMO";
    n[7] = "SUPER FURY DEMO";
    n[9] = "LETHAL CLUB DEMO";
    n[27] = "ASCENSION DEMO";
    n[11] = "SMASH DASH DEMO";
    return n;
}();

}  // namespace

void AddSkillTreeArt(std::vector<AtlasSheet>& sheets) {
    AtlasSheet& tree = OwnSheet(sheets, A::TreeTexture);
    AddTree(tree);
    Grow(tree);
    for (int texture : {4, 5}) {
        AtlasSheet& sheet = OwnSheet(sheets, texture);
        for (int bit = 0; bit < A::SkillBits; ++bit) {
            const SkillClip& clip = A::_skillClips[size_t(bit)];
            if (clip.Texture != texture) continue;
            FrameList frames;
            for (int n = 0; n < clip.Frames; ++n) frames.push_back(A::ClipFrame(clip, n));
            const auto sprites = AnimationFrames(ClipNames[size_t(bit)], frames);
            sheet.Sprites.insert(sheet.Sprites.end(), sprites.begin(), sprites.end());
        }
        if (texture == A::ClipBorderTexture)
            sheet.Pictures.push_back({A::_skillTutorialBorder, [](Image& i, const Rectangle& r) { Ring(i, r, 0, 4, Orange); }});
        Grow(sheet);
    }
}

}  // namespace qv::tools
