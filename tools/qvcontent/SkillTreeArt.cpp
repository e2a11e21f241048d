#include "qvcontent/SkillTreeArt.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>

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

// A band across the middle of a line piece: dark for the branch, orange for the lit part.
void PaintBand(Image& image, const Rectangle& r, Color c) { image.Fill({r.X, r.Y + r.Height / 2 - 2, r.Width, 4}, c); }

// Each skill's own mark, seeded by its name, on a plate lit by the icon's look; no words on it.
void PaintMark(Image& image, const Rectangle& plate, int bit, Color lit) {
    using namespace interface_art;
    RoundBox(image, plate, Darker(lit, 60), lit, 2);
    const Rectangle mark(plate.X + 2, plate.Y + 2, plate.Width - 4, plate.Height - 4);
    SeededIcon(image, mark, SkillsStringNames[size_t(2 * bit)], {lit, Lighter(lit, 60), Darker(lit, 40)});
}

void PaintIcon(Image& image, const Rectangle& r, int bit, int variant) {
    if (bit == A::PadlockBit) {
        Ring(image, {r.X + 11, r.Y + 6, 10, 10}, 0, 2, Grey);
        image.Fill({r.X + 9, r.Y + 13, 14, 12}, Grey);
        return;
    }
    const Color fill = variant == 2 ? White : variant == 1 ? Orange : Grey;
    PaintMark(image, {r.X + 7, r.Y + 7, r.Width - 14, r.Height - 14}, bit, fill);
}

void PaintBigIcon(Image& image, const Rectangle& r, int bit, int variant) {
    PaintMark(image, {r.X + 4, r.Y + 4, r.Width - 8, r.Height - 8}, bit, variant == 1 ? Orange : Grey);
}

void Add(AtlasSheet& sheet, const Rectangle& r, std::function<void(Image&, const Rectangle&)> paint) {
    sheet.Pictures.push_back({r, std::move(paint)});
}

void AddTree(AtlasSheet& sheet) {
    const auto& t = A::_skillTreeRectangles;
    for (int k : {0, 1}) Add(sheet, t[size_t(k)], [](Image& i, const Rectangle& r) { PaintBand(i, r, Orange); });
    for (int k : {2, 4}) Add(sheet, t[size_t(k)], [](Image& i, const Rectangle& r) { PaintBand(i, r, Purple); });
    for (int k : {3, 5}) Add(sheet, t[size_t(k)], [](Image& i, const Rectangle& r) { PaintBand(i, r, Orange); });
    Add(sheet, t[6], [](Image& i, const Rectangle& r) { i.Fill(r, Grey); });
    Add(sheet, t[7], [](Image& i, const Rectangle& r) { i.Fill(r, Orange); });
    Add(sheet, t[8], [](Image& i, const Rectangle& r) { i.Fill(r, Bark); });
    sheet.Sprites.push_back({"ROOTS", t[9], -1});

    const auto& f = A::_skillFrameRectangles;
    Add(sheet, f[0], [](Image& i, const Rectangle& r) { i.Fill({r.X + 2, r.Y + 2, r.Width - 4, r.Height - 4}, Purple); });
    Add(sheet, f[1], [](Image& i, const Rectangle& r) { Ring(i, r, 2, 2, Grey); });
    Add(sheet, f[2], [](Image& i, const Rectangle& r) { Ring(i, r, 2, 2, Orange); });
    // The cursor closes in on the node frame by frame.
    for (int k = 3; k <= 6; ++k)
        if (k != 4) Add(sheet, f[size_t(k)], [k](Image& i, const Rectangle& r) { Ring(i, r, 6 - k, 1, White); });
    Add(sheet, f[7], [](Image& i, const Rectangle& r) {
        i.Fill({r.X + 2, r.Y + 2, r.Width - 4, r.Height - 4}, Bark);
        Ring(i, r, 2, 2, Orange);
    });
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
