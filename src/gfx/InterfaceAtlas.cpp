/*
 * Turns fixed sheet coordinates into the lists of source rectangles that the interface draws from.
 * The constructor runs five builders, which expand the compile-time tables below or compute evenly
 * spaced strips, and none of them reads what another wrote. Two of them append to their lists, so
 * the builders must run once per object. Label trimming is a later, separate step: MeasureLabels
 * scans the pixels of the label sheet and stores one packed word per label, and LabelInk combines
 * that word with the label's rectangle. Until a label has been measured with success, its whole
 * rectangle is used.
 */
#include "gfx/InterfaceAtlas.h"

#include <algorithm>

namespace qv {

namespace {

// Row and idle-frame count of items 0-42. A picture on a shared row can only look like one of the items on it,
// so every item has a row of its own: the cucumber and those that shared a row with the item before them (the
// health-and-ammo pair, the super slashes, the reload, the sword damage, the boss and random reveals, the
// instant reload, the second shield combo, the computer log) lie in free rows under the others. The strips
// start at x 736, one frame right of where a weapon's last broken frame lies.
struct ItemRow {
    // IdleCount also places the frames after the idle ones: BuildDropIcons starts the hit frames
    // right behind them, so a wrong count shifts the hit and no-money pictures too.
    int Y, IdleCount;
};
// Indexed by item number. With 2 hit and 3 no-money frames, a row of 8 idle frames spans 13 × 32 =
// 416 pixels and ends at 736 + 416 = 1152, exactly where the mod strips begin. A longer row, such
// as item 35 with 16 idle frames, reaches past that x.
constexpr std::array<ItemRow, 43> ItemRows{{
    {304, 6}, {336, 6}, {368, 6}, {400, 6}, {432, 6}, {464, 8}, {496, 8}, {528, 8}, {560, 8}, {592, 8},
    {624, 8}, {1392, 8}, {1424, 6}, {2592, 8}, {2624, 6}, {656, 6}, {688, 8}, {720, 8}, {752, 8}, {784, 8},
    {2656, 8}, {816, 8}, {848, 8}, {880, 8}, {912, 8}, {944, 8}, {976, 8}, {1008, 8}, {2688, 8}, {2720, 6},
    {1040, 6}, {2752, 6}, {1360, 8}, {1072, 12}, {2784, 8}, {1104, 16}, {1136, 6}, {1168, 6}, {1200, 6},
    {1232, 6}, {1264, 6}, {1296, 6}, {1328, 6},
}};
constexpr int ItemStartX = 736;
// Drop numbers run items, then mods from 43, then weapons from DropItemCount; BuildDropIcons picks
// the layout from these two borders.
constexpr int FirstMod = 43, ModStartX = 1152, ModStartY = 304, ModIdleCount = 4;
// A weapon row is 6 + 2 + 3 = 11 frames, so it ends at 384 + 352 = 736, where the item strips
// start.
constexpr int FirstWeapon = DropItemCount, WeaponStartX = 384, WeaponStartY = 32, WeaponIdleCount = 6;

constexpr std::array<Rectangle, 11> TooltipIcons{{
    {384, 17, 8, 8}, {393, 17, 8, 8}, {402, 17, 8, 8}, {411, 17, 4, 11}, {416, 17, 4, 11}, {436, 17, 4, 11},
    {421, 17, 5, 11}, {427, 17, 8, 11}, {472, 17, 21, 7}, {495, 17, 21, 7}, {518, 17, 21, 7},
}};
constexpr std::array<Color, 8> TooltipColors{{
    {255, 173, 59}, {44, 232, 245}, {29, 89, 156}, {255, 173, 59}, {204, 65, 142}, {201, 48, 56}, {35, 54, 99},
    {31, 24, 51},
}};

// Top left corners only; BuildMoney gives each icon its 11×11 size. Entries 1 and 6 are the same
// picture.
constexpr std::array<Point, 10> MoneyIconPositions{{
    {1651, 820}, {1687, 797}, {1662, 820}, {1673, 820}, {1684, 820}, {1651, 831}, {1687, 797}, {1662, 831},
    {1673, 831}, {1684, 831},
}};

// A glyph on a row of a given height: its x and width.
struct Glyph {
    int X, Width;
};
constexpr int PromptHeight = 12;
// The order is that of the prompt styles, not of the sheet, and must match the outer order of
// PadPromptGlyphs.
constexpr std::array<int, 3> PadPromptRowsY{98, 82, 114};  // PlayStation, Xbox, Nintendo
// The position in a row is the prompt's index. The last two entries stand in reverse x order in
// each style (1346 before 1334 in the first), so sorting a row by x would swap two prompts.
constexpr std::array<std::array<Glyph, 17>, 3> PadPromptGlyphs{{
    {{{1120, 9}, {1130, 9}, {1140, 9}, {1150, 9}, {1160, 14}, {1175, 14}, {1190, 13}, {1204, 13}, {1218, 13},
      {1232, 13}, {1247, 14}, {1262, 14}, {1277, 14}, {1292, 14}, {1309, 24}, {1346, 19}, {1334, 11}}},
    {{{1120, 10}, {1131, 10}, {1142, 10}, {1153, 10}, {1164, 19}, {1184, 19}, {1204, 10}, {1215, 10}, {1226, 13},
      {1240, 13}, {1254, 14}, {1269, 14}, {1284, 14}, {1299, 14}, {1314, 10}, {1337, 10}, {1325, 11}}},
    {{{1120, 10}, {1131, 10}, {1142, 10}, {1153, 10}, {1164, 19}, {1184, 19}, {1204, 9}, {1214, 9}, {1224, 13},
      {1238, 13}, {1252, 9}, {1262, 9}, {1272, 9}, {1282, 9}, {1292, 6}, {1311, 6}, {1299, 11}}},
}};
constexpr int MousePromptRowY = 146;
constexpr std::array<Glyph, 3> MousePromptGlyphs{{{1133, 14}, {1148, 17}, {1178, 17}}};

// The first three adjoin on the sheet: 1024 + 48 = 1072 is the one-pixel middle column, and 1073
// starts the right-hand piece.
constexpr std::array<Rectangle, 7> PanelFrames{{
    {1024, 1, 48, 138}, {1072, 1, 1, 138}, {1073, 1, 47, 138}, {1121, 1, 30, 30}, {1153, 1, 46, 46},
    {1201, 1, 62, 62}, {1175, 49, 8, 11},
}};
constexpr std::array<Rectangle, 4> Arrows{{
    {1061, 156, 4, 7}, {1066, 156, 4, 7}, {1051, 164, 7, 4}, {1059, 164, 7, 4},
}};
constexpr int StatIconRowY = 192, StatIconHeight = 8;
// Entries 5 and 13 are 8 wide and the gaps vary (1433 + 8 touches 1441), so x can't be computed
// from a fixed pitch.
constexpr std::array<Glyph, 15> StatIconGlyphs{{
    {1328, 7}, {1336, 7}, {1344, 7}, {1352, 7}, {1360, 7}, {1368, 8}, {1377, 7}, {1385, 7}, {1393, 7}, {1401, 7},
    {1409, 7}, {1417, 7}, {1425, 7}, {1433, 8}, {1441, 7},
}};
// Tilesets 0 and 1 share a thumbnail.
constexpr std::array<Point, 8> TilesetThumbnails{{
    {1200, 208}, {1200, 208}, {1280, 208}, {1360, 208}, {1280, 288}, {1200, 288}, {1360, 288}, {1440, 288},
}};

// The pre-drawn menu labels by Language, then StaticTextType (Newgame .. SaveAndExit). English's terminal
// heading stands apart at the sheet's top; every other language's has its own place in the language's row, in a
// column of its own (x 1600), its bottom on the row's baseline like the others.
using LabelRow = std::array<Rectangle, 14>;
// The first thirteen labels of a language sit in shared columns, while the last one lies in a
// separate band near y 1790. The twelfth language breaks the regular steps: its row is at y 1754,
// its second label starts at x 143 instead of 144, and its last label stands between those of the
// eighth and ninth. Change the entries singly instead of deriving them.
constexpr std::array<LabelRow, 12> StaticTextTable{{
    {{{0, 1024, 72, 11}, {144, 1024, 68, 11}, {272, 1024, 67, 11}, {400, 1024, 59, 11}, {528, 1024, 32, 11},
      {624, 1024, 55, 11}, {752, 1024, 59, 11}, {896, 1024, 144, 11}, {1088, 1024, 28, 11}, {1152, 1024, 82, 11},
      {1344, 1024, 115, 11}, {1264, 1, 70, 13}, {1808, 1024, 115, 11}, {0, 1792, 105, 11}}},
    {{{0, 1056, 127, 11}, {144, 1056, 77, 11}, {272, 1056, 59, 11}, {400, 1053, 59, 14}, {528, 1056, 58, 13},
      {624, 1056, 79, 11}, {752, 1056, 103, 11}, {896, 1053, 156, 14}, {1088, 1056, 42, 11}, {1152, 1053, 172, 14},
      {1344, 1056, 106, 11}, {1600, 1054, 81, 13}, {1808, 1056, 133, 11}, {112, 1792, 184, 13}}},
    {{{0, 1088, 108, 11}, {144, 1088, 68, 11}, {272, 1088, 105, 11}, {400, 1088, 123, 11}, {528, 1088, 33, 11},
      {624, 1088, 68, 11}, {752, 1088, 68, 11}, {896, 1088, 121, 11}, {1088, 1088, 46, 11}, {1152, 1085, 117, 14},
      {1344, 1088, 132, 11}, {1600, 1086, 70, 13}, {1808, 1088, 123, 11}, {304, 1792, 106, 11}}},
    {{{0, 1120, 92, 11}, {144, 1120, 87, 11}, {272, 1120, 68, 11}, {400, 1120, 100, 11}, {528, 1120, 79, 11},
      {624, 1120, 115, 11}, {752, 1120, 91, 11}, {896, 1117, 185, 14}, {1088, 1120, 42, 11}, {1152, 1117, 124, 14},
      {1344, 1120, 77, 11}, {1600, 1118, 70, 13}, {1808, 1120, 146, 11}, {416, 1792, 196, 11}}},
    {{{0, 1152, 109, 11}, {144, 1152, 77, 11}, {272, 1152, 60, 11}, {400, 1149, 68, 14}, {528, 1152, 42, 11},
      {624, 1152, 77, 11}, {752, 1152, 76, 11}, {896, 1149, 125, 14}, {1088, 1152, 37, 11}, {1152, 1149, 168, 14},
      {1344, 1152, 124, 11}, {1600, 1150, 80, 13}, {1808, 1149, 124, 14}, {624, 1792, 123, 11}}},
    {{{0, 1184, 87, 11}, {144, 1184, 96, 12}, {272, 1181, 84, 14}, {400, 1184, 84, 12}, {528, 1184, 48, 12},
      {624, 1184, 96, 12}, {752, 1184, 101, 11}, {896, 1184, 143, 12}, {1088, 1184, 42, 11}, {1152, 1184, 117, 12},
      {1344, 1184, 105, 11}, {1600, 1182, 84, 13}, {1808, 1184, 96, 11}, {768, 1789, 157, 14}}},
    {{{0, 1216, 75, 11}, {144, 1216, 77, 11}, {272, 1213, 114, 16}, {400, 1213, 68, 14}, {528, 1216, 33, 11},
      {624, 1213, 78, 14}, {752, 1216, 82, 13}, {896, 1213, 188, 14}, {1088, 1216, 37, 11}, {1152, 1213, 177, 14},
      {1344, 1216, 124, 11}, {1600, 1214, 88, 13}, {1808, 1213, 115, 14}, {944, 1792, 106, 11}}},
    {{{0, 1242, 57, 17}, {144, 1242, 67, 17}, {272, 1242, 36, 17}, {400, 1242, 76, 17}, {528, 1242, 36, 17},
      {624, 1242, 37, 17}, {752, 1242, 74, 17}, {896, 1242, 98, 17}, {1088, 1242, 37, 17}, {1152, 1242, 58, 17},
      {1344, 1242, 77, 17}, {1600, 1242, 35, 17}, {1808, 1241, 78, 18}, {1072, 1787, 98, 17}}},
    {{{0, 1274, 101, 17}, {144, 1275, 112, 16}, {272, 1275, 79, 16}, {400, 1274, 74, 17}, {528, 1274, 34, 17},
      {624, 1273, 33, 18}, {752, 1274, 90, 17}, {896, 1274, 129, 17}, {1088, 1274, 49, 17}, {1152, 1274, 108, 17},
      {1344, 1274, 78, 17}, {1600, 1274, 35, 17}, {1808, 1274, 80, 17}, {1296, 1787, 124, 17}}},
    {{{0, 1306, 95, 17}, {144, 1306, 67, 17}, {272, 1306, 31, 17}, {400, 1306, 50, 17}, {528, 1306, 70, 17},
      {624, 1306, 67, 17}, {752, 1306, 71, 17}, {896, 1306, 166, 17}, {1088, 1306, 35, 17}, {1152, 1306, 69, 17},
      {1344, 1306, 75, 17}, {1600, 1306, 51, 17}, {1808, 1305, 97, 18}, {1432, 1787, 94, 17}}},
    {{{0, 1344, 69, 11}, {144, 1344, 78, 11}, {272, 1344, 88, 11}, {400, 1341, 54, 14}, {528, 1341, 63, 14},
      {624, 1341, 49, 14}, {752, 1344, 127, 11}, {896, 1341, 140, 14}, {1088, 1344, 37, 11}, {1152, 1341, 149, 14},
      {1344, 1344, 94, 11}, {1600, 1342, 69, 13}, {1808, 1344, 128, 11}, {1536, 1789, 117, 14}}},
    {{{0, 1754, 61, 17}, {143, 1754, 83, 17}, {272, 1754, 37, 17}, {400, 1754, 60, 17}, {528, 1754, 36, 17},
      {624, 1754, 37, 17}, {752, 1754, 78, 17}, {896, 1754, 103, 17}, {1088, 1754, 38, 18}, {1152, 1754, 60, 17},
      {1344, 1753, 80, 18}, {1600, 1754, 35, 17}, {1808, 1753, 99, 18}, {1184, 1787, 100, 17}}},
}};

constexpr int BonusIconHeight = 9;
constexpr std::array<int, 3> BonusIconRowsY{752, 762, 772};
constexpr std::array<Glyph, 7> BonusIconGlyphs{{
    {1968, 9}, {1978, 9}, {1988, 9}, {1998, 9}, {2008, 10}, {2019, 9}, {2029, 8},
}};

// Ten digits of w×8 from x0 with the given pitch on row y.
FrameList Digits(int x0, int pitch, int w, int y) {
    // The list index is the digit's value: Digits(1651, 6, 5, 761) puts 7 at x 1651 + 42 = 1693.
    FrameList digits;
    for (int d = 0; d < 10; ++d) digits.emplace_back(x0 + pitch * d, y, w, 8);
    return digits;
}

// The frames numbered first..first+count-1 of a strip of w×h frames starting at (x0, y).
FrameList FrameStripFrom(int x0, int y, int w, int h, int first, int count) {
    // Skipping frames is only a shift of the origin: with x0 736, w 32 and first 8, the strip
    // begins at 736 + 256 = 992.
    return FrameStrip(count, w, h, x0 + first * w, y);
}

}  // namespace

InterfaceAtlas::InterfaceAtlas() {
    BuildDrops();
    BuildDropIcons();
    BuildMoney();
    BuildMenus();
    BuildRunInterface();
}

// Background frames by state run in one row: Appear, Idle, Hit, Touched, NoMoney, in that order.
void InterfaceAtlas::BuildDrops() {
    for (int b = 0; b < DropBackgroundKindCount; ++b) {
        // The last kind is the weapon background, with 48-pixel frames at the top of the sheet;
        // the other kinds have 32-pixel rows from y 1056, so kind 2 lies at y 1120.
        bool weapon = b == DropBackgroundKindCount - 1;
        int size = weapon ? 48 : 32;
        int x0 = weapon ? 736 : 0, y = weapon ? 0 : 1056 + 32 * b;
        int first = 0;
        for (int s = 0; s < DropAnimationStateCount; ++s) {
            int count = _dropBackgoundFrameCount[size_t(s)];
            _dropBackgroundFrames[size_t(b)][size_t(s)] = FrameStripFrom(x0, y, size, size, first, count);
            // The next state begins where this one ended, so changing one state's count moves the
            // frames of the states after it.
            first += count;
        }
    }
    // Half of the 32- and 48-pixel frame sizes used above.
    _dropRotationCenter = {Vector2(16, 16), Vector2(24, 24)};
    // The starts are fixed while the lengths come from the counts: there is room for one frame
    // before x 1344 and for four before x 1472, and more would run into the next strip.
    _weaponBackgroundFrames = {FrameStrip(_weaponBackgroundFrameCount[0], 32, 32, 1312, 0),
                               FrameStrip(_weaponBackgroundFrameCount[1], 32, 32, 1344, 0),
                               FrameStrip(_weaponBackgroundFrameCount[2], 32, 32, 1472, 0)};
    _dropTooltipIcon = TooltipIcons;
    _dropRecycleIcon = {541, 18, 7, 7};
    _dropTooltipColors = TooltipColors;
    // The pictures are 21 pixels wide but spaced 32 apart both ways: mod 3, variant 2 is at x
    // 1654, y 438. The borders lie one step above mod 0.
    for (int m = 0; m < WeaponModCount; ++m)
        for (int v = 0; v < 3; ++v) _weaponModFrames[size_t(m)][size_t(v)] = {1590 + 32 * v, 342 + 32 * m, 21, 21};
    for (int v = 0; v < 3; ++v) _weaponModBorders[size_t(v)] = {1590 + 32 * v, 310, 21, 21};
}

// Each drop's row: n idle frames, 2 hit frames, 3 no-money frames; nothing appears, and the touched
// animation is the idle one itself.
void InterfaceAtlas::BuildDropIcons() {
    // One empty list serves the Appear state of all drops. The rows keep pointers into
    // _dropFrameStore while later calls still append to it, so the store must leave its elements
    // in place as it grows; a vector that reallocates would leave those pointers dangling.
    const FrameList& none = _dropFrameStore.emplace_back();
    for (int i = 0; i < DropIndexCount; ++i) {
        // Starts from the weapon layout and lets the next two lines replace it for lower drop
        // numbers; y is meaningless for those until then.
        int x0 = WeaponStartX, y = WeaponStartY + 32 * (i - FirstWeapon), n = WeaponIdleCount;
        // The commas join three assignments into one statement under the if; splitting them with
        // semicolons needs braces. Drop 45, for example, takes the mod branch and gets y 304 + 64
        // = 368.
        if (i < FirstMod) x0 = ItemStartX, y = ItemRows[size_t(i)].Y, n = ItemRows[size_t(i)].IdleCount;
        else if (i < FirstWeapon) x0 = ModStartX, y = ModStartY + 32 * (i - FirstMod), n = ModIdleCount;
        // For item 0, with 6 idle and 2 hit frames, the hit frames start at 736 + 192 = 928 and
        // the no-money frames at 736 + 256 = 992.
        int hit = _dropFrameCount[size_t(DropAnimationState::Hit)];
        int noMoney = _dropFrameCount[size_t(DropAnimationState::NoMoney)];
        auto& row = _dropFrames[size_t(i)];
        row[size_t(DropAnimationState::Appear)] = &none;
        row[size_t(DropAnimationState::Idle)] = &_dropFrameStore.emplace_back(FrameStripFrom(x0, y, 32, 32, 0, n));
        row[size_t(DropAnimationState::Hit)] = &_dropFrameStore.emplace_back(FrameStripFrom(x0, y, 32, 32, n, hit));
        row[size_t(DropAnimationState::Touched)] = row[size_t(DropAnimationState::Idle)];
        row[size_t(DropAnimationState::NoMoney)] =
            &_dropFrameStore.emplace_back(FrameStripFrom(x0, y, 32, 32, n + hit, noMoney));
    }
}

// Money rows: [0] a single glyph, [1]-[3] the ten digits in three looks, [4] one glyph repeated ten times.
void InterfaceAtlas::BuildMoney() {
    // The last row repeats its glyph so that it can be indexed by digit like the rows before it.
    // Row 0 has a single entry, so only index 0 is valid there.
    _moneyFont = {FrameList{Rectangle(1645, 761, 5, 8)}, Digits(1651, 6, 5, 761), Digits(1651, 6, 5, 770),
                  Digits(1651, 6, 5, 779), FrameList(10, Rectangle(1657, 810, 5, 8))};
    for (size_t i = 0; i < MoneyIconPositions.size(); ++i)
        _moneyIcon[i] = {MoneyIconPositions[i].X, MoneyIconPositions[i].Y, 11, 11};
    for (int k = 0; k < 3; ++k) {
        // Frame 1 of this row, at x 1657, is the same rectangle that fills the last row of
        // _moneyFont.
        _moneyAppear[0][size_t(k)] = {1651 + 6 * k, 810, 5, 8};
        _moneyAppear[1][size_t(k)] = {1672 + 8 * k, 809, 7, 11};
    }
    // The pitch of 7 is less than the width of 8, so neighbouring digit rectangles share one pixel
    // column.
    _moneyFontSkillTree = {FrameList{Rectangle(1791, 128, 8, 8)}, Digits(1791, 7, 8, 128), Digits(1791, 7, 8, 137),
                           Digits(1791, 7, 8, 146), FrameList(10, Rectangle(1791, 164, 8, 8))};
}

void InterfaceAtlas::BuildMenus() {
    // Lists 0 to 2 are the pad styles, in the order of the tables; list 3, filled next, holds the
    // mouse prompts.
    for (size_t style = 0; style < PadPromptGlyphs.size(); ++style)
        for (const Glyph& g : PadPromptGlyphs[style])
            _gamepadPrompts[style].emplace_back(g.X, PadPromptRowsY[style], g.Width, PromptHeight);
    for (const Glyph& g : MousePromptGlyphs)
        _gamepadPrompts[3].emplace_back(g.X, MousePromptRowY, g.Width, PromptHeight);
    // Three adjoining 4-pixel slices that end at x 1132, just before the first mouse glyph at 1133
    // on the same row.
    _keyboardGenericPrompt = {Rectangle(1120, 146, 4, 12), Rectangle(1124, 146, 4, 12), Rectangle(1128, 146, 4, 12)};
    // The middle piece is the last column of the left piece (1044 to 1046), so the two overlap on
    // purpose of the coordinates and are not adjacent.
    _highlightRectangles = {Rectangle(1044, 156, 3, 14), Rectangle(1046, 156, 1, 14), Rectangle(1047, 156, 3, 14)};
    _frameRectangles = PanelFrames;
    _arrowRectangles = Arrows;
    for (size_t i = 0; i < StatIconGlyphs.size(); ++i)
        _statIcons[i] = {StatIconGlyphs[i].X, StatIconRowY, StatIconGlyphs[i].Width, StatIconHeight};
    for (size_t t = 0; t < TilesetThumbnails.size(); ++t)
        _tilesetBackgrounds[t] = {TilesetThumbnails[t].X, TilesetThumbnails[t].Y, TilesetBackgroundSide,
                                 TilesetBackgroundSide};
    // LabelInk and MeasureLabels both read this copy, so the ink offsets stay relative to these
    // rectangles.
    _staticTextRectangles = StaticTextTable;
}

// Narrows a label's rectangle to its inked columns; y and height stay as they are. An index
// outside the table gives an empty rectangle, and a negative enum value is caught as well, since
// the cast makes it huge.
Rectangle InterfaceAtlas::LabelInk(Language language, StaticTextType label) const {
    if (size_t(language) >= _labelInk.size() || size_t(label) >= _labelInk[0].size()) return {};
    const Rectangle picture = _staticTextRectangles[size_t(language)][size_t(label)];
    // Offset and width share one atomic word, so a reader can't combine the offset of one
    // measurement with the width of another. The acquire pairs with the release store in
    // MeasureLabels.
    const uint32_t ink = _labelInk[size_t(language)][size_t(label)].load(std::memory_order_acquire);
    // A width of zero marks a label with no measurement or no ink found, and the full picture
    // stands in for it.
    if ((ink & 0xFFFF) == 0) return picture;
    // For English label 1 at x 144, the word 0x0003003E means offset 3 and width 62, giving {147,
    // 1024, 62, 11}.
    return {picture.X + int(ink >> 16), picture.Y, int(ink & 0xFFFF), picture.Height};
}

// Expects the sheet as rows of 32-bit pixels from the top, with alpha in the highest byte. A call
// replaces all earlier measurements, so one with a mismatched size sets the labels back to their
// full rectangles.
void InterfaceAtlas::MeasureLabels(int width, int height, std::span<const uint32_t> pixels) {
    // The sign checks come first because a negative size would turn into a huge number in the
    // cast; multiplying as size_t keeps the product from overflowing int.
    const bool whole = width > 0 && height > 0 && pixels.size() == size_t(width) * size_t(height);
    for (size_t l = 0; l < _labelInk.size(); ++l)
        for (size_t k = 0; k < _labelInk[l].size(); ++k) {
            const Rectangle r = _staticTextRectangles[l][k];
            int first = -1, last = -1;
            // Keeps the pixel index below in range: a label that isn't wholly inside the sheet is
            // not scanned and ends up with a zero word.
            if (whole && r.X >= 0 && r.Y >= 0 && r.Width > 0 && r.Height > 0 && r.Right() <= width &&
                r.Bottom() <= height)
                for (int x = r.X; x < r.Right(); ++x)
                    for (int y = r.Y; y < r.Bottom(); ++y)
                        if ((pixels[size_t(y) * size_t(width) + size_t(x)] >> 24) != 0) {
                            // Columns are visited from left to right, so the first hit fixes the
                            // left edge and each later one moves the right edge. Blank columns
                            // between letters therefore stay inside the range.
                            if (first < 0) first = x;
                            last = x;
                            // Leaves only the loop over y: one inked pixel is enough to count the
                            // column.
                            break;
                        }
            // Offset in the high 16 bits, width in the low 16. Ink from x 147 to 208 in a label at
            // 144 gives 3 and 62. A found width is at least 1, so zero is free to mean none, and
            // the widest label, 196, fits easily.
            const uint32_t ink = first < 0 ? 0 : uint32_t(first - r.X) << 16 | uint32_t(last - first + 1);
            _labelInk[l][k].store(ink, std::memory_order_release);
        }
}

void InterfaceAtlas::BuildRunInterface() {
    // The special bar: end pieces by display state (state 0 animates), then the stretched middle column.
    _specialBarRectangles[0] = {FrameStrip(SpecialBarFrameCount, 32, 16, 1616, 1152),
                                FrameList{Rectangle(1872, 1168, 32, 16)}, FrameList{Rectangle(1872, 1184, 32, 16)},
                                FrameList{Rectangle(1872, 1200, 32, 16)}};
    // The rows step by 16 like those of the end pieces, so state 2 uses y 1184 for both.
    for (int s = 0; s < 4; ++s) _specialBarRectangles[1][size_t(s)] = {Rectangle(1906, 1152 + 16 * s, 1, 16)};
    FrameList icons = FrameStrip(12, 32, 64, 1280, 176);
    // std::copy doesn't check the destination, so _specialIconRectangle needs room for all 12
    // frames.
    std::copy(icons.begin(), icons.end(), _specialIconRectangle.begin());
    // The order is that of the index, not of the sheet: the first icon is the rightmost of the
    // three.
    _specialMiddleIconRectangle = {Rectangle(1840, 1200, 32, 32), Rectangle(1776, 1200, 32, 32),
                                   Rectangle(1808, 1200, 32, 32)};
    _specialAimRectangles = {Rectangle(1693, 0, 355, 294), Rectangle(1744, 304, 304, 16),
                             Rectangle(2032, 336, 16, 240)};
    // The first column holds the bits below 2^34.
    constexpr int firstColumn = std::countr_zero(uint64_t(UpgradeType::RisingStrike));
    // Index i stands for bit i of UpgradeType, and the split follows the bit of RisingStrike. Bit
    // 33 is the last in the first column, at y 1584; bit 34 opens the second at x 399, y 1056.
    for (int i = 0; i < UpgradeMiniCount; ++i)
        _upgradeMiniRectangles[size_t(i)] =
            i < firstColumn ? Rectangle(1887, 48 * i, 16, 16) : Rectangle(399, 1056 + 48 * (i - firstColumn), 16, 16);
    for (size_t r = 0; r < BonusIconRowsY.size(); ++r)
        for (size_t k = 0; k < BonusIconGlyphs.size(); ++k)
            _bonusFeedbackIcons[r][k] = {BonusIconGlyphs[k].X, BonusIconRowsY[r], BonusIconGlyphs[k].Width,
                                         BonusIconHeight};
    // Seven rows, 9 pixels apart, from y 782 to 836. Slots 0 to 9 are the digits by value.
    for (int r = 0; r < 7; ++r) {
        int y = 782 + 9 * r;
        FrameList digits = Digits(1968, 6, 5, y);
        auto& row = _bonusFeedbackFonts[size_t(r)];
        std::copy(digits.begin(), digits.end(), row.begin());
        // Slots 10 and 11 are two extra glyphs with their own widths; the first begins at 1968 +
        // 60 = 2028, where an eleventh digit would have been.
        row[10] = {2028, y, 8, 8};
        row[11] = {2037, y, 5, 8};
    }
    // Each achievement has two pictures, one straight below the other: number 5 is at x 160, at y
    // 1744 and y 1776.
    for (int a = 0; a < AchievementCount; ++a)
        _achievementsIcon[size_t(a)] = {Rectangle(32 * a, 1744, 32, 32), Rectangle(32 * a, 1776, 32, 32)};
}

}  // namespace qv
