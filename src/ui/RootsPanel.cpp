// The roots panel: the eleven post-game settings a post-game run starts with, switched in place, with their stars,
// the score they make and the best score reached. Closing the panel starts the run, so there is nothing to cancel.
#include <algorithm>

#include "app/ScreenShaker.h"
#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/Localization.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// Lets the player switch the roots and shows the result. UpdateRootUI turns new key presses and
// pointer moves into a selection, a switch or the closing, and keeps the animation frames that
// DrawRootUI reads. DrawRootUI in turn hit-tests the play prompt, and the next update uses that
// flag to recognise the closing click. ResetRootUI should run on opening, with the inputs held at
// that moment, so that none of them counts as a new press.
constexpr int CanvasWidth = 480, CanvasHeight = 270;
constexpr int RootCount = int(RootElementType::Count);
constexpr int MenuTexture = 2, PanelTexture = 3;
constexpr Color SkillTextColor{255, 173, 59, 255};
constexpr Color SkillCompletionColor{201, 48, 56, 255};
// The title labels lie in the atlas in rows of 32 pixels, one per language, counted from
// TitleBaseline.
constexpr int TitleBaseline = 1035, TitleRowPitch = 32, ChineseTraditionalRow = 23, TitleTop = 29;
constexpr int ScoreRight = 467;
// As on the skill tree, the selected element's texts start clear of the big icon's frame (x 7 to 71): the plate
// runs out from behind the frame, its name and the description beside it, a few pixels off the frame's edge.
constexpr int PlateX = 52, NameX = 76, DescriptionX = 74;

// These elements have a second level and so a second star; with eleven elements that makes 11 + 6
// = 17 stars.
bool IsGraded(int element) { return element >= 1 && element <= 6; }

// Advances a frame counter 0.05 s a frame; at `end` it rests (or idles at -1 when `idleAtEnd`).
void Advance(int& frame, float& time, float gameTime, int end, bool idleAtEnd) {
    time += gameTime;
    if (time < UIManager::_selectedRootFrameTime) return;
    // Keeps the remainder and moves one frame per call at most: after 0.12 s one frame passes and
    // 0.07 s stays, so the next call moves on as well.
    time -= UIManager::_selectedRootFrameTime;
    if (++frame >= end) frame = idleAtEnd ? -1 : end;
}

// Cuts towards zero, so sprites move by whole pixels and a shake below one pixel does nothing.
Point Truncated(Vector2 v) { return {int(v.X), int(v.Y)}; }

}  // namespace

// Starting the cool-down here makes the first switch wait as well. The selection stays where it
// was.
void UIManager::ResetRootUI(bool up, bool down, bool left, bool right, bool select, bool selectFromMouse) {
    _currentRootUnlockCooldown = _rootUnlockCooldown;
    _prevHubUIUp = up, _preHubUIDown = down, _prevHubUILeft = left, _prevHubUIRight = right;
    _prevHubUISelect = select, _prevHubUISelectFromMouse = selectFromMouse;
}

void UIManager::SetSelectedRoot(int root) {
    // An index out of range is ignored, not clamped, so _selectedRoot stays usable as a table
    // index.
    if (root < 0 || root >= RootCount) return;
    _previousSelectedRoot = _selectedRoot;
    _selectedRoot = root;
    if (_previousSelectedRoot != root) Sound(SoundEvent::SkillTreeRootScroll);
    // Frame 3 restarts the selection animation. For that one frame DrawRootUI still marks the
    // previous element, and from frame 4 the new one.
    _selectedRootFrame = 3;
    _currentSelectedRootFrameTime = 0;
}

// Returns true only for a click on the play prompt; a select press from a key or button does not
// close the panel.
bool UIManager::UpdateRootUI(float gameTime, bool up, bool down, bool left, bool right, bool select,
                             bool selectFromMouse) {
    if (_selectedRootFrame < 6) Advance(_selectedRootFrame, _currentSelectedRootFrameTime, gameTime, 6, false);
    // Both flashes fall back to -1 at their end, which means not playing.
    if (_currentRootAcquisitionFrame >= 0)
        Advance(_currentRootAcquisitionFrame, _currentRootAcquisitionFrameTime, gameTime, SkillAcquisitionFrameCount, true);
    if (_currentRootCantFrame >= 0)
        Advance(_currentRootCantFrame, _currentRootCantFrameTime, gameTime, SkillCantFrameCount, true);

    // Only a pointer that has moved can select, so a mouse left lying on an element does not
    // override the keys.
    if (const std::optional<Point> pointer = PanelPointer(); pointer && *pointer != _prevMousePosition) {
        for (int i = 0; i < RootCount; ++i) {
            const Point p = _rootElementPositions[size_t(i)];
            const Rectangle box{p.X - 1, p.Y - 1, 30, 30};
            if (box.Contains(*pointer) && i != _selectedRoot) SetSelectedRoot(i);
        }
        _prevMousePosition = *pointer;
    }

    auto move = [&](int column) {
        // The columns are up, down, left and right; a negative entry means no neighbour, and the
        // selection stays.
        const int next = RootNeighbours[size_t(_selectedRoot)][size_t(column)];
        if (next >= 0) SetSelectedRoot(next);
    };
    if (up && !_prevHubUIUp) move(0);
    else if (down && !_preHubUIDown) move(1);
    // A vertical and a horizontal press in one step make two moves, the second from where the
    // first arrived. Up wins over down, and left over right.
    if (left && !_prevHubUILeft) move(2);
    else if (right && !_prevHubUIRight) move(3);

    if (_currentRootUnlockCooldown > 0) _currentRootUnlockCooldown -= gameTime;

    const bool press = select && !_prevHubUISelect;
    // The highlight comes from the last DrawRootUI, and selectFromMouse keeps a key press from
    // closing while the pointer happens to rest on the prompt.
    const bool close = press && _isHubUIBackHighlighted && selectFromMouse;
    // A closing click is excluded, so it does not also switch the selected element.
    if (!close && press && _currentRootUnlockCooldown <= 0 && _links.State) {
        _currentRootUnlockCooldown = _rootUnlockCooldown;
        // Remembered apart from the selection, since the flash must stay on this element when the
        // selection moves on.
        _acquiredRoot = _selectedRoot;
        if (_links.State->SwitchPostGame(RootElementType(_selectedRoot)) == PostGameOptionType::Disabled) {
            // Starting one flash stops the other, so a quick on and off never plays both.
            _currentRootAcquisitionFrame = -1;
            _currentRootCantFrame = 0, _currentRootCantFrameTime = 0;
            Sound(SoundEvent::SkillTreeRootDeSelect);
        } else {
            _currentRootCantFrame = -1;
            _currentRootAcquisitionFrame = 0, _currentRootAcquisitionFrameTime = 0;
            Sound(SoundEvent::SkillTreeRootSelect);
            if (_links.Shaker)
                _links.Shaker->ShakeScreen(ScreenShakeForce::SmallForce, ScreenShakeDuration::MediumDuration,
                                           ScreenShakeType::SkillDescription, Vector2(0, 0), nullptr);
        }
    }

    // Stored after all comparisons and on the closing step too; without this a held key would act
    // on every update.
    _prevHubUIUp = up, _preHubUIDown = down, _prevHubUILeft = left, _prevHubUIRight = right;
    _prevHubUISelect = select, _prevHubUISelectFromMouse = selectFromMouse;
    return close;
}

void UIManager::DrawRootUI(SpriteBatch& sb) {
    const Texture2D* ui = _links.CommonTexture ? _links.CommonTexture(0) : nullptr;
    const Texture2D* panel = _links.CommonTexture ? _links.CommonTexture(PanelTexture) : nullptr;
    if (!ui || !panel || !_links.State) return;
    const Localization& text = Localization::Instance();
    const GameStates& s = *_links.State;
    const Point shakeP = _links.Shaker ? Truncated((*_links.Shaker)[int(ScreenShakeType::SkillPoints)]) : Point(0, 0);
    const Point shakeD = _links.Shaker ? Truncated((*_links.Shaker)[int(ScreenShakeType::SkillDescription)]) : Point(0, 0);
    // Frames 3, 4, 5 and 6 give stages 1, 2, 3 and 3: first the bare plate, then icon and name,
    // then the description.
    const int stage = std::min(_selectedRootFrame - 2, 3);

    Fill(sb, *ui, {0, 0, CanvasWidth, CanvasHeight}, TextureManager::BackgroundColor() * 0.85f);
    if (const Texture2D* menus = _links.CommonTexture(MenuTexture); menus && _links.Atlas) {
        const Language language = _links.Preferences ? _links.Preferences->Language() : Language::EN;
        const int row = language == Language::CHT ? ChineseTraditionalRow : int(language);
        const Rectangle label = _links.Atlas->StaticText()[size_t(language)][size_t(StaticTextType::Roots)];
        // Keeps the label's height within its atlas row: in row 2, which starts at 1035 + 64 =
        // 1099, a label at 1101 is drawn at 29 + 2 = 31.
        sb.Draw(*menus, Vector2(17, float(TitleTop + (label.Y - (TitleBaseline + TitleRowPitch * row)))), label,
                _miniMapDoorColor);
    }
    sb.Draw(*panel, Vector2(113, 50), _skillTreeRectangles[1], Color::White());
    sb.Draw(*panel, Vector2(146, 27), _skillTreeRectangles[9], Color::White());

    int stars = 0, lit = 0;
    for (int i = 0; i < RootCount; ++i) {
        Point p = _rootElementPositions[size_t(i)];
        // Only the element switched last shakes, and its frames and stars move with it because
        // they are placed from the same point.
        if (i == _acquiredRoot) p = {p.X + shakeP.X, p.Y + shakeP.Y};
        const PostGameOptionType state = s.GetPostGameState(RootElementType(i));
        const bool on = state != PostGameOptionType::Disabled;
        const bool selected = i == _selectedRoot;
        const Vector2 at(float(p.X), float(p.Y));
        sb.Draw(*panel, at, _skillFrameRectangles[0], Color::White());
        sb.Draw(*panel, at, _skillFrameRectangles[2], Color::White());
        // Variant 2 shows for a single frame of the switching-off flash; otherwise the icon is 1
        // when on and 0 when off.
        const int v = i == _acquiredRoot && _currentRootCantFrame == 2 ? 2 : on ? 1 : 0;
        sb.Draw(*panel, at, RootIconRectangle(i, v), Color::White());
        // Star pictures: 0 unlit, 1 lit, 2 lit on the selected element.
        const int first = on ? (selected ? 2 : 1) : 0;
        const Point firstAt = i == int(RootElementType::World6) ? Point(p.X + 24, p.Y + 3) : Point(p.X + 24, p.Y + 24);
        sb.Draw(*panel, Vector2(float(firstAt.X), float(firstAt.Y)), _rootStarRectangles[size_t(first)], Color::White());
        ++stars, lit += on ? 1 : 0;
        if (IsGraded(i)) {
            // The second star needs the highest level, which lights the first one too: such an
            // element adds 2 to both counts, one on a lower level 2 to the total and 1 to the lit.
            const bool more = state == PostGameOptionType::EvenMoreEnabled;
            const int second = more ? (selected ? 2 : 1) : 0;
            sb.Draw(*panel, Vector2(float(p.X + 24), float(p.Y + 30)), _rootStarRectangles[size_t(second)], Color::White());
            ++stars, lit += more ? 1 : 0;
        }
        if (selected && _selectedRootFrame > 3)
            sb.Draw(*panel, at, _skillFrameRectangles[size_t(_selectedRootFrame)], Color::White());
        else if (i == _previousSelectedRoot && _selectedRootFrame == 3)
            sb.Draw(*panel, at, _skillFrameRectangles[3], Color::White());
    }

    // The score reads "lit / all" and a star; the best score below it.
    const Rectangle litStar = _rootStarRectangles[1], unlitStar = _rootStarRectangles[0];
    // Laid out from right to left: the pen steps back by each width before drawing, so the line
    // stays flush with ScoreRight however many digits it has.
    int pen = ScoreRight - litStar.Width;
    sb.Draw(*panel, Vector2(float(pen), 17), litStar, Color::White());
    const std::string all = std::to_string(stars), score = std::to_string(lit);
    pen -= TextWidth(all);
    DrawText(sb, all, Vector2(float(pen), 17), _miniMapDoorColor);
    pen -= 2 + TextWidth("/");
    DrawText(sb, "/", Vector2(float(pen), 17), _miniMapDoorColor);
    pen -= 1 + TextWidth(score);
    DrawText(sb, score, Vector2(float(pen), 17), _miniMapDoorColor);

    pen = ScoreRight - unlitStar.Width;
    sb.Draw(*panel, Vector2(float(pen), 34), unlitStar, _mapPromptColor);
    const std::string best = std::to_string(s.PostGameBestScore());
    pen -= TextWidth(best);
    DrawText(sb, best, Vector2(float(pen), 32), ReadableOn(_mapPromptColor, TextureManager::BackgroundColor()));
    const std::string& bestLabel = text[GameplayString::Root_BEST];
    DrawText(sb, bestLabel, Vector2(float(pen - 5 - TextWidth(bestLabel)), 32),
             ReadableOn(_mapPromptColor, TextureManager::BackgroundColor()));

    // The selected element's plate, icon, prompt and texts, all moved by the description's shake.
    const int sel = std::clamp(_selectedRoot, 0, RootCount - 1);
    const PostGameOptionType state = s.GetPostGameState(RootElementType(sel));
    const bool on = state != PostGameOptionType::Disabled;
    // Four strings per element, the name and then one description per state: element 2 in state 1
    // reads 68 and 70. A state value above 2 would run into the next element's name.
    const std::string& name = text[SkillsString(60 + 4 * sel)];
    const std::string& description = text[SkillsString(61 + 4 * sel + int(state))];
    // For the first frame of the switching-on flash, plate and frame turn white and the big icon
    // is left out.
    const bool flashWhite = _currentRootAcquisitionFrame == 0;
    Rectangle plate{PlateX + shakeD.X, 207 + shakeD.Y, NameX - PlateX + TextWidth(name) + 5, 15};
    // The plate pulses as the selection changes: 13 high, then 17, then its normal 15, kept
    // centred on the same line.
    if (stage == 1) plate.Y += 1, plate.Height -= 2, plate.Width += 1;
    else if (stage == 2) plate.Y -= 1, plate.Height += 2, plate.Width += 1;
    sb.Draw(*panel, plate, _skillWhitePixel, flashWhite ? Color::White() : SkillTextColor);
    const int e = plate.X + plate.Width + shakeD.X, t = plate.Y + shakeD.Y;
    sb.Draw(*panel, Rectangle(e - 1, t, 1, 1), _skillWhitePixel, SkillCompletionColor);
    sb.Draw(*panel, Rectangle(e - 1, t + plate.Height - 1, 1, 1), _skillWhitePixel, SkillCompletionColor);

    const Vector2 frameAt(float(7 + shakeD.X), float(182 + shakeD.Y));
    sb.Draw(*panel, frameAt, _skillBigFrameRectangles[0], Color::White());
    if (stage > 1 && !flashWhite)
        sb.Draw(*panel, Vector2(float(15 + shakeD.X), float(190 + shakeD.Y)), RootBigIconRectangle(sel, on ? 1 : 0),
                Color::White());
    if (stage >= 1) sb.Draw(*panel, frameAt, _skillBigFrameRectangles[size_t(stage)], flashWhite ? Color::White() : SkillTextColor);
    // Hidden during the cool-down, when UpdateRootUI would ignore the press.
    if (_currentRootUnlockCooldown <= 0)
        DrawStandardMenuPrompt(sb, ScoreRight + shakeD.X, 207 + shakeD.Y, ActionPromptType::Select,
                               text[GameplayString::Root_SWITCH], PanelPointer());
    if (_currentRootAcquisitionFrame >= 0) {
        // Clamped so that the table lookup stays valid whatever _acquiredRoot holds.
        const Point a = _rootElementPositions[size_t(std::clamp(_acquiredRoot, 0, RootCount - 1))];
        sb.Draw(*panel, Vector2(float(a.X - 16 + shakeD.X), float(a.Y - 48 + shakeD.Y)),
                SkillAquisitionFrame(_currentRootAcquisitionFrame), Color::White());
    }
    if (const BMFont* font = _links.Font ? _links.Font() : nullptr) {
        if (stage > 2)
            font->DrawString(sb, description, Vector2(float(DescriptionX + shakeD.X), float(225 + shakeD.Y)), SkillTextColor,
                             Vector2(352, 352), TextAlignment::Left, -1, 0, 1);
        // Drawn after the plate and in the background colour, so the name reads as cut out of it.
        if (stage > 1)
            font->DrawString(sb, name, Vector2(float(NameX + shakeD.X), float(207 + shakeD.Y)),
                             TextureManager::BackgroundColor(), Vector2(352, 352), TextAlignment::Left, -1, 0, 1);
    }

    const std::string& play = text[GameplayString::Root_PLAY];
    const int playWidth = MeasureStandardMenuPrompt(ActionPromptType::Cancel, play);
    _isHubUIBackHighlighted =
        DrawStandardMenuPrompt(sb, 17 + playWidth, 33, ActionPromptType::Cancel, play, PanelPointer()).IsMouseSelected;
}

}  // namespace qv
