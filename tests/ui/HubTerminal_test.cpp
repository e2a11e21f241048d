#include <gtest/gtest.h>

#include "TerminalFixture.h"
#include "app/AchievementHelper.h"
#include "gfx/Localization.h"
#include "platform/BinaryIO.h"
#include "support/TextBackdrop.h"

using namespace qv;
using namespace qv::test;

namespace {

using S = SoundEvent;

// The achievement shown at list position q.
Achievement At(int q) { return AchievementHelper::GetAchievementID(q); }

}  // namespace

// ---- Option list and back levels --------------------------------------------------------------------------------

TEST(HubTerminal, OptionListWrapsBothWays) {
    TerminalRig rig;
    rig.Open();
    rig.Press(Key::Up);
    EXPECT_EQ(rig.Sel(), 3);
    EXPECT_EQ(rig.Count(S::ComputerScrollUp), 1);
    rig.Press(Key::Down);
    EXPECT_EQ(rig.Sel(), 0);
    EXPECT_EQ(rig.Count(S::ComputerScrollDown), 1);
    EXPECT_EQ(rig.Count(S::ComputerError), 0);
}

// Each page returns to the option that opened it, with a jolt to the left; back on the list closes.
TEST(HubTerminal, BackReturnsToTheOptionOfThePage) {
    for (int option = 0; option < 4; ++option) {
        TerminalRig rig;
        rig.Bestiary(3, 0, 0, 1);
        rig.OpenPage(option);
        EXPECT_EQ(int(rig.Hud->LogsState()), option + 1);
        EXPECT_EQ(rig.Sel(), 0);
        rig.Sounds.clear();
        EXPECT_FALSE(rig.Hud->LogsUIBackInput());
        EXPECT_EQ(rig.Hud->LogsState(), LogsUIState::None);
        EXPECT_EQ(rig.Sel(), option);
        EXPECT_EQ(rig.Hud->TerminalBump(), -3);
        EXPECT_EQ(rig.Count(S::ComputerGoBack), 1);
        EXPECT_TRUE(rig.Hud->LogsUIBackInput()) << "back on the list closes the terminal";
    }
}

TEST(HubTerminal, SelectOpensAPageWithAJoltToTheRight) {
    TerminalRig rig;
    rig.Open();
    rig.Press(Key::Down);
    rig.Press(Key::Down);
    rig.Sounds.clear();
    rig.Hud->UpdateLogsUI(TerminalRig::Step, false, false, false, false, true, false, false);
    EXPECT_EQ(rig.Hud->LogsState(), LogsUIState::Achievements);
    EXPECT_EQ(rig.Sel(), 0);
    EXPECT_EQ(rig.Count(S::ComputerSelect), 1);
    // 3, -2, 0: one step of 0.05 s each.
    std::vector<int> bumps{rig.Hud->TerminalBump()};
    for (int i = 0; i < 2; ++i) {
        rig.Idle(0.05f);
        bumps.push_back(rig.Hud->TerminalBump());
    }
    EXPECT_EQ(bumps, (std::vector<int>{3, -2, 0}));
}

// An input held while the terminal opens acts only once it has been released and pressed again.
TEST(HubTerminal, HeldInputsWaitForRelease) {
    TerminalRig rig;
    rig.Hud->ResetLogsUI(false, true, false, false, true, false);
    for (int i = 0; i < 3; ++i) rig.Hud->UpdateLogsUI(TerminalRig::Step, false, true, false, false, true, false, false);
    EXPECT_EQ(rig.Sel(), 0);
    EXPECT_EQ(rig.Hud->LogsState(), LogsUIState::None);
    rig.Idle();
    rig.Press(Key::Down);
    EXPECT_EQ(rig.Sel(), 1);
}

// ---- Expedition logs --------------------------------------------------------------------------------------------

TEST(HubTerminal, LogListScrollsSixRowsAndRefusesItsEnds) {
    TerminalRig rig;
    rig.OpenPage(0);
    rig.Press(Key::Up);
    EXPECT_EQ(rig.Sel(), 0);
    EXPECT_EQ(rig.Count(S::ComputerError), 1);
    for (int i = 0; i < 5; ++i) rig.Press(Key::Down);
    EXPECT_EQ(rig.Hud->LogsIndexOffset(), 0);
    rig.Press(Key::Down);
    EXPECT_EQ(rig.Sel(), 6);
    EXPECT_EQ(rig.Hud->LogsIndexOffset(), -1);
    for (int i = 0; i < 6; ++i) rig.Press(Key::Up);
    EXPECT_EQ(rig.Sel(), 0);
    EXPECT_EQ(rig.Hud->LogsIndexOffset(), 0);
    for (int i = 0; i < 14; ++i) rig.Press(Key::Down);
    EXPECT_EQ(rig.Hud->LogsIndexOffset(), -9);
    rig.Press(Key::Down);
    EXPECT_EQ(rig.Sel(), 14);
    EXPECT_EQ(rig.Count(S::ComputerError), 1);
}

TEST(HubTerminal, FoundLogTurnsItsPagesOthersIgnoreSelect) {
    TerminalRig rig;
    rig.Sources.Logs[0] = {"one", "two", "three"};
    rig.Sources.Logs[1] = {"only"};
    rig.S().GiveLog(LogEntry(1u << 0));
    rig.S().GiveLog(LogEntry(1u << 1));
    rig.OpenPage(0);
    std::vector<int> pages;
    for (int i = 0; i < 4; ++i) {
        rig.Press(Key::Select);
        EXPECT_EQ(rig.Count(S::ComputerNextPage), 1);
        pages.push_back(rig.Hud->LogsSelectedPage());
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 1}));
    for (int log : {1, 2}) {  // one page; not found
        rig.Press(Key::Down);
        EXPECT_EQ(rig.Hud->LogsSelectedPage(), 0) << "a new selection starts on its first page";
        rig.Press(Key::Select);
        EXPECT_EQ(rig.Count(S::ComputerNextPage), 0) << "log " << log;
        EXPECT_EQ(rig.Hud->LogsSelectedPage(), 0);
    }
}

// One blip per 0.025 s while a page types, four characters' time past its end, then silence; a new selection
// starts again from nothing.
TEST(HubTerminal, TypingBlipsOncePerCharacter) {
    TerminalRig rig;
    rig.Sources.Logs[0] = {std::string(36, 'a')};
    rig.S().GiveLog(LogEntry(1u << 0));
    rig.OpenPage(0);
    constexpr float dt = 0.0125f;
    int steps = 0;
    for (; steps < 200 && rig.Hud->LogsPageTime() < 1.0f - 1e-4f; ++steps) rig.Idle(dt);
    EXPECT_LT(steps, 200);
    EXPECT_NEAR(rig.Hud->LogsPageTime(), 1.0f, dt) << "36 characters and 4 more at 0.025 s";
    EXPECT_NEAR(rig.Count(S::ComputerTextAppear), 40, 1);
    rig.Sounds.clear();
    for (int i = 0; i < 40; ++i) rig.Idle(dt);
    EXPECT_EQ(rig.Count(S::ComputerTextAppear), 0);
    rig.Press(Key::Down);
    EXPECT_LT(rig.Hud->LogsPageTime(), 0.05f);
}

// ---- Achievements -----------------------------------------------------------------------------------------------

TEST(HubTerminal, AchievementGridMovesAndScrollsARowPerStep) {
    TerminalRig rig;
    rig.OpenPage(2);
    for (int i = 0; i < 12; ++i) rig.Press(Key::Down);
    EXPECT_EQ(rig.Sel(), 36);
    EXPECT_EQ(rig.Hud->AchievementsOffset(), -30) << "the grid followed, one row per step";
    rig.Press(Key::Right), rig.Press(Key::Right);
    EXPECT_EQ(rig.Sel(), 38);
    rig.Press(Key::Down);
    EXPECT_EQ(rig.Sel(), 41);
    EXPECT_EQ(rig.Hud->AchievementsOffset(), -33);
    rig.Press(Key::Down);
    EXPECT_EQ(rig.Count(S::ComputerError), 1);
    rig.Press(Key::Right);
    EXPECT_EQ(rig.Sel(), 41);
    EXPECT_EQ(rig.Count(S::ComputerError), 1);
    rig.Press(Key::Left), rig.Press(Key::Left);
    EXPECT_EQ(rig.Sel(), 39);
    rig.Press(Key::Down);
    EXPECT_EQ(rig.Sel(), 39);
    EXPECT_EQ(rig.Count(S::ComputerError), 1);
    // The wheel moves one position, not a row.
    rig.Press(Key::WheelUp);
    EXPECT_EQ(rig.Sel(), 38);
    // Moving up past the shown rows scrolls the grid back.
    rig.Press(Key::Up), rig.Press(Key::Up), rig.Press(Key::Up);
    EXPECT_EQ(rig.Sel(), 29);
    EXPECT_EQ(rig.Hud->AchievementsOffset(), -27);
}

// ---- Bestiary ---------------------------------------------------------------------------------------------------

// 26 small enemies make two pages of 8 x 3; ten bosses fill their page of 5 x 2 exactly.
TEST(HubTerminal, BestiaryCrossesPagesAndClasses) {
    struct Case {
        int From;
        Key Move;
        int To;
        bool Error;
    };
    const Case cases[] = {
        {7, Key::Right, 24, false},   // last column of page 0: the next page's first slot
        {25, Key::Right, 26, false},  // the last small enemy: the first medium one
        {0, Key::Left, 0, true},      // column 0 of the small class's first page
        {24, Key::Left, 7, false},    // page 0's last slot lies on its bottom row: its top row's last column
        {26, Key::Left, 25, false},   // the first medium enemy back to the last small one
        {8, Key::Up, 0, false},
        {0, Key::Up, 0, true},
        {16, Key::Down, 16, true},    // the bottom row
        {24, Key::Down, 25, false},   // the row below is past the class: its last entry
        {31, Key::WheelDown, 32, false},
        {40, Key::Right, 40, true},   // the last boss: nothing lies past the end
        {40, Key::WheelDown, 40, true},
    };
    for (const Case& c : cases) {
        TerminalRig rig;
        rig.Bestiary(26, 3, 2, 10);
        ASSERT_EQ(rig.Hud->BestiaryTotal(), 41);
        rig.OpenPage(1);
        while (rig.Sel() < c.From) rig.Press(Key::WheelDown);
        ASSERT_EQ(rig.Sel(), c.From);
        rig.Press(c.Move);
        EXPECT_EQ(rig.Sel(), c.To) << "from " << c.From << " move " << int(c.Move);
        EXPECT_EQ(rig.Count(S::ComputerError), c.Error ? 1 : 0) << "from " << c.From << " move " << int(c.Move);
    }
}

// The right arrow from the last boss of a full page stays inside the bestiary.
TEST(HubTerminal, BestiaryRightArrowClickStopsAtTheEnd) {
    TerminalRig rig;
    rig.Bestiary(2, 1, 1, 10);
    rig.OpenPage(1);
    while (rig.Sel() < 13) rig.Press(Key::WheelDown);
    rig.PointAt(90 + 290 - 4, 140);  // over the right arrow
    rig.DrawLogs();
    rig.Press(Key::Click);
    EXPECT_EQ(rig.Sel(), 13);
    EXPECT_EQ(rig.Count(S::ComputerError), 1);
}

TEST(HubTerminal, BestiaryDetailsOpenOnMetEntriesAndSkipUnmetOnes) {
    TerminalRig rig;
    rig.Bestiary(6, 0, 0, 1);
    rig.S().RegisterToBestiary(EnemySize::Small, 1, BestiaryState::Partial);
    rig.S().RegisterToBestiary(EnemySize::Small, 4, BestiaryState::Full);
    rig.OpenPage(1);
    rig.Press(Key::Select);
    EXPECT_FALSE(rig.Hud->IsShowingEnemyDetails());
    EXPECT_EQ(rig.Count(S::ComputerError), 1);
    rig.Press(Key::Right);
    rig.Press(Key::Select);
    EXPECT_TRUE(rig.Hud->IsShowingEnemyDetails());
    EXPECT_EQ(rig.Count(S::ComputerSelect), 1);
    rig.Press(Key::Right);
    EXPECT_EQ(rig.Sel(), 4);
    rig.Press(Key::Down);
    EXPECT_EQ(rig.Sel(), 4);
    EXPECT_EQ(rig.Count(S::ComputerError), 1);
    rig.Press(Key::Up);
    EXPECT_EQ(rig.Sel(), 1);
    rig.Press(Key::Left);
    EXPECT_EQ(rig.Count(S::ComputerError), 1);
    EXPECT_FALSE(rig.Hud->LogsUIBackInput());
    EXPECT_EQ(rig.Hud->LogsState(), LogsUIState::Bestiary);
    EXPECT_EQ(rig.Sel(), 1);
    EXPECT_FALSE(rig.Hud->LogsUIBackInput());
    EXPECT_EQ(rig.Hud->LogsState(), LogsUIState::None);
    EXPECT_EQ(rig.Sel(), 1);
}

// A place of the order table that no entry asks for shows the group's first entry: moves stop there too.
TEST(HubTerminal, BestiaryPlacesWithoutAnEntryShowTheFirstEntry) {
    TerminalRig rig;
    rig.State.Catalogs.Small = {0, 0, 2, 3};  // ids 0 and 1 both ask for place 0: place 1 stays empty
    rig.State.Catalogs.Medium = {0};
    rig.State.Catalogs.Large = {};
    rig.State.Catalogs.Bosses = {0};
    rig.S().InitBestiary();
    EXPECT_EQ(rig.S().BestiarySmallOrder(), (std::vector<int32_t>{1, 0, 2, 3}));
    rig.OpenPage(1);
    rig.Press(Key::Right);
    EXPECT_EQ(rig.Sel(), 1);
    rig.Press(Key::Right);
    EXPECT_EQ(rig.Sel(), 2);
    rig.Press(Key::Left);
    EXPECT_EQ(rig.Sel(), 1);
}

// ---- Drawing ----------------------------------------------------------------------------------------------------

// The first step of a jolt draws the backdrop, header, frame and prompts only; the page follows 0.05 s later.
TEST(HubTerminalDraw, JoltBlanksThePageForOneStep) {
    TerminalRig rig;
    rig.Open();
    EXPECT_EQ(CountSource(rig.DrawLogs(), UIManager::_logsIcon[2]), 1);
    rig.Hud->UpdateLogsUI(TerminalRig::Step, false, false, false, false, true, false, false);
    const auto blank = rig.DrawLogs();
    EXPECT_EQ(CountSource(blank, UIManager::_logsIcon[3]), 0);
    EXPECT_EQ(CountSource(blank, rig.Atlas().FrameRectangles()[0]), 1);
    rig.Idle(0.05f);
    EXPECT_EQ(CountSource(rig.DrawLogs(), UIManager::_logsIcon[3]), 1);
}

// On the option list the bullets are 19 by 15 and the title bar's icon 7 by 9.
TEST(HubTerminalDraw, TheOptionListsBulletsAndTitleIconKeepTheirSizes) {
    TerminalRig rig;
    rig.Open();
    int bullets = 0, titles = 0;
    for (const SpriteRecord& s : rig.DrawLogs()) {
        const bool bullet = s.Source == UIManager::_logsIcon[0] || s.Source == UIManager::_logsIcon[1];
        if (!bullet && s.Source != UIManager::_logsIcon[2]) continue;
        (bullet ? bullets : titles) += 1;
        EXPECT_EQ(s.Source.Width, bullet ? 19 : 7);
        EXPECT_EQ(s.Source.Height, bullet ? 15 : 9);
    }
    EXPECT_EQ(bullets, 4);
    EXPECT_EQ(titles, 1);
}

// The title bar is red: its icon and words are white there, where the dark ink would read at barely 3:1.
TEST(HubTerminalDraw, TheTitleBarWritesInWhite) {
    TerminalRig rig;
    rig.Open();
    const auto sprites = rig.DrawLogs();
    for (const SpriteRecord& s : sprites) {
        if (s.Source != UIManager::_logsIcon[2]) continue;
        EXPECT_EQ(s.Tint, Color::White());
    }
    EXPECT_EQ(CountSource(sprites, UIManager::_logsIcon[2]), 1);
    int titleChars = 0;
    for (const auto& ch : UIRig::Chars())
        if (ch.Position.Y >= 71 && ch.Position.Y <= 73) {
            ++titleChars;
            EXPECT_EQ(ch.Tint, Color::White()) << ch.C;
        }
    EXPECT_GT(titleChars, 0);
}

// After a move the selected row shows nothing for a frame, then a wide flat bar, then a narrow tall one, then the
// steady bar.
TEST(HubTerminalDraw, SelectedRowHighlightAnimates) {
    TerminalRig rig;
    rig.Open();
    rig.Press(Key::Down);
    const Rectangle cap = rig.Atlas().HighlightRectangles()[0];
    std::vector<int> heights;
    for (int f = 0; f < 4; ++f) {
        const auto sprites = rig.DrawLogs();
        int h = 0;  // the cap on option row 1 (the prompts have bars of their own)
        for (const SpriteRecord& s : sprites)
            if (s.Source == cap && s.Destination && s.Destination->Y > 115 && s.Destination->Y < 135)
                h = s.Destination->Height;
        heights.push_back(h);
        rig.Idle(0.05f);
    }
    EXPECT_EQ(heights[0], 0);
    EXPECT_EQ(heights[1], cap.Height - 4);
    EXPECT_EQ(heights[2], cap.Height + 2);
    EXPECT_EQ(heights[3], cap.Height);
}

TEST(HubTerminalDraw, LogArrowsTurnRedAtTheEnds) {
    TerminalRig rig;
    rig.OpenPage(0);
    rig.Idle(0.1f);
    const Rectangle up = rig.Atlas().ArrowRectangles()[2], down = rig.Atlas().ArrowRectangles()[3];
    auto colorOf = [&](const std::vector<SpriteRecord>& sprites, const Rectangle& r) {
        for (const SpriteRecord& s : sprites)
            if (s.Source == r) return s.Tint;
        return Color(0, 0, 0, 0);
    };
    auto top = rig.DrawLogs();
    EXPECT_EQ(colorOf(top, up), UIManager::_mapPromptColor);
    EXPECT_EQ(colorOf(top, down), UIManager::_mapFrameColor);
    for (int i = 0; i < 14; ++i) rig.Press(Key::Down);
    auto bottom = rig.DrawLogs();
    EXPECT_EQ(colorOf(bottom, up), UIManager::_mapFrameColor);
    EXPECT_EQ(colorOf(bottom, down), UIManager::_mapPromptColor);
}

TEST(HubTerminalDraw, LockedHiddenAchievementShowsThePlaceholder) {
    TerminalRig rig;
    rig.Sources.Hidden = {int(At(0))};
    rig.OpenPage(2);
    rig.Idle(0.5f);
    const auto sprites = rig.DrawLogs();
    EXPECT_EQ(CountSource(sprites, rig.Atlas().FrameRectangles()[6]), 1);
    EXPECT_NE(TerminalRig::CharText().find("????"), std::string::npos);
    rig.S().SetAchievement(At(0));
    const auto shown = rig.DrawLogs();
    EXPECT_EQ(CountSource(shown, rig.Atlas().FrameRectangles()[6]), 0);
    EXPECT_EQ(CountSource(shown, rig.Atlas().AchievementsIcon()[size_t(At(0))][0]), 1);
}

// A pointer that moves over a row takes the selection with a scroll sound; one resting there does not pull the
// selection back after the keys moved it.
TEST(HubTerminalDraw, PointerHoverSelectsOnlyWhenItMoves) {
    TerminalRig rig;
    rig.UseKeyboard();
    rig.Open();
    rig.Idle(0.1f);
    rig.Sounds.clear();
    rig.PointAt(200, 78 + 20 + 2 * 25 + 5);  // option row 2
    rig.DrawLogs();
    EXPECT_EQ(rig.Sel(), 2);
    EXPECT_EQ(rig.Count(S::ComputerScrollDown), 1);
    rig.Press(Key::Up);
    rig.DrawLogs();
    EXPECT_EQ(rig.Sel(), 1);
    // A click on an option opens it.
    rig.PointAt(200, 78 + 20 + 3 * 25 + 5);
    rig.DrawLogs();
    rig.Press(Key::Click);
    EXPECT_EQ(rig.Hud->LogsState(), LogsUIState::Stats);
}

// In the bestiary grid, a met entry shows its portrait and one never met the placeholder.
TEST(HubTerminalDraw, BestiaryGridPortraitsAndPlaceholders) {
    TerminalRig rig;
    rig.Bestiary(5, 0, 0, 1);
    rig.S().RegisterToBestiary(EnemySize::Small, 3, BestiaryState::Partial);
    rig.OpenPage(1);
    rig.Idle(0.1f);
    const auto sprites = rig.DrawLogs();
    EXPECT_EQ(rig.Sources.PortraitDraws, 1);
    EXPECT_EQ(CountSource(sprites, rig.Atlas().FrameRectangles()[6]), 4);
    EXPECT_EQ(CountSource(sprites, rig.Atlas().FrameRectangles()[3]), 5);
}

// The enemy and judge counts end at the column where every other number ends; their skulls follow them. The
// blood row's group (money, its drop, "+", points, the point icon) ends at that column with its last icon.
TEST(HubTerminalDraw, StatisticsCountsEndTheColumnAndTheirSkullsFollow) {
    TerminalRig rig;
    rig.OpenPage(3);
    rig.Idle(0.1f);
    ASSERT_EQ(rig.Hud->LogsState(), LogsUIState::Stats);
    const Rectangle skull = rig.Atlas().StatIcons()[5];
    std::vector<Point> skulls;
    for (const SpriteRecord& s : rig.DrawLogs())
        if (s.Source == skull) skulls.emplace_back(int(s.Position.X), int(s.Position.Y));
    for (const int row : {2, 3}) {
        const Point expected(373 + 1, 95 + 16 * row + 3);
        EXPECT_NE(std::find(skulls.begin(), skulls.end(), expected), skulls.end()) << "row " << row + 1;
    }
    const Rectangle point = rig.Atlas().StatIcons()[0];
    int pointIconEnds = -1;
    for (const SpriteRecord& s : rig.DrawLogs())
        if (s.Source == point && int(s.Position.Y) == 95 + 16 * 4 + 3) pointIconEnds = int(s.Position.X) + point.Width;
    EXPECT_EQ(pointIconEnds, 373);
}

// Every page's words read on what lies under them: found and missing entries on the dimmed navy, label boxes
// of either colour, the selected row on its bar.
TEST(HubTerminalDraw, EveryPagesTextReadsOnWhatLiesUnderIt) {
    // Short texts, as a player's language has them, so that each stays in its column.
    struct ShortTexts {
        ShortTexts() {
            StringTables tables{size_t(StringType::Count)};
            tables[size_t(StringType::GAMEPLAY)] = StringTable(size_t(GameplayString::Count), std::string("Ab"));
            tables[size_t(StringType::DIALOGS)] = StringTable(size_t(DialogsString::Count), std::string("Ab"));
            tables[size_t(StringType::PLATFORMS)] = StringTable(size_t(PlatformsString::Count), std::string("Ab"));
            Use(tables);
        }
        ~ShortTexts() { Use(StringTables(size_t(StringType::Count))); }
        static void Use(const StringTables& tables) {
            const std::vector<uint8_t> bytes = WriteStringTables(tables);
            BinaryReader reader(bytes, "short texts");
            Localization::Instance().Load(reader);
        }
    } texts;
    TerminalRig rig;
    rig.Bestiary(3, 2, 1, 1);
    BMFont::SetShadowPixel(TextureManager::Instance().Get(0, TextureType::Common), TextureManager::WhitePixel());
    const auto& bar = rig.Atlas().HighlightRectangles();
    const std::vector<Rectangle> plates{bar[0], bar[1], bar[2]};
    struct Case {
        const char* Name;
        int Page;  // -1: the option list
        int Down;  // moves within the page
    } cases[] = {{"options", -1, 0}, {"missing log", 0, 0}, {"missing log, not selected", 0, 1},
                 {"bestiary", 1, 0}, {"achievements", 2, 0}, {"achievements, further", 2, 4}, {"statistics", 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Page < 0) rig.Open();
        else rig.OpenPage(c.Page);
        for (int i = 0; i < c.Down; ++i) rig.Press(Key::Down);
        rig.Idle(2.0f);
        const auto sprites = rig.DrawLogs();
        ASSERT_GT(TextRenderer::Instance().QueuedCount(), 0);
        EXPECT_EQ(UnreadableGlyphs(sprites, TextureManager::BackgroundColor(), plates), std::vector<std::string>{});
    }
    BMFont::SetShadowPixel(nullptr, TextureManager::WhitePixel());
}

// A log's words, found or not, wrap well inside the terminal's frame: none reaches within a few pixels of its
// right-hand border, however long the text runs.
TEST(HubTerminalDraw, LogTextsWrapInsideTheFrame) {
    const std::string words = "Abc defgh ijk lmnopq rs tuvw xyzab cdefg hij klmno pqr stuvwx yz abcde fghij klm";
    struct LongTexts {
        explicit LongTexts(const std::string& text) {
            StringTables tables{size_t(StringType::Count)};
            tables[size_t(StringType::GAMEPLAY)] = StringTable(size_t(GameplayString::Count), text);
            tables[size_t(StringType::DIALOGS)] = StringTable(size_t(DialogsString::Count), std::string("Ab"));
            Use(tables);
        }
        ~LongTexts() { Use(StringTables(size_t(StringType::Count))); }
        static void Use(const StringTables& tables) {
            const std::vector<uint8_t> bytes = WriteStringTables(tables);
            BinaryReader reader(bytes, "long texts");
            Localization::Instance().Load(reader);
        }
    } texts(words);
    constexpr int Margin = 10;  // from the frame's outer edge: its 2-pixel border and 8 clear pixels
    struct Case {
        const char* Name;
        bool Found;
    };
    for (const Case c : {Case{"missing log", false}, Case{"found log", true}}) {
        SCOPED_TRACE(c.Name);
        TerminalRig rig;
        rig.Sources.Logs[0] = {words + " " + words};
        if (c.Found) rig.S().GiveLog(LogEntry(1u << 0));
        rig.OpenPage(0);
        rig.Idle(20.0f);
        const auto sprites = rig.DrawLogs();
        int frameRight = -1;
        for (const SpriteRecord& s : sprites)
            if (s.Source == rig.Atlas().FrameRectangles()[2]) frameRight = Covered(s).Right();
        ASSERT_GT(frameRight, 0);
        int glyphs = 0, widest = 0;
        const TextRenderer& queue = TextRenderer::Instance();
        for (int i = 0; i < queue.QueuedCount(); ++i) {
            const CharDrawInfo& glyph = queue.Queued(i);
            // Not the title bar and the label above the text, nor the prompts under the frame.
            if (glyph.Position().Y < 114 || glyph.Position().Y >= 64 + rig.Atlas().FrameRectangles()[2].Height) continue;
            ++glyphs;
            widest = std::max(widest, int(std::ceil(glyph.Position().X + glyph.Source().Width * glyph.Scale())));
        }
        EXPECT_GT(glyphs, 40);
        EXPECT_LE(widest, frameRight - Margin);
    }
}

namespace qv::test {
namespace {

// An accented capital's accent stands on its line's top row ("Écho montant", a French log's title): the selected
// row's bar starts above that row, in the option list and in a page of logs, so the accent keeps plate above it.
TEST(HubTerminalDraw, TheSelectedRowsBarStartsAboveTheRowItsAccentsStandOn) {
    struct French {
        French() { Localization::Instance().Load(Language::FR); }
        ~French() {
            const std::vector<uint8_t> none = WriteStringTables(StringTables(size_t(StringType::Count)));
            BinaryReader reader(none, "no texts");
            Localization::Instance().Load(reader);  // the other tests read no strings
        }
    } french;
    int judged = 0, clear = 0;
    for (int page : {-1, 0}) {
        SCOPED_TRACE(page < 0 ? "options" : "logs");
        TerminalRig rig;
        TextureManager::Instance().LoadFont();
        rig.GameFont = TextureManager::Instance().PixelatedFont();  // whose glyphs fill the line from its top row
        ASSERT_NE(rig.GameFont, nullptr);
        rig.S().GiveLog(LogEntry(1u << 3));
        if (page < 0) rig.Open();
        else rig.OpenPage(page);
        rig.Idle(2.0f);
        const auto sprites = rig.DrawLogs();
        // The highest bar: the prompts under the frame stand on bars of their own.
        std::optional<Rectangle> row;
        for (const SpriteRecord& s : sprites)
            if (s.Source == rig.Atlas().HighlightRectangles()[1] && (!row || Covered(s).Y < row->Y)) row = Covered(s);
        ASSERT_TRUE(row);
        const TextRenderer& queue = TextRenderer::Instance();
        for (int i = 0; i < queue.QueuedCount(); ++i) {
            const CharDrawInfo& glyph = queue.Queued(i);
            const float midX = glyph.Position().X + glyph.Source().Width * glyph.Scale() / 2;
            const float midY = glyph.Position().Y + glyph.Source().Height * glyph.Scale() / 2;
            if (midX < float(row->X) || midX >= float(row->Right()) || midY < float(row->Y) || midY >= float(row->Bottom()))
                continue;
            ++judged;
            if (glyph.Position().Y > float(row->Y)) ++clear;
            else ADD_FAILURE() << "a glyph's line starts at row " << glyph.Position().Y << ", the bar's top row " << row->Y;
        }
        rig.GameFont = nullptr;
    }
    std::printf("glyphs on the selected rows standing below the bar's top row: %d of %d\n", clear, judged);
    EXPECT_GT(judged, 0);
}

}  // namespace
}  // namespace qv::test
