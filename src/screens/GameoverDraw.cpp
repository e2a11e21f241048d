// The end-of-run screen's picture on the 480×270 canvas: the central column runs from x 156 to 324, rows 16
// pixels apart; numbers go through the font's integer drawing, never through built strings.
#include <bit>

#include "bosses/Boss.h"
#include "enemies/EnemyRecord.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "screens/GameoverManager.h"
#include "screens/GameoverServices.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr int CanvasWidth = 480;
constexpr int ColumnLeft = 156, ColumnRight = 324;
// These rows hang together: four panel rows from 37 end at 101, where the killer's header starts,
// and the description has the 32 pixels from 133 to 165. A fifth panel row would run into the
// killer.
constexpr int TitleY = 21, PanelY = 37, RowStep = 16, KillerY = 101, DescriptionY = 133, BlessingsY = 165;
constexpr int ContinueBannerY = 219, ContinuePromptY = 238;
constexpr Point LeftArrowAt{132, 65}, RightArrowAt{342, 65};
constexpr int ScrollBarX = 317;

const Texture2D* Common(int id) { return TextureManager::Instance().Get(id, TextureType::Common); }

int Width(const BMFont& font, std::string_view text) { return int(font.MeasureString(text, {}, 0, 0, false, 1).X); }
int Width(const BMFont& font, int value) { return int(font.MeasureInt32(value, 1).X); }

void Text(SpriteBatch& sb, const BMFont& font, std::string_view text, int x, int y, Color color) {
    font.DrawString(sb, text, Vector2(float(x), float(y)), color, {}, TextAlignment::Left, -1, 0, 1);
}
void Number(SpriteBatch& sb, const BMFont& font, int value, int x, int y, Color color) {
    font.DrawInt32(sb, value, Vector2(float(x), float(y)), color, 1);
}
// Draws the source at its own size. A missing texture or an empty rectangle draws nothing, so
// callers pass on what they looked up without testing it.
void Sprite(SpriteBatch& sb, const Texture2D* texture, Rectangle source, int x, int y, Color color = Color::White()) {
    if (texture && source.Width > 0 && source.Height > 0)
        sb.Draw(*texture, Rectangle(x, y, source.Width, source.Height), source, color);
}
// A line or box of the white pixel; nothing for an empty one.
void Bar(SpriteBatch& sb, Rectangle area, Color color) {
    const Texture2D* texture = Common(GameoverManager::TextureId);
    if (texture && area.Width > 0 && area.Height > 0)
        sb.Draw(*texture, area, TextureManager::ButtonWhitePixel(), color);
}
// Without a pointer position nothing is ever hovered.
bool Over(std::optional<Point> pointer, Rectangle r) { return pointer && r.Contains(*pointer); }

// The bonus panels: label, bonus kind (the widgets' numbering), stored steps and the size of one step.
struct BonusRow {
    // Index into the texture manager's StatIcons; -1 only in the filler row, which is skipped
    // before the index is used.
    int Icon;
    GameplayString Label;
    int BonusType;
    // Null marks a filler row; DrawBonusPanel tests this field before it touches any other field
    // of the row.
    int (GameStates::*Steps)() const;
    // Points at the setting itself, so the step is read at each draw and not copied into the
    // table.
    const float* Step;
};
// The first index is the current panel less one, since panel 0 shows the run's figures and has no
// entry here.
const BonusRow BonusRows[2][3] = {
    {{7, GameplayString::Gameover_SWORDBONUS, 0, &GameStates::PlayerSwordDmgBonus, &GameSettings::BonusSwordDmgStep},
     {9, GameplayString::Gameover_STUNBONUS, 2, &GameStates::PlayerStunDmgBonus, &GameSettings::BonusSmashDmgStep},
     {13, GameplayString::Gameover_FURYRELOADBONUS, 6, &GameStates::PlayerSpecialCooldownBonus,
      &GameSettings::BonusSpecialCooldownStep}},
    {{8, GameplayString::Gameover_DRONEBONUS, 1, &GameStates::PlayerDroneDmgBonus, &GameSettings::BonusDroneDmgStep},
     {11, GameplayString::Gameover_RELOADBONUS, 4, &GameStates::PlayerReloadBonus, &GameSettings::BonusReloadStep},
     {-1, GameplayString::Count, 0, nullptr, nullptr}},
};

}  // namespace

// Draws the parts in turn and finds out along the way what the pointer is over: the description's
// scroll arrows, the continue prompt and the panel arrows each write _selectedInput as they are
// drawn. Where two areas overlap, the one drawn later wins, so the order of the calls matters for
// input as well as for the picture.
void GameoverManager::Draw(SpriteBatch& spriteBatch) {
    if (!IsLoaded()) return;  // the loading task is still writing the screen
    // Cleared before any part is drawn, so a hover of the previous frame does not linger; it also
    // stays None when there is no font.
    _selectedInput = GameoverInputType::None;
    const BMFont* font = TextureManager::Instance().Font();
    if (!font) return;
    const GameStates& state = _services.State();
    const std::optional<Point> pointer = _services.PointerPosition();
    if (state.IsPostGame()) DrawPostGameScore(spriteBatch, state, *font);
    DrawTitle(spriteBatch, state, *font);
    DrawPanel(spriteBatch, state, *font);
    DrawKiller(spriteBatch, state, *font);
    DrawDescription(spriteBatch, *font, pointer);
    DrawBlessings(spriteBatch, state, *font);
    DrawContinue(spriteBatch, pointer);
    DrawArrows(spriteBatch, pointer);
}

// For text only: the leader lines and the scroll bar use _statColor as it is, while letters need
// enough contrast with the background.
Color GameoverManager::StatInk() const { return ReadableOn(_statColor, TextureManager::BackgroundColor()); }

// Both numbers end at x 460, where the stars begin, so they grow to the left. With a best score 30
// wide and a label 25 wide, the number starts at 430 and the label at 460 - 30 - 5 - 25 = 400.
void GameoverManager::DrawPostGameScore(SpriteBatch& sb, const GameStates& state, const BMFont& font) const {
    const Texture2D* stars = Common(StarsTextureId);
    Sprite(sb, stars, _starRectangles[1], 460, 17);
    const int score = state.GetPostGameScore();
    Number(sb, font, score, 460 - Width(font, score), 17, _titleColor);
    Sprite(sb, stars, _starRectangles[0], 460, 34);
    const int best = state.PostGameBestScore();
    const int bestWidth = Width(font, best);
    Number(sb, font, best, 460 - bestWidth, 32, StatInk());
    const std::string& label = Localization::Instance()[GameplayString::Root_BEST];
    Text(sb, font, label, 460 - bestWidth - 5 - Width(font, label), 32, StatInk());
}

void GameoverManager::DrawTitle(SpriteBatch& sb, const GameStates& state, const BMFont& font) const {
    const std::string& label = Localization::Instance()[GameplayString::Gameover_ATTEMPT];
    const int attempts = state.TotalAttempts();
    // The underscore is measured but not drawn: its width is the gap between label and number.
    // Widths of 60, 6 and 14 make 80, so the label starts at 200 and the number at 266.
    const int lw = Width(font, label), uw = Width(font, "_"), vw = Width(font, attempts);
    const int x0 = (CanvasWidth - lw - uw - vw) / 2;
    Text(sb, font, label, x0, TitleY, _titleColor);
    Number(sb, font, attempts, x0 + lw + uw, TitleY, _titleColor);
    DrawDeco(sb, lw + uw + vw, 0, _targetWidth, TitleY);
}

// Draws the left part of a panel row: icon, label and the thin line that leads to the value. The
// caller works out where its value starts and draws the value itself. The icon must be a valid
// index, as it is not checked here.
void GameoverManager::DrawRowLabel(SpriteBatch& sb, const BMFont& font, int row, int icon, GameplayString label,
                                   int labelShift, int valueStart, int leaderGap) const {
    const int y = PanelY + RowStep * row;
    const Rectangle iconSource = TextureManager::Instance().StatIcons()[size_t(icon)];
    Sprite(sb, Common(TextureId), iconSource, ColumnLeft, y + 3);
    const std::string& text = Localization::Instance()[label];
    const int x = ColumnLeft + iconSource.Width + 5 + labelShift;
    Text(sb, font, text, x, y, StatInk());
    // With a label from x 170 that is 50 wide, a value at 290 and a gap of 3, the line runs from
    // 223 to 287. When label and value leave no room the width is zero or negative, and Bar draws
    // nothing.
    const int from = x + Width(font, text) + 3, to = valueStart - leaderGap;
    Bar(sb, {from, y + 10, to - from, 1}, _statColor);
}

// Any panel but 0 is taken as a bonus panel and indexes BonusRows unchecked, so _currentPanel has
// to stay within 0 to 2.
void GameoverManager::DrawPanel(SpriteBatch& sb, const GameStates& state, const BMFont& font) {
    if (_currentPanel == 0) DrawRunPanel(sb, state, font);
    else DrawBonusPanel(sb, state, font);
}

// Each row first measures its value to find the left edge, because the value ends at the right of
// the column and the leader line must stop short of it. Only then are label, number and icon
// drawn.
void GameoverManager::DrawRunPanel(SpriteBatch& sb, const GameStates& state, const BMFont& font) const {
    const auto& icons = TextureManager::Instance().StatIcons();
    const Texture2D* texture = Common(TextureId);
    int y = PanelY;
    // Time: three digits of minutes, two of seconds and three of milliseconds, whatever the run's length.
    const int timeStart = ColumnRight + 1 - Width(font, "000'00\"000");
    DrawRowLabel(sb, font, 0, 1, GameplayString::Gameover_TIME, 0, timeStart, 3);
    UIManager::DrawTime(font, sb, state.CurrentGameTime(), Vector2(float(timeStart), float(y)), StatInk());

    y += RowStep;
    const int judges = state.CurrentStatsJudges();
    const int jw = Width(font, judges);
    // A number 14 wide and an icon 10 wide need 25 with the pixel between them: the number starts
    // at 299, the icon at 314, and the icon ends at 324.
    int start = ColumnRight - (jw + 1 + icons[5].Width);
    DrawRowLabel(sb, font, 1, 2, GameplayString::Gameover_JUDGES, 0, start, 3);
    Number(sb, font, judges, start, y, StatInk());
    Sprite(sb, texture, icons[5], start + jw + 1, y + 3);

    y += RowStep;
    const int blood = state.CurrentStatsMoney(), points = state.CurrentStatsSkillPoints();
    const int bw = Width(font, blood), plus = Width(font, "+"), pw = Width(font, points);
    // This sum must list the same widths and gaps as the steps of x below, or the last icon no
    // longer ends at the column's right edge. The first icon follows its number without a gap.
    start = ColumnRight - (bw + icons[14].Width + 1 + plus + 1 + pw + 1 + icons[0].Width);
    DrawRowLabel(sb, font, 2, 3, GameplayString::Gameover_BLOOD, 0, start, 3);
    int x = start;
    Number(sb, font, blood, x, y, StatInk());
    x += bw;
    Sprite(sb, texture, icons[14], x, y + 3);
    x += icons[14].Width + 1;
    Text(sb, font, "+", x, y, _titleColor);
    x += plus + 1;
    Number(sb, font, points, x, y, _titleColor);
    x += pw + 1;
    Sprite(sb, texture, icons[0], x, y + 3);

    y += RowStep;
    // The total ends one pixel right of the other rows: the slash's gap is counted one short.
    const int visited = state.CurrentStatsExploredRooms(), total = state.CurrentStatsTotalRooms();
    const int vw = Width(font, visited), slash = Width(font, "/"), tw = Width(font, total);
    start = ColumnRight - (vw + slash + 1 + tw);
    DrawRowLabel(sb, font, 3, 4, GameplayString::Gameover_ROOMS, 0, start, 3);
    Number(sb, font, visited, start, y, StatInk());
    Text(sb, font, "/", start + vw, y, StatInk());
    Number(sb, font, total, start + vw + slash + 2, y, StatInk());
}

// Shows the bonuses of the current panel as whole percentages. The services both measure and draw
// the value, and the measured width places it against the right edge, so both calls must get the
// same value and bonus type.
void GameoverManager::DrawBonusPanel(SpriteBatch& sb, const GameStates& state, const BMFont& font) {
    for (int row = 0; row < 3; ++row) {
        const BonusRow& r = BonusRows[_currentPanel - 1][row];
        if (!r.Steps) continue;
        // Three stored steps of 0.25 give 75; a fraction is cut off, not rounded.
        const int value = int(float((state.*r.Steps)()) * *r.Step * 100.0f);
        const int width = _services.MeasureBonus(value, r.BonusType);
        const int y = PanelY + RowStep * row;
        // The third row of the first bonus panel has its label 4 pixels further right; the leader
        // line's start moves with it.
        const int labelShift = _currentPanel == 1 && row == 2 ? 4 : 0;
        DrawRowLabel(sb, font, row, r.Icon, r.Label, labelShift, ColumnRight - width, 1);
        _services.DrawBonus(sb, ColumnRight - width, y + 3, value, r.BonusType);
    }
}

// Without a killer the whole block is left out, header included. Otherwise the picture comes from
// the first that applies: a boss, an enemy, or the trap, which stands for everything else.
void GameoverManager::DrawKiller(SpriteBatch& sb, const GameStates& state, const BMFont& font) const {
    if (!_killer.Exists()) return;
    const int tileset = state.Tileset();
    const auto& frames = TextureManager::Instance().TilesetBackgrounds();
    // A tileset outside the list gives an empty frame: it is not drawn, and the corner falls on
    // the column's left edge, so boss or enemy still have a place to be drawn at.
    const Rectangle frame = tileset >= 0 && tileset < int(frames.size()) ? frames[size_t(tileset)] : Rectangle();
    // The frame ends where the column begins: one 30 wide starts at 126.
    const Point corner(ColumnLeft - frame.Width, KillerY + 3);
    Sprite(sb, Common(TextureId), frame, corner.X, corner.Y);
    const Vector2 centre(float(corner.X + frame.Width / 2), float(corner.Y + frame.Height / 2));
    if (_killer.BossTemplate) {
        _killer.BossTemplate->DrawGameover(sb, centre);
    } else if (_killer.Enemy) {
        // The enemy is drawn with its RotationCenter as origin, which puts that point, and not the
        // middle of the source rectangle, on the centre of the frame.
        const Rectangle source = GameoverPose::Source(*_killer.Enemy);
        if (const Texture2D* bestiary = Common(TextureManager::BestiaryTextureId); bestiary && source.Width > 0)
            sb.Draw(*bestiary, Vector2(float(int(centre.X)), float(int(centre.Y))), source, Color::White(), 0,
                    _killer.Enemy->RotationCenter, 1.0f, SpriteEffects::None, 0);
    } else if (tileset >= 0 && tileset < TextureManager::TilesetsAndBackgroundsCount) {
        // Trap pictures come from the tileset's own texture, so this branch needs a valid tileset.
        // They are placed by an offset from the frame's corner, not by its centre.
        const GameoverTrapAnimation& trap = GameoverTrapAnimations[size_t(_killer.Trap)];
        Sprite(sb, TextureManager::Instance().Get(tileset, TextureType::Background), trap.Frame(_currentTrapFrame),
               corner.X + trap.Offset.X, corner.Y + trap.Offset.Y);
    }
    const std::string& header = Localization::Instance()[GameplayString::Gameover_JUDGEBY];
    const int hw = Width(font, header);
    Text(sb, font, header, (CanvasWidth - hw) / 2, KillerY, _titleColor);
    DrawDeco(sb, hw, 1, _targetWidth, KillerY);
    std::string name, description;
    // One call yields both texts; the name is used here, and DrawDescription asks again for the
    // description.
    GetJudgedByText(name, description);
    const Vector2 at(float(ColumnLeft), float(KillerY + RowStep));
    // The name is drawn twice at one place. The pass in the readable colour has to come last so
    // that it lies on top of the shadowed one.
    font.DrawStringShadow(sb, name, at, _statColor, {}, TextAlignment::Left, -1, 0, 1);
    font.DrawString(sb, name, at, ReadableInk(_statColor), {}, TextAlignment::Left, -1, 0, 1);
}

// Wraps the description to the column and, when it needs more than _descLines lines, adds a scroll
// bar and shows a window onto the text. Hovering an arrow selects Up or Down only while there is
// something left to scroll that way. Nothing is drawn when the text cannot be measured.
void GameoverManager::DrawDescription(SpriteBatch& sb, const BMFont& font, std::optional<Point> pointer) {
    std::string name, description;
    GetJudgedByText(name, description);
    int h = 0;
    float height = 0;
    if (!MeasureDescription(description, _targetWidth, h, height)) return;
    int width = _targetWidth;
    if (height > float(_descLines * h)) {
        width = _targetWidth - (_descScrolling[0].Width + 2);
        // The bar takes width from the text, so the narrower wrap can have more lines. The scroll
        // range must come from this second measurement: 70 pixels at 10 a line and 2 visible lines
        // give 5.
        MeasureDescription(description, width, h, height);
        _maxDescScrolling = int(height / float(h)) - _descLines;
        const Texture2D* texture = Common(TextureId);
        const Rectangle up(ScrollBarX, DescriptionY, _descScrolling[0].Width, _descScrolling[0].Height);
        const bool upActive = _currentDescScrolling > 0;
        if (upActive && Over(pointer, up)) _selectedInput = GameoverInputType::Up;
        Sprite(sb, texture, _descScrolling[0], up.X, up.Y,
               _selectedInput == GameoverInputType::Up ? Color::White() : upActive ? _titleColor : _statColor);
        Sprite(sb, texture, _descScrolling[1], ScrollBarX, DescriptionY + 6, _statColor);
        const float lines = height / float(h);
        // The thumb's share of an 11-pixel track, from y 141 to 152, counts two visible lines: 6
        // lines give 3 pixels. Scrolled by 2 it stands at 144, by 3 still there, because the
        // position moves once per two lines. At the end it is set from the bottom, 149, which
        // makes up for the pixels lost to truncation. The track's figures are fixed, so they have
        // to follow if DescriptionY moves.
        const int thumb = int(2.0f / lines * 11.0f);
        const int top = _currentDescScrolling >= _maxDescScrolling ? 152 - thumb
                                                                   : 141 + (_currentDescScrolling / 2) * thumb;
        Bar(sb, {ScrollBarX + 2, top, 3, thumb}, _titleColor);
        const Rectangle down(ScrollBarX, DescriptionY + 21, _descScrolling[2].Width, _descScrolling[2].Height);
        const bool downActive = _currentDescScrolling < _maxDescScrolling;
        if (downActive && Over(pointer, down)) _selectedInput = GameoverInputType::Down;
        Sprite(sb, texture, _descScrolling[2], down.X, down.Y,
               _selectedInput == GameoverInputType::Down ? Color::White() : downActive ? _titleColor : _statColor);
    }
    // The box shows _descLines lines and the offset is in pixels: scrolled by 3 at 10 a line, it
    // is 30. The width must be the one last measured, or the lines would break elsewhere than the
    // scroll range assumes.
    font.DrawString(sb, description, Vector2(float(ColumnLeft), float(DescriptionY)), StatInk(),
                    Vector2(float(width), float(_descLines * h)), TextAlignment::Left, -1,
                    float(h * _currentDescScrolling), 1);
}

void GameoverManager::DrawBlessings(SpriteBatch& sb, const GameStates& state, const BMFont& font) const {
    const std::string& header = Localization::Instance()[GameplayString::Gameover_BLESSINGS];
    const int hw = Width(font, header);
    Text(sb, font, header, (CanvasWidth - hw) / 2, BlessingsY, _titleColor);
    DrawDeco(sb, hw, 2, _targetWidth, BlessingsY);
    // Bit i of the upgrades belongs to icon i. The mask keeps the bits that have an icon; 64 icons
    // or more get a full mask of their own, since shifting a 64-bit value by 64 is undefined.
    const auto& minis = TextureManager::Instance().UpgradeMiniRectangles();
    // Only blessings with an icon take a place in the row.
    const uint64_t mask = minis.size() >= 64 ? ~uint64_t(0) : (uint64_t(1) << minis.size()) - 1;
    // With three icons, upgrades 1101 in binary leave 101: two blessings in the row, and the bit
    // without an icon leaves no hole.
    const uint64_t held = uint64_t(state.Upgrades()) & mask;
    // Also covers an empty icon list, whose mask is 0, so minis[0] below is read only when it
    // exists.
    if (held == 0) return;
    const auto places = BlessingPlaces(held, state.UpgradesOrder().data(), int(state.UpgradesOrder().size()));
    const int n = std::popcount(held);
    // The row is measured with the first icon's width, but each icon is placed by its own, so the
    // icons have to share one width. Four icons of 16 take 76 and start at 202; place 2 is at 240.
    const int rowWidth = (minis[0].Width + 3) * n;
    const Texture2D* texture = Common(StarsTextureId);
    for (int bit = int(minis.size()) - 1; bit >= 0; --bit) {
        // A negative place marks a blessing that is not shown.
        if (places[size_t(bit)] < 0) continue;
        const Rectangle icon = minis[size_t(bit)];
        Sprite(sb, texture, icon, (CanvasWidth - rowWidth) / 2 + (icon.Width + 3) * places[size_t(bit)],
               BlessingsY + RowStep);
    }
}

// A language without a banner loses only the picture; the prompt below is still drawn and can
// still be chosen.
void GameoverManager::DrawContinue(SpriteBatch& sb, std::optional<Point> pointer) {
    const int language = int(UserPreferences::Instance().Language());
    if (language >= 0 && language < int(ContinueSizes.size())) {
        const Rectangle banner = Continue(language);
        // An 11-pixel banner sits at y 219, and taller ones grow evenly up and down from there:
        // one of 21 starts at 214.
        Sprite(sb, Common(TextureId), banner, (CanvasWidth - banner.Width) / 2,
               ContinueBannerY - (banner.Height - 11) / 2);
    }
    const std::string& text = Localization::Instance()[GameplayString::Gameover_CONTINUE];
    const int w = _services.MeasureStandardMenuPrompt(ActionPromptType::Select, text);
    // The prompt is handed the x half its width right of the middle, 290 for a width of 100. The
    // call also tests the pointer, so hovering is read from its result.
    const MenuPromptProperty prompt = _services.DrawStandardMenuPrompt(sb, CanvasWidth / 2 + w / 2, ContinuePromptY,
                                                                       ActionPromptType::Select, text, pointer);
    if (prompt.IsMouseSelected) _selectedInput = GameoverInputType::Continue;
}

void GameoverManager::DrawArrows(SpriteBatch& sb, std::optional<Point> pointer) {
    const Texture2D* texture = Common(TextureId);
    const std::array<Point, 2> at{LeftArrowAt, RightArrowAt};
    const std::array<GameoverInputType, 2> input{GameoverInputType::Left, GameoverInputType::Right};
    for (size_t side = 0; side < 2; ++side) {
        // The area is taken from the plain picture, so changing to the highlighted one cannot
        // alter what counts as hovered.
        const Rectangle area(at[side].X, at[side].Y, _arrows[side][0].Width, _arrows[side][0].Height);
        const bool over = Over(pointer, area);
        if (over) _selectedInput = input[side];
        Sprite(sb, texture, _arrows[side][over ? 1 : 0], area.X, area.Y);
    }
}

// A header too wide for its decoration leaves that line out rather than drawing it backwards.
void GameoverManager::DrawDeco(SpriteBatch& sb, int textWidth, int decoType, int targetWidth, int currentY) const {
    // An index without a decoration draws nothing, the lines included.
    if (decoType < 0 || decoType >= int(_leftDeco.size())) return;
    const Texture2D* texture = Common(TextureId);
    const int y = currentY + 9;
    // The decoration reaches 9 pixels past the target width on each side. For a target of 168 and
    // a text of 60 it spans 147 to 333, with the text from 210 to 270; the left line runs from 148
    // to 204 and the right one from 275 to 332.
    const int span = targetWidth + 18;
    const int left = (CanvasWidth - span) / 2;
    const int t0 = (CanvasWidth - textWidth) / 2;
    Bar(sb, {left + 1, y, t0 - 6 - (left + 1), 2}, _titleColor);
    // The end pieces come after the line because they overlap its ends and must lie on top of it;
    // the right side follows the same order.
    Sprite(sb, texture, _leftDeco[size_t(decoType)][1], left, y);
    Sprite(sb, texture, _leftDeco[size_t(decoType)][0], t0 - _leftDeco[size_t(decoType)][0].Width - 5, y);
    const int rightFrom = t0 + textWidth + 5;
    Bar(sb, {rightFrom, y, left + span - 1 - rightFrom, 2}, _titleColor);
    Sprite(sb, texture, _rightDeco[size_t(decoType)][1], left + span - _rightDeco[size_t(decoType)][1].Width, y);
    Sprite(sb, texture, _rightDeco[size_t(decoType)][0], t0 + textWidth + 4, y);
}

}  // namespace qv
