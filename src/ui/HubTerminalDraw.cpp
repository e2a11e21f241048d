// The hub terminal on the panels canvas: the dimmed backdrop, the header, frame and prompts, and the page of the
// moment. Drawing also reads the pointer: it marks what lies under it for the next step's clicks, and a pointer
// that moved over a row or a cell takes the selection.
#include <algorithm>

#include "app/AchievementHelper.h"
#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/Localization.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/BestiaryText.h"
#include "ui/HubTerminalSources.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// The backdrop fill covers this whole canvas. The page column is 300 wide and starts at 90, which
// centres it: (480 - 300) / 2 = 90.
constexpr int CanvasWidth = 480, CanvasHeight = 270;
// Indices handed to the CommonTexture link. Index 0 is used as well, as the texture behind the
// plain fills.
constexpr int MenuTexture = 2, IconTexture = 3;
// A canvas column, not an offset from the page's x. The statistics values are laid out leftwards
// from it; with _xBump at 0 it lies 283 pixels right of x.
constexpr int StatsValueEnd = 373;
// The world of log n is that of n mod 5: worlds 1 to 5 in their tileset numbers.
constexpr std::array<int, 5> LogTilesets{0, 2, 3, 5, 6};

// The right and bottom edges are exclusive: a box at X 90 of width 15 takes 90 to 104. Boxes that
// touch never share a pixel, and an empty one holds no point.
bool Inside(const Rectangle& r, Point p) { return p.X >= r.X && p.X < r.X + r.Width && p.Y >= r.Y && p.Y < r.Y + r.Height; }

}  // namespace

// While the world is paused there is no pointer for the terminal: nothing lights up, no hover
// selects, and DrawLogsUI leaves _prevMousePosition as it was.
std::optional<Point> UIManager::PanelPointer() const {
    if (_links.World && _links.World->IsPaused()) return std::nullopt;
    return Pointer();
}

// Called from the middle of a page's drawing. Staying on the same entry returns early, so the open
// page is not reset and no sound plays; otherwise the old entry is kept just long enough to choose
// the scroll sound by direction.
void UIManager::LogsHoverSelect(int entry) {
    if (entry == _logsUISelectedEntry) return;
    const int old = _logsUISelectedEntry;
    _logsUISelectedEntry = entry;
    ResetLogsPage();
    Sound(entry > old ? SoundEvent::ComputerScrollDown : SoundEvent::ComputerScrollUp);
}

// Two passes at the same position: the shadow pass in the label's colour goes down first and forms
// the ground, then the text is drawn over it in an ink chosen to read on that colour. Swapping
// them would cover the words.
void UIManager::DrawLabelBox(SpriteBatch& sb, std::string_view text, Vector2 position, Color color) const {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    if (!font) return;
    font->DrawStringShadow(sb, text, position, color, Vector2(0, 0), TextAlignment::Left, -1, 0, 1);
    font->DrawString(sb, text, position, ReadableInk(color), Vector2(0, 0), TextAlignment::Left, -1, 0, 1);
}

// Passes _logsUIPageTime where DrawLabelBox passes a constant -1, so how much of the text shows
// follows the page's time. The bound limits the line width, and the colour is adjusted to stay
// readable on the backdrop.
void UIManager::DrawTyped(SpriteBatch& sb, std::string_view text, Vector2 position, Color color, int bound) const {
    if (const BMFont* font = _links.Font ? _links.Font() : nullptr)
        font->DrawString(sb, text, position, ReadableOn(color, TextureManager::BackgroundColor()),
                         Vector2(float(bound), float(bound)), TextAlignment::Left,
                         _logsUIPageTime, 0, 1);
}

// The pointer area is the sprite grown by 6 pixels sideways and 2 up and down.
void UIManager::DrawLogsArrow(SpriteBatch& sb, int arrow, int x, int y, Color color, std::optional<Point> pointer) {
    if (!_links.Atlas) return;
    // Indices as the pages use them: 0 left, 1 right, 2 up, 3 down.
    const Rectangle source = _links.Atlas->ArrowRectangles()[size_t(arrow)];
    // For a 10 pixel wide arrow at x 100 the pointer counts from 94 to 115. A hit turns the arrow
    // white even if the caller passed the dimmed colour, and raises the flag shared by up and left
    // or by down and right. The flags are only ever raised here; DrawLogsUI clears them before the
    // page is drawn, so one arrow cannot undo another's hit.
    if (pointer && Inside({x - 6, y - 2, source.Width + 12, source.Height + 4}, *pointer)) {
        color = Color::White();
        (arrow == 0 || arrow == 2 ? _isHubUIUpLeftHighlighted : _isHubUIDownRightHighlighted) = true;
    }
    DrawPicture(sb, MenuTexture, source, {x, y, source.Width, source.Height}, color);
}

// Draws one row of either the root menu or the expedition log column. The index is the row on
// screen, the entry is the item shown there; they differ once the logs are scrolled.
void UIManager::DrawLogOption(SpriteBatch& sb, const Texture2D& texture, int startX, int width, int index, int entry,
                              std::optional<Point> mousePosition) {
    // Rows outside the window are dropped here, which lets DrawLogsPage hand over every log and
    // leave the clipping to this test.
    if (index < 0 || index >= _maxLogsPerScreen || !_links.Atlas) return;
    const bool list = _logsUIState == LogsUIState::None;
    const int step = list ? 25 : 16;
    // The root menu's 300 wide column at 90 becomes 253 wide at 126, leaving room on the left for
    // the row icons.
    if (list) width -= 47, startX += 36;
    // Row 2 starts at 98 + 2 * 25 = 148 in the root menu and at 98 + 2 * 16 = 130 among the logs.
    const int top = 78 + 20 + index * step;

    // At 15 pixels high the area is lower than either row step, so the pointer is never on two
    // rows at once. In the root menu it also stretches left over the icon.
    Rectangle area{startX, top, width, 15};
    if (list) area.X -= _logsIcon[0].Width + 4, area.Width += _logsIcon[0].Width + 4;
    if (mousePosition && Inside(area, *mousePosition)) {
        // Only a pointer that moved since the last drawing takes the selection; one lying still
        // would otherwise pull it back from other input on every frame. The select mark below is
        // set either way.
        if (*mousePosition != _prevMousePosition) LogsHoverSelect(entry);
        _isHubUISelectHighlighted = true;
    }

    const bool found = list || (_links.State && _links.State->HasLog(entry));
    // Compared after the hover test, so a row just taken by the pointer is already drawn as
    // selected.
    const bool selected = entry == _logsUISelectedEntry;
    Color color = found ? _mapFrameColor : _mapPromptColor;
    // Only highlight frame 0 shows the selected row's text. In the other frames the colour is
    // fully transparent, so the words vanish while the bar flashes.
    if (selected) color = _currentHighlightFrame != 0 ? Color(0, 0, 0, 0) : _highlightColor;

    int xShift = 0, yShift = 0;
    // Frame 1 has no bar at all. Frame 2 is 8 wider and 4 lower, frame 3 is 2 narrower and 2
    // higher; the shifts are half of each change, so the bar stays centred on its row.
    if (selected && _currentHighlightFrame != 1) {
        const auto& bar = _links.Atlas->HighlightRectangles();
        int b = width, h = bar[0].Height;
        if (_currentHighlightFrame == 2) b += 8, h -= 4, xShift = -4, yShift = 2;
        else if (_currentHighlightFrame == 3) b -= 2, h += 2, xShift = 1, yShift = -1;
        // The bar starts a row above the line, whose top row holds an accented capital's accent.
        const int leftX = startX + xShift + 7, rightX = startX + xShift + b - 11, y = top + yShift - 1;
        sb.Draw(texture, Rectangle(leftX, y, bar[0].Width, h), bar[0], Color::White());
        sb.Draw(texture, Rectangle(rightX, y, bar[2].Width, h), bar[2], Color::White());
        // The stretched middle starts on the left cap's last column, so no gap opens between them,
        // and runs up to the right cap. It is skipped when the caps leave no width for it.
        const int middleX = leftX + bar[0].Width - 1;
        if (rightX > middleX) sb.Draw(texture, Rectangle(middleX, y, rightX - middleX, h), bar[1], Color::White());
    }

    // The root menu's icon is drawn in white and stays visible through the flash; a log's icon
    // takes the row colour and disappears along with the text. Both follow the bar's shift, while
    // the label does not.
    if (list) {
        const Rectangle icon = _logsIcon[selected ? 1 : 0];
        sb.Draw(texture, Rectangle(startX + xShift - 17, top + yShift - 1, icon.Width, icon.Height), icon, Color::White());
        startX -= 6;
    } else {
        const Rectangle icon = _logsIcon[found ? 4 : 5];
        sb.Draw(texture, Rectangle(startX + xShift + 18, top + yShift + 3, icon.Width, icon.Height), icon, color);
        // The label is drawn at startX + 18, so this puts it 7 pixels after the icon's right edge.
        startX += icon.Width + 7;
    }

    const Localization& text = Localization::Instance();
    // The order is that of the root entries 0 to 3, and the progress strings further down rely on
    // it too.
    static constexpr std::array<GameplayString, 4> Options{
        GameplayString::Computer_EXPEDITIONLOGS, GameplayString::Computer_BESTIARY,
        GameplayString::Computer_ACHIEVEMENTS, GameplayString::Computer_STATS};
    std::string label;
    // The title keys are reached by adding the entry to the first one, so they must stay
    // consecutive and in log order: entry 4 reads the key four after Expedition_1_Title. A log not
    // yet found gets the common locked title.
    if (list) label = entry >= 0 && entry < 4 ? text[Options[size_t(entry)]] : std::string();
    else label = found ? text[DialogsString(int(DialogsString::Expedition_1_Title) + entry)]
                       : text[DialogsString::Expedition_Locked_Title];
    // The highlight bar carries its own dark ink; elsewhere the row stands on the dimmed navy.
    if (!selected) color = ReadableOn(color, TextureManager::BackgroundColor());
    DrawText(sb, label, Vector2(float(startX + 18), float(top)), color);

    // Entry 3, the statistics, has no progress to show. The others' strings are set from their
    // right edge, so differing lengths still line up.
    if (list && _links.State && entry >= 0 && entry < 3) {
        const GameStates& s = *_links.State;
        const std::string& progress = entry == 0 ? s.LogProgressStr() : entry == 1 ? s.BestiaryProgressStr()
                                                                                    : s.AchievementsProgressStr();
        DrawText(sb, progress, Vector2(float(startX + width - 17 - TextWidth(progress)), float(top)), color);
    }
}

// Draws the parts around the page, then the page, then the title bar over it. The pointer is read
// once and handed down, so every hit test of a frame sees the same position.
void UIManager::DrawLogsUI(SpriteBatch& sb) {
    const Texture2D* ui = _links.CommonTexture ? _links.CommonTexture(0) : nullptr;
    const Texture2D* menus = _links.CommonTexture ? _links.CommonTexture(MenuTexture) : nullptr;
    // The page methods use the atlas, the state and the menu texture without testing them again;
    // they depend on this check. The icon texture is not covered by it.
    if (!ui || !menus || !_links.Atlas || !_links.State) return;
    const Localization& text = Localization::Instance();
    const InterfaceAtlas& atlas = *_links.Atlas;

    Fill(sb, *ui, {0, 0, CanvasWidth, CanvasHeight}, TextureManager::BackgroundColor() * 0.85f);
    const std::optional<Point> pointer = PanelPointer();
    // Everything on the page except the statistics' value column is placed from this x, so a jolt
    // moves it by changing _xBump alone.
    const int x = 90 + _xBump;

    const Language language = _links.Preferences ? _links.Preferences->Language() : Language::EN;
    const Rectangle header = atlas.StaticText()[size_t(language)][size_t(StaticTextType::Computer)];
    // Anchored by its bottom: whatever height a language's header has, it ends at y 61, just above
    // the frame.
    sb.Draw(*menus, Vector2(float(x), float(61 - header.Height)), header, Color::White());
    DrawText(sb, _computerVersion, Vector2(float(x + header.Width + 3), float(62 - header.Height)),
             ReadableOn(_mapPromptColor, TextureManager::BackgroundColor()));

    const auto& frame = atlas.FrameRectangles();
    sb.Draw(*menus, Vector2(float(x - 2), 64), frame[0], _mapFrameColor);
    sb.Draw(*menus, Vector2(float(x + 302 - frame[2].Width), 64), frame[2], _mapFrameColor);
    // The middle piece overlaps each side piece by one pixel: the left one ends at x - 2 + its
    // width, this starts one before that, and it ends one past the right piece's start.
    const int middleX = x + frame[0].Width - 3, middleEnd = x + 303 - frame[2].Width;
    sb.Draw(*menus, Rectangle(middleX, 64, middleEnd - middleX, frame[1].Height), frame[1], _mapFrameColor);

    // The back prompt is drawn first because its width decides where the select prompt ends, 3
    // pixels to its left.
    const int promptY = frame[0].Height + 67;
    const MenuPromptProperty back =
        DrawStandardMenuPrompt(sb, x + 300, promptY, ActionPromptType::Cancel, text[SettingsString::BACK], pointer);
    _isHubUIBackHighlighted = back.IsMouseSelected;
    // Cleared before the select prompt and the rows are drawn, since each of them can only raise
    // it.
    _isHubUISelectHighlighted = false;
    const int sel = _logsUISelectedEntry;
    const bool logFound = _links.State->HasLog(sel) && sel >= 0 && sel < LogCount;
    // A found log of a single page has nothing further to show, so it gets no prompt for more.
    const bool morePages = logFound && _links.Terminal && _links.Terminal->LogPageCount(sel) > 1;
    // The select prompt belongs to the root menu, to logs with more pages and to the bestiary
    // grid. The enemy details, achievements and statistics go without it.
    const bool selectPrompt = _logsUIState == LogsUIState::None ||
                              (_logsUIState == LogsUIState::ExpeditionLogs && morePages) ||
                              (_logsUIState == LogsUIState::Bestiary && !_logsEnemyDetails);
    if (selectPrompt) {
        const std::string& label = _logsUIState == LogsUIState::ExpeditionLogs ? text[GameplayString::Computer_MORE]
                                                                                : text[SettingsString::SELECT];
        if (DrawStandardMenuPrompt(sb, x + 300 - back.Width - 3, promptY, ActionPromptType::Select, label, pointer)
                .IsMouseSelected)
            _isHubUISelectHighlighted = true;
    }
    // The first step of a jolt shows the page blank.
    if (_xBump == 3 || _xBump == -3) return;

    // DrawLogsArrow only raises these, so they have to be lowered before the page draws its
    // arrows.
    _isHubUIUpLeftHighlighted = _isHubUIDownRightHighlighted = false;
    std::string title, right;
    int shift = 0;
    const GameStates& s = *_links.State;
    switch (_logsUIState) {
        case LogsUIState::None:
            title = text[GameplayString::Computer_ROOT], right = s.ComputerProgressStr();
            for (int i = 0; i < 4; ++i) DrawLogOption(sb, *menus, x, 300, i, i, pointer);
            break;
        case LogsUIState::ExpeditionLogs:
            title = text[GameplayString::Computer_EXPEDITIONLOGS_UPPER], right = s.LogProgressStr();
            DrawLogsPage(sb, x, pointer);
            break;
        case LogsUIState::Bestiary:
            // The selection is clamped before it is looked up, and an empty bestiary leaves the
            // title blank. This uses the selection from before the page is drawn, so a hover
            // inside it changes the title on the next drawing.
            if (BestiaryTotal() > 0) title = MakeBestiaryPageEntry(std::clamp(sel, 0, BestiaryTotal() - 1)).Header;
            right = s.BestiaryProgressStr();
            DrawBestiaryPage(sb, x, pointer);
            break;
        case LogsUIState::Achievements:
            // The shift keeps the title bar off the achievement grid: the bar then starts at x + 7
            // + 129 = x + 136, the column of that page's separators.
            title = text[GameplayString::Computer_ACHIEVEMENTS_UPPER], right = s.AchievementsProgressStr(), shift = 129;
            DrawAchievementsPage(sb, x, pointer);
            break;
        case LogsUIState::Stats:
            title = text[GameplayString::Computer_STATS_UPPER];
            DrawStatsPage(sb, x);
            break;
    }

    // The shift is taken off the width as well, so the bar's right end stays at x + 293 on every
    // page.
    Fill(sb, *ui, {x + shift + 7, 71, 286 - shift, 14}, _mapPromptColor);
    // The red bar is too dark for the dark ink: its icon and words are white.
    const Color ink = ReadableInk(_mapPromptColor);
    const Rectangle icon = _logsIcon[_logsUIState == LogsUIState::None ? 2 : 3];
    sb.Draw(*menus, Vector2(float(x + shift + 12), 74), icon, ink);
    DrawText(sb, title, Vector2(float(x + shift + icon.Width + 17), 71), ink);
    DrawText(sb, right, Vector2(float(x + 287 - TextWidth(right)), 71), ink);
    // Stored last, after the page has compared against the old position. Stored any earlier, no
    // movement would be seen and hovering would never select.
    if (pointer) _prevMousePosition = *pointer;
}

// ---- Expedition logs ------------------------------------------------------------------------------------------

void UIManager::DrawLogsPage(SpriteBatch& sb, int x, std::optional<Point> pointer) {
    const Texture2D* menus = _links.CommonTexture(MenuTexture);
    const Localization& text = Localization::Instance();
    // _indexOffset is zero or negative while scrolling: at -2, log 2 lands on row 0, and logs 0
    // and 1 get negative rows that DrawLogOption drops.
    for (int n = 0; n < LogCount; ++n) DrawLogOption(sb, *menus, x, 115, n + _indexOffset, n, pointer);

    const auto& arrows = _links.Atlas->ArrowRectangles();
    // The arrows dim at the ends of the scroll range. With 20 logs and 6 rows, say, the up arrow
    // dims at offset 0 and the down arrow at -14.
    DrawLogsArrow(sb, 2, x + (115 - arrows[2].Width) / 2, 91, _indexOffset >= 0 ? _mapPromptColor : _mapFrameColor, pointer);
    DrawLogsArrow(sb, 3, x + (115 - arrows[3].Width) / 2, 194,
                  _indexOffset <= -(LogCount - _maxLogsPerScreen) ? _mapPromptColor : _mapFrameColor, pointer);
    sb.Draw(*menus, Vector2(float(x + 112), 95), _logSeparator, Color::White());

    // Read after the rows, because hovering one of them may just have changed the selection; the
    // text beside the list then already matches it.
    const int n = _logsUISelectedEntry;
    if (n < 0 || n >= LogCount) return;
    const bool found = _links.State->HasLog(n);
    // Like the titles, the type keys must follow one another in log order, starting at
    // Expedition_1_Type.
    const std::string label = found ? text[DialogsString(int(DialogsString::Expedition_1_Type) + n)]
                                    : text[GameplayString::Computer_NOTFOUND_TITLE];
    const Color color = found ? _mapFrameColor : _mapPromptColor;
    DrawLabelBox(sb, label, Vector2(float(x + 123), 98), color);
    if (_links.Terminal) {
        // Log 7 gives 7 % 5 = 2 and so tileset 3. The badge follows the label's measured width,
        // one pixel further for remainder 3, and is left out when its rectangle has no width.
        const Rectangle badge = _links.Terminal->WorldNumber(LogTilesets[size_t(n % 5)]);
        const int k = n % 5 == 3 ? 1 : 0;
        if (badge.Width > 0)
            sb.Draw(*menus, Vector2(float(x + 123 + TextWidth(label) + 6 + k), 101), badge, Color::White());
    }
    // Both texts wrap well short of the frame's right border (its outer edge at x + 302): a line may run a few
    // pixels past its bound where a glyph is wider than its advance, so the bound keeps 16 pixels in hand.
    constexpr int TextBound = 302 - 16 - 123;
    if (!found) {
        DrawTyped(sb, text[GameplayString::Computer_NOTFOUND], Vector2(float(x + 123), 114), color, TextBound);
        return;
    }
    // Without the terminal link the page text is empty and the count 0, so the page counter below
    // is left out too.
    const int pages = _links.Terminal ? _links.Terminal->LogPageCount(n) : 0;
    const std::string page = _links.Terminal ? _links.Terminal->LogText(n, _logsUISelectedPage) : std::string();
    DrawTyped(sb, page, Vector2(float(x + 123), 114), color, TextBound);
    if (pages <= 1) return;
    // The counter is built from right to left: the page count ends at x + 294, then the slash,
    // then the current page, each one pixel apart. _logsUISelectedPage counts from 0, hence the 1
    // added for display.
    const int r = x + 294;
    const std::string count = std::to_string(pages), number = std::to_string(_logsUISelectedPage + 1);
    const int countX = r - TextWidth(count);
    const int slashX = countX - 1 - TextWidth("/");
    const int numberX = slashX - 1 - TextWidth(number);
    DrawText(sb, count, Vector2(float(countX), 184), color);
    DrawText(sb, "/", Vector2(float(slashX), 184), color);
    DrawText(sb, number, Vector2(float(numberX), 184), color);
    const std::string& pageLabel = text[GameplayString::Computer_PAGE];
    // Placed by the width of a fixed "0/0" and not of the real numbers, so the word does not shift
    // as the pages turn.
    DrawText(sb, pageLabel, Vector2(float(r - TextWidth(pageLabel) - 6 - TextWidth("0/0")), 184), color);
}

// ---- Bestiary -------------------------------------------------------------------------------------------------

void UIManager::DrawBestiaryPage(SpriteBatch& sb, int x, std::optional<Point> pointer) {
    const int total = BestiaryTotal();
    if (total <= 0) return;
    const Texture2D* menus = _links.CommonTexture(MenuTexture);
    const Localization& text = Localization::Instance();
    const InterfaceAtlas& atlas = *_links.Atlas;
    const int sel = std::clamp(_logsUISelectedEntry, 0, total - 1);
    const BestiaryPageEntry e = MakeBestiaryPageEntry(sel);
    const int fw = e.Frame.Width, fh = e.Frame.Height;
    // Cells stand 2 pixels apart with no gap after the last: five columns of 20 take 108, so the
    // grid starts at x + 96. The rows are centred likewise in the 115 pixels below y 85.
    const int gx = x + (300 - (e.Cols * fw + 2 * e.Cols - 2)) / 2;
    const int gy = 85 + (115 - (e.Rows * fh + 2 * e.Rows - 2)) / 2;
    // A selection without an enemy order falls back to the grid, even with the details flag set.
    const bool details = _logsEnemyDetails && e.EnemyOrder >= 0;

    bool leftReach, rightReach;
    // In the details the arrows show whether a known enemy lies before or after the selection. In
    // the grid they show whether another page follows, from the first page of the small enemies to
    // the last page of the bosses.
    if (details) {
        leftReach = BestiaryKnownBefore(sel) >= 0;
        rightReach = BestiaryKnownAfter(sel) >= 0;
    } else {
        leftReach = !(e.EnemyType == EnemySize::Small && e.Page == 0);
        rightReach = !(e.EnemyType == EnemySize::Boss && e.Page == e.Pages - 1) &&
                     BestiaryNextPage(e, sel) < total;
    }
    const auto& arrows = atlas.ArrowRectangles();
    const int arrowY = 85 + (115 - arrows[0].Height) / 2;
    DrawLogsArrow(sb, 0, x + 10, arrowY, leftReach ? _mapFrameColor : _mapPromptColor, pointer);
    DrawLogsArrow(sb, 1, x + 290 - arrows[1].Width, arrowY, rightReach ? _mapFrameColor : _mapPromptColor, pointer);

    if (details) {
        sb.Draw(*menus, Vector2(float(x + 97), 95), _logSeparator, Color::White());
        const Vector2 portrait(float(x + 56), 142);
        // Clamped because the tileset number indexes the backgrounds directly.
        const int tileset = std::clamp(_links.State->Tileset(), 0, 7);
        const Rectangle backdrop = atlas.TilesetBackgrounds()[size_t(tileset)];
        // The halves are integer divisions, which keeps the backdrop on whole pixels for odd sizes
        // too.
        sb.Draw(*menus, Vector2(portrait.X - float(backdrop.Width / 2), portrait.Y - float(backdrop.Height / 2)),
                backdrop, Color::White());
        if (_links.Terminal) _links.Terminal->DrawGameover(sb, e.EnemyType, e.EnemyOrder, portrait);
        // A partly known enemy is drawn dimmed and without its family line; its description moves
        // up from 130 to 114 to fill that line's place.
        const bool partial = size_t(e.EnemyOrder) < e.Bestiary.size() &&
                             e.Bestiary[size_t(e.EnemyOrder)] == BestiaryState::Partial;
        const bool alt = e.EnemyType == EnemySize::Boss && _links.Terminal && _links.Terminal->IsAltPhase(e.EnemyOrder);
        const Color color = partial ? _mapPromptColor : _mapFrameColor;
        DrawLabelBox(sb, text[BestiaryNameKey(e.EnemyType, e.EnemyOrder, alt)], Vector2(float(x + 108), 98), color);
        if (!partial) {
            const EnemyFamily family =
                _links.Terminal ? _links.Terminal->Family(e.EnemyType, e.EnemyOrder) : EnemyFamily::Construct;
            // Any family other than construct or creature is labelled as devil. Without the
            // terminal link the family counts as construct.
            const GameplayString key = family == EnemyFamily::Construct  ? GameplayString::EnemyType_CONSTRUCT
                                       : family == EnemyFamily::Creature ? GameplayString::EnemyType_CREATURE
                                                                         : GameplayString::EnemyType_DEVIL;
            DrawText(sb, text[key], Vector2(float(x + 108), 114), ReadableOn(_mapPromptColor, TextureManager::BackgroundColor()));
        }
        DrawTyped(sb, BestiaryDescription(e), Vector2(float(x + 108), partial ? 114.0f : 130.0f), color, 176);
        return;
    }

    for (int c = 0; c < e.Cols; ++c)
        for (int r = 0; r < e.Rows; ++r) {
            // The position within the enemy type, counted along the rows: page 1 of a 2 by 5 grid,
            // column 3, row 1 gives 10 + 3 + 5 = 18.
            const int p = e.Page * e.Rows * e.Cols + c + r * e.Cols;
            // The loops go down the columns, so positions do not simply rise; a later column may
            // still hold valid cells, and ending the loop here would lose them.
            if (p >= e.Count) continue;
            // Position and enemy order are different numbers. The state and the portrait go by the
            // order k, while the selection goes by p plus the type's offset.
            const int k = MakeBestiaryPageEntry(e.TypeOffset + p).EnemyOrder;
            if (k < 0 || k >= e.Count || size_t(k) >= e.Bestiary.size()) continue;
            const BestiaryState state = e.Bestiary[size_t(k)];
            const Color cell = state == BestiaryState::Full ? _mapFrameColor : _mapPromptColor;
            // The entry e was built before this loop, so a cell taken by hovering turns white on
            // the next drawing.
            const bool selected = k == e.EnemyOrder;
            const Rectangle box{gx + c * (fw + 2), gy + r * (fh + 2), fw, fh};
            sb.Draw(*menus, Vector2(float(box.X), float(box.Y)), e.Frame, selected ? Color::White() : cell);
            if (pointer && Inside(box, *pointer) && *pointer != _prevMousePosition) LogsHoverSelect(p + e.TypeOffset);
            const Vector2 centre(float(box.X + fw / 2), float(box.Y + fh / 2));
            // Partly known enemies get their portrait as well. Unknown ones, and those without a
            // template, get the placeholder centred in the cell.
            if (state != BestiaryState::None && _links.Terminal && _links.Terminal->HasTemplate(e.EnemyType, k)) {
                _links.Terminal->DrawGameover(sb, e.EnemyType, k, centre);
            } else {
                const Rectangle placeholder = atlas.FrameRectangles()[6];
                sb.Draw(*menus,
                        Vector2(float(box.X + (fw - placeholder.Width) / 2), float(box.Y + (fh - placeholder.Height) / 2)),
                        placeholder, selected ? Color::White() : cell);
            }
        }
}

// ---- Achievements ---------------------------------------------------------------------------------------------

void UIManager::DrawAchievementsPage(SpriteBatch& sb, int x, std::optional<Point> pointer) {
    const Texture2D* menus = _links.CommonTexture(MenuTexture);
    const Texture2D* icons = _links.CommonTexture(IconTexture);
    const Localization& text = Localization::Instance();
    const InterfaceAtlas& atlas = *_links.Atlas;
    const auto& acquiredList = _links.State->AcquiredAchievements();
    // An id beyond the end of the list counts as not acquired.
    auto acquired = [&](Achievement id) { return size_t(id) < acquiredList.size() && acquiredList[size_t(id)] != 0; };
    auto hidden = [&](Achievement id) { return _links.Terminal && _links.Terminal->IsHiddenAchievement(id); };

    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // _achievementsOffset is zero or negative here: at -3 the top left cell shows position
            // 3, one row further down. Positions outside the list leave their cell empty.
            const int q = 3 * r + c - _achievementsOffset;
            if (q < 0 || q >= TerminalAchievementCount) continue;
            const int cx = x + 15 + 38 * c, cy = 79 + 38 * r;
            const Achievement id = AchievementHelper::GetAchievementID(q);
            const bool got = acquired(id), selected = q == _logsUISelectedEntry;
            Rectangle drawn;
            // A hidden achievement not yet earned shows only the placeholder, and its smaller
            // rectangle is also what the pointer must hit, apart from the 2 pixel margin.
            if (!got && hidden(id)) {
                const Rectangle placeholder = atlas.FrameRectangles()[6];
                drawn = {cx + 12, cy + 10, placeholder.Width, placeholder.Height};
                sb.Draw(*menus, drawn, placeholder, selected ? Color::White() : _mapPromptColor);
            } else {
                const Rectangle icon = atlas.AchievementsIcon()[size_t(id)][got ? 0 : 1];
                drawn = {cx, cy, icon.Width, icon.Height};
                // The icon texture may be missing, as DrawLogsUI does not require it. The
                // rectangle is set regardless, so hovering still works.
                if (icons) sb.Draw(*icons, drawn, icon, Color::White());
            }
            if (pointer && *pointer != _prevMousePosition &&
                Inside({drawn.X - 2, drawn.Y - 2, drawn.Width + 4, drawn.Height + 4}, *pointer))
                LogsHoverSelect(q);
            // Compares with the selection afresh, since the hover test just above may have moved
            // it to this cell; the flag computed earlier would be out of date.
            const Color border = q == _logsUISelectedEntry ? Color::White() : got ? _mapFrameColor : _mapPromptColor;
            if (icons) sb.Draw(*icons, Vector2(float(cx - 8), float(cy - 8)), _achievementsBoder[0], border);
        }

    const auto& arrows = atlas.ArrowRectangles();
    DrawLogsArrow(sb, 2, x + (139 - arrows[2].Width) / 2, 70,
                  _achievementsOffset >= 0 ? _mapPromptColor : _mapFrameColor, pointer);
    // Nine cells are visible, so the scroll ends at the count less nine.
    DrawLogsArrow(sb, 3, x + (139 - arrows[3].Width) / 2, 192,
                  _achievementsOffset <= -(TerminalAchievementCount - 9) ? _mapPromptColor : _mapFrameColor, pointer);
    // The same separator drawn twice, 12 pixels apart, makes one longer line that reaches up to
    // the title bar.
    sb.Draw(*menus, Vector2(float(x + 136), 95), _logSeparator, Color::White());
    sb.Draw(*menus, Vector2(float(x + 136), 83), _logSeparator, Color::White());

    const int q = _logsUISelectedEntry;
    if (q < 0 || q >= TerminalAchievementCount) return;
    const Achievement id = AchievementHelper::GetAchievementID(q);
    const bool got = acquired(id), locked = !got && hidden(id);
    const Color color = got ? _mapFrameColor : _mapPromptColor;
    // Names and descriptions alternate in the string table from 21 on: id 3 has its name at 27 and
    // its description at 28. An unearned achievement that is not hidden shows both, dimmed.
    DrawLabelBox(sb, locked ? text[GameplayString::Achievement_LOCKED] : text[PlatformsString(21 + 2 * int(id))],
                 Vector2(float(x + 147), 98), color);
    DrawTyped(sb, locked ? std::string("????") : text[PlatformsString(22 + 2 * int(id))], Vector2(float(x + 147), 114),
              color, 147);
}

// ---- Statistics -----------------------------------------------------------------------------------------------

void UIManager::DrawStatsPage(SpriteBatch& sb, int x) {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    const Texture2D* menus = _links.CommonTexture(MenuTexture);
    const Texture2D* ui = _links.CommonTexture(0);
    if (!font) return;
    const Localization& text = Localization::Instance();
    const auto& icons = _links.Atlas->StatIcons();
    const GameStates& s = *_links.State;
    auto intWidth = [&](int v) { return int(font->MeasureInt32(v, 1).X); };
    auto drawInt = [&](int v, int at, int y) { font->DrawInt32(sb, v, Vector2(float(at), float(y)), _mapFrameColor, 1); };
    auto icon = [&](int i, int at, int y) { sb.Draw(*menus, Vector2(float(at), float(y + 3)), icons[size_t(i)], Color::White()); };

    struct Row {
        int Icon;
        GameplayString Label;
    };
    // The switch below picks each value by row number, so reordering these rows means reordering
    // its cases.
    static constexpr std::array<Row, 6> Rows{{{5, GameplayString::Gameover_TIME}, {2, GameplayString::Stats_ATTEMPTS},
                                              {10, GameplayString::Stats_ENEMIES}, {2, GameplayString::Gameover_JUDGES},
                                              {3, GameplayString::Gameover_BLOOD}, {4, GameplayString::Gameover_ROOMS}}};
    for (int i = 0; i < int(Rows.size()); ++i) {
        const int y = 95 + 16 * i;
        const Row& row = Rows[size_t(i)];
        icon(row.Icon, x + 15, y);
        const int labelX = x + 15 + icons[size_t(row.Icon)].Width + 5;
        const std::string& label = text[row.Label];
        DrawText(sb, label, Vector2(float(labelX), float(y)), _mapFrameColor);
        // Each case moves this left by the width of its value. It ends up as the value's left
        // edge, where the connecting line has to stop.
        int valueStart = StatsValueEnd;
        switch (i) {
            case 0:
                // Room is reserved for a fixed pattern with three hour digits, so the time's start
                // does not move as its digits change.
                valueStart -= TextWidth("000:00") - 1;
                DrawTimeHours(*font, sb, s.TotalTime(), Vector2(float(valueStart), float(y)), _mapFrameColor);
                break;
            case 2:
            case 3: {
                // The count ends the column; its skull follows it, past the column.
                const int value = i == 2 ? s.TotalEnemies() : s.TotalJudges();
                valueStart -= intWidth(value);
                drawInt(value, valueStart, y);
                icon(5, valueStart + intWidth(value) + 1, y);
                break;
            }
            case 4: {
                const int money = s.TotalMoney(), points = s.TotalSkillPoints();
                const int plus = TextWidth("+");
                // The group's last icon ends the column, as the other rows' numbers do.
                valueStart -= intWidth(money) + icons[14].Width + (plus + 1) + intWidth(points) + icons[0].Width + 2;
                int pen = valueStart;
                drawInt(money, pen, y);
                pen += intWidth(money);
                icon(14, pen, y);
                pen += icons[14].Width;
                DrawText(sb, "+", Vector2(float(pen + 1), float(y)), _mapFrameColor);
                pen += plus + 1 + 1;
                drawInt(points, pen, y);
                pen += intWidth(points) + 1;
                icon(0, pen, y);
                break;
            }
            // Rows 1 and 5, the attempts and the explored rooms, are plain numbers ending the
            // column.
            default: {
                const int value = i == 1 ? s.TotalAttempts() : s.TotalExploredRooms();
                valueStart -= intWidth(value);
                drawInt(value, valueStart, y);
                break;
            }
        }
        const int lineX = labelX + TextWidth(label) + 3;
        // The line keeps 3 pixels clear of both label and value: a label ending at 160 and a value
        // starting at 340 give a line from 163, 174 wide. A long label that leaves no room gets
        // none.
        if (ui && valueStart - 3 > lineX) Fill(sb, *ui, {lineX, y + 10, valueStart - 3 - lineX, 1}, _mapPromptColor);
    }
}

}  // namespace qv
