/*
 * Compares entries of the interface atlas with sheet coordinates written out by hand, so that a
 * moved row, a wrong step or a changed frame count shows up. Most tests read one shared constant
 * atlas and don't depend on each other's order. The label ink test builds its own, because
 * measuring changes what the atlas answers afterwards. Enum values serve as indexes throughout, so
 * the order of those enums is part of what is checked. Sizes are mostly asserted before an element
 * is taken, since a failed size would make the access below it invalid.
 */
#include "gfx/InterfaceAtlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/GamePadButton.h"

namespace qv {
namespace {

// Built at the first call and kept until the program ends. The const reference keeps a test from
// changing what the next one reads.
const InterfaceAtlas& Atlas() {
    static const InterfaceAtlas atlas;
    return atlas;
}

// Drop states as plain indexes into the frame lists of one drop.
constexpr auto Appear = size_t(DropAnimationState::Appear), Idle = size_t(DropAnimationState::Idle),
               Hit = size_t(DropAnimationState::Hit), Touched = size_t(DropAnimationState::Touched),
               NoMoney = size_t(DropAnimationState::NoMoney);

TEST(InterfaceAtlasDrops, TouchedSharesIdleAndNothingAppears) {
    const auto& drops = Atlas().DropFrames();
    // Rows 0 to 51 are the items and mods, and weapons start at 52, so the last of the 73 rows is
    // index 72.
    ASSERT_EQ(drops.size(), 73u);
    for (size_t i = 0; i < drops.size(); ++i) {
        SCOPED_TRACE(i);
        // The table holds pointers to frame lists, so null has to be ruled out before the lines
        // below dereference them.
        for (const FrameList* list : drops[i]) ASSERT_NE(list, nullptr);
        EXPECT_TRUE(drops[i][Appear]->empty());
        // Compares the pointers, not the frames: both states must use the very same list, and an
        // equal copy would fail.
        EXPECT_EQ(drops[i][Touched], drops[i][Idle]);
        EXPECT_EQ(drops[i][Hit]->size(), 2u);
        EXPECT_EQ(drops[i][NoMoney]->size(), 3u);
    }
    // Also a pointer comparison: two neighbouring drops must not share one idle list.
    EXPECT_NE(drops[5][Idle], drops[6][Idle]);
}

// Idle strip start and length per drop; hit and no-money frames follow the idle strip on the same row.
TEST(InterfaceAtlasDrops, RowsOfItemsModsAndWeapons) {
    const struct {
        int Index;
        Point Start;
        size_t IdleCount;
    } cases[] = {
        {int(DropItemType::Plus1HP), {736, 304}, 6},
        {int(DropItemType::Shield1), {736, 464}, 8},
        {int(DropItemType::PlusASuperSlash), {736, 1424}, 6},  // a row of its own, under the others
        {int(DropItemType::Key), {736, 1072}, 12},
        {int(DropItemType::Computer), {736, 1104}, 16},
        {int(DropItemType::MaxHP2Shield1), {736, 1328}, 6},
        {int(DropItemType::BleedingMod), {1152, 304}, 4},
        {int(DropItemType::AddModSlot), {1152, 560}, 4},
        {52 + int(DropWeaponType::BasicShotgun), {384, 32}, 6},
        {52 + int(DropWeaponType::PizzaGun), {384, 672}, 6},
    };
    // For the first case the idle strip starts at x 736 and has 6 frames of 32 pixels, so the hit
    // frames start at 736 + 192 = 928 and the no-money frames at 928 + 64 = 992.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Index);
        const auto& row = Atlas().DropFrames()[size_t(c.Index)];
        const FrameList& idle = *row[Idle];
        // Fatal, because front() on an empty list is undefined.
        ASSERT_EQ(idle.size(), c.IdleCount);
        EXPECT_EQ(idle.front(), Rectangle(c.Start.X, c.Start.Y, 32, 32));
        int afterIdle = c.Start.X + 32 * int(c.IdleCount);
        EXPECT_EQ(row[Hit]->front(), Rectangle(afterIdle, c.Start.Y, 32, 32));
        // The 64 is the width of the two hit frames that lie between the idle strip and the
        // no-money frames.
        EXPECT_EQ(row[NoMoney]->front(), Rectangle(afterIdle + 64, c.Start.Y, 32, 32));
    }
    // Six idle frames from x 384 end at 576, where the two hit frames begin. The three no-money
    // frames then lie at 640, 672 and 704, and back() is the third.
    const auto& last = Atlas().DropFrames()[72];
    EXPECT_EQ(*last[Hit], (FrameList{{576, 672, 32, 32}, {608, 672, 32, 32}}));
    EXPECT_EQ(last[NoMoney]->back(), Rectangle(704, 672, 32, 32));
}

TEST(InterfaceAtlasDrops, BackgroundsAndWeaponGlitch) {
    const auto& bg = Atlas().DropBackgroundFrames();
    // Kind 12 has frames of 48 by 48 pixels while the other kinds listed use 32 by 32, so one size
    // can't be assumed for all backgrounds.
    const struct {
        int Kind;
        size_t State, Count;
        Rectangle First;
    } cases[] = {
        {12, Idle, 4, {832, 0, 48, 48}},        {12, Appear, 2, {736, 0, 48, 48}},
        {0, NoMoney, 3, {288, 1056, 32, 32}},   {11, Touched, 1, {256, 1408, 32, 32}},
        {int(DropItemBackgroundType::Smash), Hit, 2, {192, 1216, 32, 32}},
    };
    for (const auto& c : cases) {
        const FrameList& f = bg[size_t(c.Kind)][c.State];
        ASSERT_EQ(f.size(), c.Count) << c.Kind << "/" << c.State;
        EXPECT_EQ(f.front(), c.First) << c.Kind << "/" << c.State;
    }
    const auto& weapon = Atlas().WeaponBackgroundFrames();
    EXPECT_EQ(weapon[0], FrameList{Rectangle(1312, 0, 32, 32)});
    EXPECT_EQ(weapon[1].size(), 4u);
    EXPECT_EQ(weapon[2].back(), Rectangle(1696, 0, 32, 32));
    // (24, 24) is the middle of a 48 by 48 frame; a 32 pixel frame would turn about (16, 16).
    EXPECT_EQ(Atlas().DropRotationCenter()[1], Vector2(24, 24));
}

TEST(InterfaceAtlasDrops, TooltipsAndMods) {
    const InterfaceAtlas& a = Atlas();
    EXPECT_EQ(a.DropTooltipIcon()[5], Rectangle(436, 17, 4, 11));
    EXPECT_EQ(a.DropTooltipIcon()[10], Rectangle(518, 17, 21, 7));
    EXPECT_EQ(a.DropRecycleIcon(), Rectangle(541, 18, 7, 7));
    EXPECT_EQ(a.DropTooltipColors()[4], Color(204, 65, 142, 255));
    EXPECT_EQ(a.DropTooltipColors()[7], Color(31, 24, 51, 255));
    // Compared with the first frame on the next line, x is 64 larger (two steps of 32) and y is
    // 288 larger (nine steps of 32). The pictures are 21 pixels wide, so the step can't be read
    // off the width.
    EXPECT_EQ(a.WeaponModFrames()[size_t(PlayerWeaponMod::Unsettling)][2], Rectangle(1654, 630, 21, 21));
    EXPECT_EQ(a.WeaponModFrames()[0][0], Rectangle(1590, 342, 21, 21));
    EXPECT_EQ(a.WeaponModBorders()[1], Rectangle(1622, 310, 21, 21));
}

TEST(InterfaceAtlasMoney, FontRowsAndRepeatedGlyph) {
    const InterfaceAtlas& a = Atlas();
    const auto& font = a.MoneyFont();
    EXPECT_EQ(font[0], FrameList{Rectangle(1645, 761, 5, 8)});
    ASSERT_EQ(font[4].size(), 10u);
    // All ten digits of this row give one and the same picture, so a digit can index the row like
    // the others without changing what is drawn.
    for (const Rectangle& r : font[4]) EXPECT_EQ(r, Rectangle(1657, 810, 5, 8));
    // Digits are 6 pixels apart and rows 9, counted from (1651, 761) for row 1. Row 2, digit 9
    // gives x 1651 + 54 = 1705 and y 770; row 3, digit 4 gives x 1651 + 24 = 1675 and y 779.
    const struct {
        int Row, Digit;
        Rectangle Expected;
    } cases[] = {
        {1, 0, {1651, 761, 5, 8}}, {2, 9, {1705, 770, 5, 8}}, {3, 4, {1675, 779, 5, 8}},
    };
    for (const auto& c : cases) EXPECT_EQ(font[size_t(c.Row)][size_t(c.Digit)], c.Expected) << c.Row;
    const auto& tree = a.MoneyFontSkillTree();
    EXPECT_EQ(tree[3][9], Rectangle(1854, 146, 8, 8));
    EXPECT_EQ(tree[4][9], Rectangle(1791, 164, 8, 8));
    // Two entries with equal rectangles, so these two icons show the same picture.
    EXPECT_EQ(a.MoneyIcon()[1], a.MoneyIcon()[6]);
    EXPECT_EQ(a.MoneyIcon()[9], Rectangle(1684, 831, 11, 11));
    EXPECT_EQ(a.MoneyAppear()[1][2], Rectangle(1688, 809, 7, 11));
}

TEST(InterfaceAtlasMenus, ButtonPromptsByStyleAndButton) {
    const auto& prompts = Atlas().ButtonPrompts();
    // The first three styles have a picture for each of 17 button indexes. The fourth has just 3,
    // so a button value can't be used as its index without a check.
    for (size_t style = 0; style < 3; ++style) ASSERT_EQ(prompts[style].size(), 17u);
    ASSERT_EQ(prompts[3].size(), 3u);
    // The styles lie in rows 16 pixels apart, at y 82, 98 and 114. Widths differ from button to
    // button, from 6 to 24 pixels here, so an x can't be worked out from the button's number.
    // Unknown has a picture too.
    const struct {
        ButtonPromptsType Style;
        GamePadButton Button;
        Rectangle Expected;
    } cases[] = {
        {ButtonPromptsType::Xbox, GamePadButton::A, {1120, 82, 10, 12}},
        {ButtonPromptsType::PlayStation, GamePadButton::Start, {1309, 98, 24, 12}},
        {ButtonPromptsType::PlayStation, GamePadButton::Unknown, {1334, 98, 11, 12}},
        {ButtonPromptsType::Nintendo, GamePadButton::Back, {1311, 114, 6, 12}},
        {ButtonPromptsType::Xbox, GamePadButton::RB, {1164, 82, 19, 12}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prompts[size_t(c.Style)][size_t(c.Button)], c.Expected) << int(c.Style) << "/" << int(c.Button);
    EXPECT_EQ(prompts[3][2], Rectangle(1178, 146, 17, 12));
    EXPECT_EQ(Atlas().KeyboardGenericPrompt()[2], Rectangle(1128, 146, 4, 12));
}

TEST(InterfaceAtlasMenus, StaticLabelsPerLanguage) {
    const auto& text = Atlas().StaticText();
    // The terminal's heading: English's at the sheet's top, every other language's a picture of its own words in
    // its own row, on the row's baseline.
    EXPECT_EQ(text[size_t(Language::EN)][size_t(StaticTextType::Computer)], Rectangle(1264, 1, 70, 13));
    // Starts at 1 because English has its own place, checked just above.
    for (size_t lang = 1; lang < text.size(); ++lang) {
        // Traditional Chinese sits in row 23 instead of the row of its own number, so its heading
        // must end at 1035 + 32 * 23 = 1771. A language in row 1 ends at 1067.
        const int row = Language(lang) == Language::CHT ? 23 : int(lang);
        EXPECT_EQ(text[lang][size_t(StaticTextType::Computer)].Bottom(), 1035 + 32 * row) << lang;
    }
    // Each label its own picture, none covering another's: a shared corner would show a piece of other words.
    const size_t kinds = text[0].size();
    // One number stands for a language and a label: dividing by `kinds` gives the language, the
    // remainder gives the label. With b below a, each pair is compared once and no label with
    // itself. This needs the same number of labels in every language.
    for (size_t a = 0; a < text.size() * kinds; ++a)
        for (size_t b = 0; b < a; ++b)
            EXPECT_FALSE(text[a / kinds][a % kinds].Intersects(text[b / kinds][b % kinds]))
                << a / kinds << "/" << a % kinds << " and " << b / kinds << "/" << b % kinds;
    // Rectangles are written out in full, since labels differ in width and height and a language's
    // labels need not share a row: the French SaveAndExit starts 768 pixels, or 24 rows of 32,
    // below the English Newgame.
    const struct {
        Language Lang;
        StaticTextType Type;
        Rectangle Expected;
    } cases[] = {
        {Language::EN, StaticTextType::Newgame, {0, 1024, 72, 11}},
        {Language::FR, StaticTextType::SaveAndExit, {112, 1792, 184, 13}},
        {Language::RU, StaticTextType::Exit, {528, 1184, 48, 12}},
        {Language::CHT, StaticTextType::Continue, {143, 1754, 83, 17}},
        {Language::KR, StaticTextType::Roots, {1808, 1305, 97, 18}},
        {Language::PL, StaticTextType::Altar, {1344, 1344, 94, 11}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text[size_t(c.Lang)][size_t(c.Type)], c.Expected) << int(c.Lang) << "/" << int(c.Type);
}

// A label's letters are read off the sheet's pixels: the columns that hold any ink, whatever rows they are in. A
// picture without ink, or one the sheet is too small to hold (a damaged or hand-made sheet), keeps its whole
// rectangle, and so does every label before the sheet is read.
TEST(InterfaceAtlasMenus, LabelInkIsTheColumnsOfThePictureThatHoldLetters) {
    // A separate atlas, as MeasureLabels changes it and the shared one is constant.
    InterfaceAtlas atlas;
    // Copies of the whole rectangles, taken before measuring, so that the ink can be placed
    // relative to them and the results compared with them.
    const Rectangle settings = atlas.StaticText()[size_t(Language::FR)][size_t(StaticTextType::Settings)];
    const Rectangle credits = atlas.StaticText()[size_t(Language::FR)][size_t(StaticTextType::Credits)];
    EXPECT_EQ(atlas.LabelInk(Language::FR, StaticTextType::Settings), settings) << "not yet read";

    constexpr int Side = 2048;
    std::vector<uint32_t> sheet(size_t(Side) * Side, 0);
    // Pixels lie row after row, so (1, 2) is at 2 * 2048 + 1 = 4097. The sheet starts as all
    // zeros, which count as no ink.
    auto ink = [&](int x, int y) { sheet[size_t(y) * Side + size_t(x)] = Color::White().PackedRGBA(); };
    ink(settings.X + 3, settings.Y + 2);                        // a stroke high on the left
    ink(settings.X + 40, settings.Bottom() - 1);                // one on the bottom row, further right
    ink(settings.Right(), settings.Y + 4);                      // just outside: the next picture's
    atlas.MeasureLabels(Side, Side, sheet);
    // The ink spans columns 3 to 40 counted from the label's left edge, so the width is 40 - 3 + 1
    // = 38. Top and height stay those of the whole picture. Right() is the first column outside,
    // so the third stroke must not widen the result.
    EXPECT_EQ(atlas.LabelInk(Language::FR, StaticTextType::Settings),
              Rectangle(settings.X + 3, settings.Y, 38, settings.Height));
    EXPECT_EQ(atlas.LabelInk(Language::FR, StaticTextType::Credits), credits) << "no ink";

    // The narrowed width of 38 from the first sheet must not survive: a new measurement starts
    // again from the whole rectangles. The sheet is all white, so reading beyond its edge can't be
    // mistaken for a lack of ink.
    atlas.MeasureLabels(64, 64, std::vector<uint32_t>(64 * 64, Color::White().PackedRGBA()));
    EXPECT_EQ(atlas.LabelInk(Language::FR, StaticTextType::Settings), settings) << "outside a small sheet";
    // The stated size calls for 4194304 pixels and only 16 are there, so the size alone can't be
    // relied on before reading.
    atlas.MeasureLabels(Side, Side, std::vector<uint32_t>(16, 0));
    EXPECT_EQ(atlas.LabelInk(Language::FR, StaticTextType::Settings), settings) << "fewer pixels than the size says";
    // Count is one past the last language, so it has to be turned away before it is used as an
    // index; the answer is an empty rectangle.
    EXPECT_EQ(atlas.LabelInk(Language::Count, StaticTextType::Settings), Rectangle()) << "no such language";
}

TEST(InterfaceAtlasMenus, DecorationsSpotRows) {
    const InterfaceAtlas& a = Atlas();
    EXPECT_EQ(a.HighlightRectangles()[1], Rectangle(1046, 156, 1, 14));
    EXPECT_EQ(a.FrameRectangles()[6], Rectangle(1175, 49, 8, 11));
    EXPECT_EQ(a.ArrowRectangles()[3], Rectangle(1059, 164, 7, 4));
    EXPECT_EQ(a.StatIcons()[13], Rectangle(1433, 192, 8, 8));
    // The first two tilesets have equal rectangles and so the same background.
    EXPECT_EQ(a.TilesetBackgrounds()[0], a.TilesetBackgrounds()[1]);
    EXPECT_EQ(a.TilesetBackgrounds()[7], Rectangle(1440, 288, 80, 80));
}

TEST(InterfaceAtlasRun, UpgradeIconsFollowFlagBits) {
    const auto& icons = Atlas().UpgradeMiniRectangles();
    ASSERT_EQ(icons.size(), 45u);
    // The icons are 48 pixels apart in two columns. Bit 33 is at 33 * 48 = 1584 in the column at x
    // 1887; bit 34 opens the column at x 399 at y 1056, and bit 44 follows ten steps later at 1056
    // + 480 = 1536. The cases stand on both sides of that change.
    const std::pair<int, Rectangle> cases[] = {
        {0, {1887, 0, 16, 16}},
        {33, {1887, 1584, 16, 16}},
        {34, {399, 1056, 16, 16}},
        {44, {399, 1536, 16, 16}},
    };
    for (auto [bit, expected] : cases) EXPECT_EQ(icons[size_t(bit)], expected) << bit;
}

TEST(InterfaceAtlasRun, BarsBonusesAndAchievements) {
    const InterfaceAtlas& a = Atlas();
    const auto& bar = a.SpecialBarRectangles();
    // Uses the atlas's own constant, so the list and the published frame count can't drift apart.
    ASSERT_EQ(bar[0][0].size(), size_t(InterfaceAtlas::SpecialBarFrameCount));
    EXPECT_EQ(bar[0][0].back(), Rectangle(1872, 1152, 32, 16));
    EXPECT_EQ(bar[0][3], FrameList{Rectangle(1872, 1200, 32, 16)});
    // One pixel wide, where the matching piece in bar[0] is 32 wide; both are lists of a single
    // frame.
    EXPECT_EQ(bar[1][3], FrameList{Rectangle(1906, 1200, 1, 16)});
    EXPECT_EQ(a.SpecialIconRectangle()[11], Rectangle(1632, 176, 32, 64));
    EXPECT_EQ(a.SpecialMiddleIconRectangle()[0], Rectangle(1840, 1200, 32, 32));
    EXPECT_EQ(a.SpecialAimRectangles()[2], Rectangle(2032, 336, 16, 240));
    EXPECT_EQ(a.BonusFeedbackIcons()[2][size_t(BonusFeedbackType::Shield)], Rectangle(2029, 772, 8, 9));
    EXPECT_EQ(a.BonusFeedbackIcons()[0][size_t(BonusFeedbackType::StunDamage)], Rectangle(2008, 752, 10, 9));
    // Rows are 9 pixels apart: row 0 at y 782, row 3 at 809 and row 6 at 836. Entries 10 and 11
    // lie beyond the ten digits and have widths of 8 and 5, so widths aren't uniform in this font.
    EXPECT_EQ(a.BonusFeedbackFont()[0][10], Rectangle(2028, 782, 8, 8));
    EXPECT_EQ(a.BonusFeedbackFont()[6][11], Rectangle(2037, 836, 5, 8));
    EXPECT_EQ(a.BonusFeedbackFont()[3][7], Rectangle(2010, 809, 5, 8));
    const auto& achievements = a.AchievementsIcon();
    ASSERT_EQ(achievements.size(), 42u);
    // The two pictures of an achievement stand one above the other, 32 pixels apart.
    EXPECT_EQ(achievements[41][0], Rectangle(1312, 1744, 32, 32));
    EXPECT_EQ(achievements[41][1], Rectangle(1312, 1776, 32, 32));
}

}  // namespace
}  // namespace qv
