// Where the skill tree stands on the canvas and where its pictures lie in the common textures: the nodes'
// corners by slot, the neighbour table that the stick, the keys and the pad move through, the tree's pieces,
// node frames, icons and flashes in common texture 3 (below the sheet's older pictures, from row 2048 down), and
// the demonstration clips in common textures 4 and 5 (below the enemies' bands, each clip at its own origin so
// that no two clips share a frame). The content build paints the art at these rectangles.
#pragma once

#include <array>
#include <cstdint>

#include "platform/MathTypes.h"

namespace qv {

// One skill's demonstration: its texture, frame count and time, and the top-left corner of its first frame.
struct SkillClip {
    int Texture = -1;  // -1: the skill has none
    int Frames = 0;
    float FrameTime = 0.05f;
    Point Origin;
};

constexpr int SkillArtTop = 2048;  // the skill tree's pictures start below everything older on their sheets
constexpr int SkillClipWidth = 160, SkillClipHeight = 96, SkillClipColumns = 12;
constexpr int SkillClipRows(int frames) { return (frames + SkillClipColumns - 1) / SkillClipColumns; }

// By bit number: Combo, SuperFury and LethalClub stacked in texture 4, Ascension and SmashDash in texture 5.
constexpr std::array<SkillClip, 30> SkillClips() {
    constexpr Point combo{0, SkillArtTop};
    constexpr Point superFury{0, combo.Y + SkillClipHeight * SkillClipRows(92)};
    constexpr Point lethalClub{0, superFury.Y + SkillClipHeight * SkillClipRows(83)};
    constexpr Point ascension{0, SkillArtTop};
    constexpr Point smashDash{0, ascension.Y + SkillClipHeight * SkillClipRows(24)};
    std::array<SkillClip, 30> c{};
    c[2] = {4, 92, 0.05f, combo};
    c[7] = {4, 83, 0.05f, superFury};
    c[9] = {4, 57, 0.05f, lethalClub};
    c[27] = {5, 24, 0.05f, ascension};
    c[11] = {5, 98, 1.0f / 15, smashDash};
    return c;
}

struct SkillTreeAtlas {
    static constexpr int SlotCount = 29;
    static constexpr int BranchCount = 7;
    static constexpr int Trunk = -1;  // the selection that means no skill
    static constexpr int Stay = -2;   // a neighbour-table cell that keeps the selection
    static constexpr int SkillBits = 30;  // bit numbers 0 to 29; 29 stands for no skill (the padlock)
    static constexpr int PadlockBit = 29;

    // Node top-left corners by slot.
    static constexpr std::array<Point, SlotCount> _skillPositions{{
        {176, 139}, {144, 139}, {112, 139}, {80, 139}, {272, 124}, {304, 124}, {336, 124}, {368, 124},
        {192, 109}, {160, 109}, {128, 109}, {96, 109}, {64, 109}, {256, 94}, {288, 94}, {320, 94},
        {352, 94}, {384, 94}, {176, 79}, {144, 79}, {112, 79}, {80, 79}, {272, 64}, {304, 64},
        {336, 64}, {368, 64}, {224, 34}, {256, 34}, {192, 34},
    }};
    // First and last slot of each branch; the crown's root (26) is its middle node.
    static constexpr std::array<int, BranchCount> BranchFirst{0, 4, 8, 13, 18, 22, 26};
    static constexpr std::array<int, BranchCount> BranchLast{3, 7, 12, 17, 21, 25, 28};

    // Selection -> slot reached by a new press, in the order Up, Down, Left, Right; row 0 is the trunk.
    struct Neighbours {
        int Up, Down, Left, Right;
    };
    static constexpr int S = Stay, T = Trunk;
    static constexpr std::array<Neighbours, SlotCount + 1> _skillNeighbours{{
        {0, S, 0, 4},                                                                    // trunk
        {8, T, 1, 4}, {9, T, 2, 0}, {10, T, 3, 1}, {11, T, S, 2},                        // 0-3
        {13, T, 8, 5}, {14, T, 4, 6}, {15, T, 5, 7}, {16, T, 6, S},                      // 4-7
        {18, 0, 9, 13}, {19, 1, 10, 8}, {20, 2, 11, 9}, {21, 3, 12, 10}, {21, 3, S, 11}, // 8-12
        {22, 4, 18, 14}, {23, 5, 13, 15}, {24, 6, 14, 16}, {25, 7, 15, 17}, {25, 7, 16, S},  // 13-17
        {28, 8, 19, 22}, {28, 9, 20, 18}, {28, 10, 21, 19}, {28, 11, S, 20},             // 18-21
        {27, 13, 18, 23}, {27, 14, 22, 24}, {27, 15, 23, 25}, {27, 16, 24, S},           // 22-25
        {S, 22, 28, 27}, {S, 22, 26, S}, {S, 18, S, 26},                                 // 26-28
    }};
    static constexpr const Neighbours& NeighboursOf(int selection) { return _skillNeighbours[size_t(selection + 1)]; }

    // The painted title's left edge and the top ornament's corner on the canvas. The ornament runs level with the
    // title, so the title's words keep to the columns before it: a longer word is painted smaller, not into the
    // vine.
    static constexpr int TitleX = 17;
    static constexpr Point TopOrnamentAt{113, 19};
    static constexpr int TitleRoom = TopOrnamentAt.X - TitleX;

    // ---- Common texture 3 ----
    static constexpr int TreeTexture = 3;
    static constexpr int Y0 = SkillArtTop;
    // 0 top ornament, 1 bottom ornament, 2/3 four-node branch line dark/lit, 4/5 five-node line dark/lit,
    // 6/7 crown stem locked/unlocked, 8 trunk stem, 9 the roots' picture.
    static constexpr std::array<Rectangle, 10> _skillTreeRectangles{{
        {0, Y0, 253, 16}, {256, Y0, 253, 16}, {512, Y0, 146, 19}, {672, Y0, 146, 19}, {832, Y0, 162, 19},
        {1008, Y0, 162, 19}, {1184, Y0, 3, 30}, {1192, Y0, 3, 30}, {1200, Y0, 46, 8}, {1264, Y0, 188, 144},
    }};
    // 0 node base, 1 rim unowned, 2 rim owned, 3-6 node cursor frames (3 and 4 one picture), 7 trunk base,
    // 8-11 trunk cursor frames.
    static constexpr std::array<Rectangle, 12> _skillFrameRectangles{{
        {0, Y0 + 160, 32, 32}, {32, Y0 + 160, 32, 32}, {64, Y0 + 160, 32, 32}, {96, Y0 + 160, 32, 32},
        {96, Y0 + 160, 32, 32}, {128, Y0 + 160, 32, 32}, {160, Y0 + 160, 32, 32}, {256, Y0 + 160, 48, 48},
        {304, Y0 + 160, 48, 48}, {352, Y0 + 160, 48, 48}, {400, Y0 + 160, 48, 48}, {448, Y0 + 160, 48, 48},
    }};
    // The description's icon frame: 0 base, 1-3 the frame at cursor stages 1 to 3.
    static constexpr std::array<Rectangle, 4> _skillBigFrameRectangles{{
        {512, Y0 + 160, 64, 64}, {576, Y0 + 160, 64, 64}, {640, Y0 + 160, 64, 64}, {704, Y0 + 160, 64, 64},
    }};
    static constexpr std::array<Rectangle, 4> _skillCantFrames{{
        {768, Y0 + 160, 32, 32}, {800, Y0 + 160, 32, 32}, {832, Y0 + 160, 32, 32}, {864, Y0 + 160, 32, 32},
    }};
    static constexpr Rectangle _skillNumberMask{896, Y0 + 160, 6, 8};
    static constexpr Rectangle _skillWhitePixel{387, 20, 1, 1};   // shared with the sheet's other white needs
    static constexpr Rectangle _skillMoneyIcon{1863, 128, 8, 8};  // the counter's own symbol
    // The skill-point counter's pending amount in small digits, per row (0 and 1 plain, 2 while the combo kicks it
    // left), 12 glyphs: digits, plus, minus. The plus is a column wider than a digit, which ends where the minus
    // begins.
    static constexpr Rectangle SkillBonusMoneyGlyph(int row, int k) {
        return {1791 + 5 * k, 173 + 8 * row, k == 10 ? 5 : 4, 7};
    }
    static constexpr int SkillBonusMoneyRows = 3;
    // The cash-in sparkles, a row of frames per counter (the tree shows row 1's). They are drawn a column closer
    // than they are wide, so each frame's last column is the next one's first.
    static constexpr int CashInSparkleFrames = 5;
    static constexpr Rectangle SkillCashInSparkle(int row, int k) {
        return {row == 0 ? 1791 + 7 * k : 1826 + 7 * k, 155, 8, 8};
    }
    static constexpr int AcquisitionFrames = 9;
    static constexpr Rectangle AcquisitionFrame(int f) { return {64 * f, Y0 + 224, 64, 128}; }
    // Node icon of a bit (29: the padlock), variant 0 plain, 1 owned and enabled, 2 flash.
    static constexpr Rectangle SkillIcon(int bit, int variant) { return {32 * bit, Y0 + 352 + 32 * variant, 32, 32}; }
    // Big icon of a bit, variant 0 not owned, 1 owned.
    static constexpr Rectangle SkillBigIcon(int bit, int variant) { return {48 * bit, Y0 + 448 + 48 * variant, 48, 48}; }

    // ---- Demonstration clips (common textures 4 and 5), by bit number ----
    using Clip = SkillClip;
    static constexpr std::array<Clip, SkillBits> _skillClips = SkillClips();
    static constexpr Rectangle ClipFrame(const Clip& clip, int n) {
        return {clip.Origin.X + SkillClipWidth * (n % SkillClipColumns),
                clip.Origin.Y + SkillClipHeight * (n / SkillClipColumns), SkillClipWidth, SkillClipHeight};
    }
    // The clips' frame, in common texture 4 beside the first clip.
    static constexpr int ClipBorderTexture = 4;
    static constexpr Rectangle _skillTutorialBorder{SkillClipWidth * SkillClipColumns, SkillArtTop, 168, 100};
};

}  // namespace qv
