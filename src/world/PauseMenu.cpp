/*
 * Runs the pause menu over a paused world: it steps through the options, opens the options screen,
 * asks Yes or No before Restart, ReturnToHub and Exit, and draws all this on a 480 x 270 canvas.
 * The state (pause flag, selected option, confirmation, animation frame, last pointer position)
 * lives in WorldManager, which the methods fetch when called. Two flags pick the mode: with
 * _isInOptions set, inputs go to the options screen; otherwise, with _isConfirming set, only left,
 * right, select and cancel act. Drawing takes part in input too: hovering in DrawPauseMenu moves
 * the selection that InputPauseSelect then acts on.
 */
#include "world/PauseMenu.h"

#include "screens/SettingsManager.h"

#include <cmath>

#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "input/IInputHandler.h"
#include "input/InputManager.h"
#include "platform/Graphics.h"
#include "rooms/Room.h"
#include "screens/ISlideshow.h"
#include "screens/SettingsManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/StaticTextType.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr int CanvasWidth = 480, CanvasHeight = 270;
constexpr int LabelTexture = 2;     // the labels, the separator and the white box
constexpr int DimTexture = 0;       // the white pixel that dims the scene
constexpr int LabelSheetTop = 1035;  // the first language's row of labels
constexpr int LabelRowHeight = 32;
// Rows that do not follow the language's number: CHT has a row of its own, and the Exit label is
// measured from row 24 in every language.
constexpr int ChtLabelRow = 23, ExitLabelRow = 24;
// Ten less than the canvas, so a warning that fills the bound is centred at (480 - 470) / 2 = 5
// and keeps 5 pixels free on both sides.
constexpr float WarningBound = 470;

// The notes in the menu's red (the warning, the lost HP) stand on the dimmed navy: a red light enough to read.
Color NoteInk() { return ReadableOn(WorldManager::_notSelectedColor, TextureManager::BackgroundColor()); }

// A stored value outside the enum falls back to EN. The result is used as an unchecked index into
// the label table, where a negative language cast to size_t would land far outside it.
Language CurrentLanguage() {
    const Language language = UserPreferences::Instance().Language();
    return int(language) >= 0 && language < Language::Count ? language : Language::EN;
}

// These languages get menu rows 24 pixels apart instead of 19.
bool IsCJK(Language l) { return l == Language::CN || l == Language::JP || l == Language::KR || l == Language::CHT; }

// Any other value gives the Resume label, Separator included; DrawOption takes the separator's
// rectangle from WorldManager and does not come here for it.
StaticTextType LabelOf(PauseOption option) {
    switch (option) {
        case PauseOption::Settings: return StaticTextType::Settings;
        case PauseOption::Restart: return StaticTextType::Restart;
        case PauseOption::ReturnToHub: return StaticTextType::ReturnToHub;
        case PauseOption::Exit: return StaticTextType::SaveAndExit;
        default: return StaticTextType::Resume;
    }
}

Rectangle LabelSource(Language language, PauseOption option) {
    return TextureManager::Instance().StaticText()[size_t(language)][size_t(LabelOf(option))];
}

// The columns of the label's picture that hold its word: the menu centres the word and fits its box to it, where
// a short word leaves most of its picture empty.
Rectangle LabelInk(Language language, PauseOption option) {
    return TextureManager::Instance().LabelInk(language, LabelOf(option));
}

// Where the picture `r` goes for its word `ink` to stand centred on the canvas.
int CentredPicture(const Rectangle& r, const Rectangle& ink) { return (CanvasWidth - ink.Width) / 2 - (ink.X - r.X); }

// A bound of 0 is for the one-line texts; the warning passes its own, the same one it is drawn
// with.
Vector2 Measure(const BMFont& font, const std::string& text, float bound = 0) {
    return font.MeasureString(std::string_view(text), Vector2(bound, 0), 0, -1, false, 1);
}

void DrawText(SpriteBatch& spriteBatch, const BMFont& font, const std::string& text, Vector2 position, Color color,
              Vector2 bound = {0, 0}) {
    font.DrawString(spriteBatch, text, position, color, bound, TextAlignment::Left, -1, 0, 1);
}

}  // namespace

// Each function asks its manager when it is called, not when the Drawing is built. The menu tests
// each for being empty before a call, so a Drawing with some left unset draws without that part.
PauseMenu::Drawing PauseMenu::Drawing::Game() {
    Drawing d;
    d.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
    d.Font = [] { return static_cast<const BMFont*>(TextureManager::Instance().Font()); };
    d.Pointer = []() -> std::optional<Point> {
        IInputHandler* device = InputManager::Instance().PlayerDevice();
        // Without a player device there is no pointer, so nothing is hovered and the stored
        // pointer position stays as it was.
        if (!device) return std::nullopt;
        return device->PointerPosition();
    };
    d.DrawAllBonus = [](SpriteBatch& spriteBatch, int x, int y) { UIManager::Instance().DrawAllBonus(spriteBatch, x, y); };
    return d;
}

namespace {

// The options screen, reached only when the menu opens it: building it starts the input devices, which a world
// without a window (the level's tests) must not do.
class GameOptions final : public ITitleOptions {
public:
    void Reset() override { Screen().Reset(); }
    bool InputSelect(bool fromMouseClick) override { return Screen().InputSelect(fromMouseClick); }
    bool InputCancel() override { return Screen().InputCancel(); }
    void InputOption() override { Screen().InputOption(); }
    void InputUp() override { Screen().InputUp(); }
    void InputDown() override { Screen().InputDown(); }
    void InputLeft() override { Screen().InputLeft(); }
    void InputRight() override { Screen().InputRight(); }
    void InputTabLeft() override { Screen().InputTabLeft(); }
    void InputTabRight() override { Screen().InputTabRight(); }

private:
    static ITitleOptions& Screen() { return SettingsManager::Instance(); }
};

}  // namespace

PauseMenu& PauseMenu::Game() {
    // Declared before the menu because the menu keeps using it: statics are destroyed in reverse
    // order, so the options outlive the menu. The world is passed as a function, so building the
    // menu does not touch WorldManager.
    static GameOptions options;
    static PauseMenu menu([] { return &WorldManager::Instance(); }, options, Drawing::Game());
    return menu;
}

PauseMenu::PauseMenu(std::function<WorldManager*()> world, ITitleOptions& options, Drawing drawing)
    : _world(std::move(world)), _options(options), _drawing(std::move(drawing)) {}

// The hub's list has neither Restart nor ReturnToHub. The steps up and down and the drawing all
// ask this, and must agree, or the selection could rest on an option that is not drawn.
bool PauseMenu::InHub() const { return _world()->_services.States->Tileset() == WorldManager::HubTileset; }

// Quitting now costs the saved run a life point: only in a world's room still to clear, while the run goes on.
bool PauseMenu::ShowsExitHPNote() const {
    WorldManager& w = *_world();
    const int tileset = w._services.States->Tileset();
    if (w.IsGameover() || tileset == WorldManager::HubTileset || tileset == WorldManager::TutorialTileset)
        return false;
    // There may be no room yet; the note is then left out, and the null test has to come before
    // the reference is taken.
    const qv::Room* room = w.Room();
    return room && !w._links.Rooms.IsRoomCleared->IsRoomCleared(*room);
}

// --- Inputs --------------------------------------------------------------------------------------------------

void PauseMenu::InputPauseUp() {
    WorldManager& w = *_world();
    if (w._isInOptions) return _options.InputUp();
    if (w._isConfirming) return;
    // Counted as an int because the step may leave the options. A step onto an option that is not
    // listed goes on to the nearest listed one above: Settings in the hub, Restart while the hub
    // has not been reached.
    int next = int(w._selectedPauseOption) - 1;
    if (InHub() && (next == int(PauseOption::Restart) || next == int(PauseOption::ReturnToHub)))
        next = int(PauseOption::Settings);
    else if (!w._services.States->HasReachedHub() && next == int(PauseOption::ReturnToHub))
        next = int(PauseOption::Restart);
    // Up from Resume wraps round to Exit.
    if (next < int(PauseOption::Resume)) next = int(PauseOption::Exit);
    w._selectedPauseOption = PauseOption(next);
}

void PauseMenu::InputPauseDown() {
    WorldManager& w = *_world();
    if (w._isInOptions) return _options.InputDown();
    if (w._isConfirming) return;
    // Mirrors InputPauseUp: from Settings in the hub, or from Restart before the hub has been
    // reached, the step skips the unlisted options and lands on Exit.
    int next = int(w._selectedPauseOption) + 1;
    if (InHub() && (next == int(PauseOption::Restart) || next == int(PauseOption::ReturnToHub)))
        next = int(PauseOption::Exit);
    else if (!w._services.States->HasReachedHub() && next == int(PauseOption::ReturnToHub))
        next = int(PauseOption::Exit);
    if (next > int(PauseOption::Exit)) next = int(PauseOption::Resume);
    w._selectedPauseOption = PauseOption(next);
}

void PauseMenu::InputPauseLeft() {
    WorldManager& w = *_world();
    if (w._isInOptions) return _options.InputLeft();
    if (!w._isConfirming) return;
    // Left is Yes and right is No, as DrawPauseMenu places them. The sound plays only when the
    // choice changes, so pressing left again on Yes is silent.
    if (!w._confirmationSelection) w._links.Sound->Play(SoundEvent::UIScroll);
    w._confirmationSelection = true;
}

void PauseMenu::InputPauseRight() {
    WorldManager& w = *_world();
    if (w._isInOptions) return _options.InputRight();
    if (!w._isConfirming) return;
    if (w._confirmationSelection) w._links.Sound->Play(SoundEvent::UIScroll);
    w._confirmationSelection = false;
}

void PauseMenu::InputPauseOption() {
    if (_world()->_isInOptions) _options.InputOption();
}
void PauseMenu::InputPauseTabLeft() {
    if (_world()->_isInOptions) _options.InputTabLeft();
}
void PauseMenu::InputPauseTabRight() {
    if (_world()->_isInOptions) _options.InputTabRight();
}

// Closes the menu for both select and cancel. The caller passes the latch of the button that was
// pressed, a field of the world, so each button sets its own. The selected option is left alone,
// which the confirmed case relies on.
void PauseMenu::Resume(bool& latch) {
    WorldManager& w = *_world();
    w._isPaused = false;
    if (w._player) w._player->ResumeSounds();
    latch = true;
}

// The click flag matters only to the options screen. In the menu itself a click acts on the
// current selection, which hovering has set during drawing; the pointer's position is not tested
// here.
void PauseMenu::InputPauseSelect(bool fromMouseClick) {
    WorldManager& w = *_world();
    if (w._isInOptions) {
        // True means the options screen is done, and the menu shows its list again; on false it
        // stays open and keeps receiving the inputs.
        if (_options.InputSelect(fromMouseClick)) w._isInOptions = false;
        return;
    }
    if (w._isConfirming) {
        // Cleared for either answer. No returns to the list with the same option still selected;
        // Yes unpauses first, then hands that option to ForceGameover, which ends the run on its
        // account.
        w._isConfirming = false;
        if (!w._confirmationSelection) {
            w._links.Sound->Play(SoundEvent::UIGoBack);
            return;
        }
        Resume(w._mustReleaseSelectButton);
        w.ForceGameover(w._selectedPauseOption);
        return;
    }
    switch (w._selectedPauseOption) {
        case PauseOption::Resume:
            Resume(w._mustReleaseSelectButton);
            w._links.Sound->Play(SoundEvent::UIUnpause);
            break;
        case PauseOption::Settings:
            w._isInOptions = true;
            _options.Reset();
            w._links.Sound->Play(SoundEvent::UISelect);
            break;
        case PauseOption::Restart:
        case PauseOption::ReturnToHub:
        case PauseOption::Exit:
            w._isConfirming = true;
            // Restarts the selection animation, so the warning or the HP note shows white during
            // frame 1. The answer starts at No: pressing select twice on Exit only backs out.
            w._currentPauseAnimationFrame = 1;
            w._currentPauseAnimationTime = 0;
            w._confirmationSelection = false;
            w._links.Sound->Play(SoundEvent::UISelect);
            break;
        default:
            break;
    }
}

// Goes back one level at a time: out of the options screen if it agrees to close, out of the
// confirmation, and only from the plain list back to the game.
void PauseMenu::InputPauseCancel(bool /*fromMouseClick*/) {
    WorldManager& w = *_world();
    if (w._isInOptions) {
        if (_options.InputCancel()) {
            w._isInOptions = false;
            w._links.Sound->Play(SoundEvent::UIGoBack);
        }
        return;
    }
    if (w._isConfirming) {
        w._isConfirming = false;
        w._links.Sound->Play(SoundEvent::UIGoBack);
        return;
    }
    Resume(w._mustReleaseBackButton);
    w._links.Sound->Play(SoundEvent::UIUnpause);
}

// --- Drawing -------------------------------------------------------------------------------------------------

void PauseMenu::DrawOption(SpriteBatch& spriteBatch, const Texture2D& texture, int y, PauseOption option,
                           Color color, std::optional<Point> pointer, bool pointerMoved) {
    WorldManager& w = *_world();
    const Language language = CurrentLanguage();
    const bool separator = option == PauseOption::Separator;
    const Rectangle r = separator ? WorldManager::_pauseSeparator : LabelSource(language, option);
    // The separator has no word, so its whole picture counts as ink. For a label with r.X = 100,
    // ink.X = 130 and ink.Width = 60, the picture goes to (480 - 60) / 2 - 30 = 180 and the word
    // starts at 210.
    const Rectangle ink = separator ? r : LabelInk(language, option);
    const int x = CentredPicture(r, ink);  // the picture's left edge
    const int wordX = x + ink.X - r.X, wordWidth = ink.Width;
    int top = y;
    if (!separator) {
        int row = language == Language::CHT ? ChtLabelRow : int(language);
        if (option == PauseOption::Exit) row = ExitLabelRow;
        // Keeps the label's offset within its sheet row, so words cut at different heights still
        // line up. In row 3, which starts at 1035 + 96 = 1131, a label with r.Y = 1136 is drawn at
        // y + 11 + 5 = y + 16.
        top = y + 11 + r.Y - (LabelSheetTop + LabelRowHeight * row);
        if (option == PauseOption::Exit) top += 1;
    }
    const Rectangle hover{wordX - 2, top - 2, wordWidth + 4, r.Height + 4};
    // Only a pointer that moved since the last draw selects; one resting on an option would
    // otherwise undo every step made with keys or pad.
    if (!separator && pointer && pointerMoved && hover.Contains(*pointer)) w._selectedPauseOption = option;

    const bool selected = !separator && w._selectedPauseOption == option;
    const int frame = w._currentPauseAnimationFrame;
    Color labelColor = color;
    if (selected) {
        // Frame 1 is a white label without a box. Frames 2 and 3 draw the box alone, first wide
        // and flat, then narrow and tall: a word 60 wide in a picture 14 high gives 76 x 12, then
        // 62 x 20. Other frames settle on the hover box, 64 x 18, with the label in the highlight
        // colour.
        if (frame == 1) {
            labelColor = Color::White();
        } else {
            Rectangle box = hover;
            if (frame == 2) box = {wordX - 8, top + 1, wordWidth + 16, r.Height - 2};
            else if (frame == 3) box = {wordX - 1, top - 3, wordWidth + 2, r.Height + 6};
            spriteBatch.Draw(texture, box, TextureManager::TitleWhitePixel(), Color::White());
            labelColor = WorldManager::_highlightColor;
        }
    }
    if (!(selected && (frame == 2 || frame == 3)))
        spriteBatch.Draw(texture, Vector2(float(x), float(top)), r, labelColor);

    if (option == PauseOption::Exit && ShowsExitHPNote()) {
        if (const BMFont* font = _drawing.Font ? _drawing.Font() : nullptr) {
            const Color noteColor = selected && frame == 1 ? Color::White() : NoteInk();
            DrawText(spriteBatch, *font, Localization::Instance()[GameplayString::Exit_HP],
                     Vector2(float(wordX + wordWidth + 4), float(top - 4)), noteColor);
        }
    }
}

void PauseMenu::DrawPauseMenu(SpriteBatch& spriteBatch) {
    WorldManager& w = *_world();
    if (!w.IsInitialised()) return;
    const std::optional<Point> pointer = _drawing.Pointer ? _drawing.Pointer() : std::nullopt;
    // Compared with the position stored at the end of the last draw. Without a pointer this is
    // false, and hovering is off.
    const bool pointerMoved = pointer && !(pointer->X == w._prevMousePosition.X && pointer->Y == w._prevMousePosition.Y);
    const Texture2D* dim = _drawing.CommonTexture ? _drawing.CommonTexture(DimTexture) : nullptr;
    const Texture2D* labels = _drawing.CommonTexture ? _drawing.CommonTexture(LabelTexture) : nullptr;
    const BMFont* font = _drawing.Font ? _drawing.Font() : nullptr;
    const Localization& strings = Localization::Instance();
    const Language language = CurrentLanguage();
    const bool cjk = IsCJK(language);
    const bool hub = InHub();
    const int tileset = w._services.States->Tileset();
    const bool world = !hub && tileset != WorldManager::TutorialTileset;
    const bool reachedHub = w._services.States->HasReachedHub();
    // Read before the options are drawn, so when hovering moves the selection to or from Restart,
    // the warning follows on the next draw.
    const bool warns = world && (w._selectedPauseOption == PauseOption::Restart ||
                                 w._selectedPauseOption == PauseOption::ReturnToHub);
    const Color warningColor = w._currentPauseAnimationFrame == 1 ? Color::White() : NoteInk();

    if (dim)
        spriteBatch.Draw(*dim, Rectangle{0, 0, CanvasWidth, CanvasHeight}, TextureManager::WhitePixel(),
                         TextureManager::BackgroundColor() * 0.85f);

    auto drawWarning = [&](int y) {
        if (!font) return;
        const std::string& text = strings[GameplayString::Pause_WARNING];
        const Vector2 size = Measure(*font, text, WarningBound);
        DrawText(spriteBatch, *font, text, Vector2(float(int((CanvasWidth - size.X) / 2)), float(y)), warningColor,
                 Vector2(WarningBound, 0));
    };

    if (!w._isConfirming) {
        const int step = cjk ? 24 : 19;
        // Outside the CJK languages this is one step per entry, separator included: 5 x 19 = 95,
        // or 4 x 19 = 76 in the hub. The full list then starts at (270 - 95) / 2 = 87 and puts
        // Exit at 172.
        const int block = hub ? (cjk ? 96 : 76) : (cjk ? 115 : 95);
        int y = (CanvasHeight - block) / 2;
        if (labels) {
            auto entry = [&](PauseOption option) {
                DrawOption(spriteBatch, *labels, y, option, WorldManager::_selectedColor, pointer, pointerMoved);
                y += step;
            };
            entry(PauseOption::Resume);
            entry(PauseOption::Settings);
            if (!hub) {
                entry(PauseOption::Restart);
                if (reachedHub) entry(PauseOption::ReturnToHub);
            }
            if (cjk) y -= 5;
            DrawOption(spriteBatch, *labels, y, PauseOption::Separator, WorldManager::_notSelectedColor, pointer,
                       pointerMoved);
            y += step - 10;
            DrawOption(spriteBatch, *labels, y, PauseOption::Exit, WorldManager::_selectedColor, pointer, pointerMoved);
        }
        if (world && _drawing.DrawAllBonus) _drawing.DrawAllBonus(spriteBatch, 414, 15);
        if (warns) drawWarning(y + 24);
    } else {
        const int a = cjk ? 24 : 19;
        // The selection is kept while confirming, so it still names the action asked about;
        // anything but ReturnToHub and Exit is titled Restart.
        const PauseOption title = w._selectedPauseOption == PauseOption::ReturnToHub ? PauseOption::ReturnToHub
                                  : w._selectedPauseOption == PauseOption::Exit      ? PauseOption::Exit
                                                                                     : PauseOption::Restart;
        const Rectangle r = LabelSource(language, title), ink = LabelInk(language, title);
        const int titleX = CentredPicture(r, ink);
        if (labels) spriteBatch.Draw(*labels, Vector2(float(titleX), 96), r, WorldManager::_selectedColor);
        if (font) {
            if (title == PauseOption::Exit && ShowsExitHPNote())
                DrawText(spriteBatch, *font, strings[GameplayString::Exit_HP],
                         Vector2(float(titleX + ink.X - r.X + ink.Width + 4), 92), warningColor);
            const std::string& sure = strings[GameplayString::Pause_SURE];
            DrawText(spriteBatch, *font, sure, Vector2(std::trunc((CanvasWidth - Measure(*font, sure).X) / 2), float(96 + a)),
                     WorldManager::_selectedColor);
            auto word = [&](const std::string& text, float shift, bool yes) {
                const Vector2 size = Measure(*font, text);
                // Each word is centred by its own width, then shifted 15 to its side. A Yes 21
                // wide starts at 229 - 15 = 214, a No 14 wide at 233 + 15 = 248. Truncating keeps
                // the text on whole pixels.
                const Vector2 at(std::trunc((CanvasWidth - size.X) / 2) + shift, float(96 + 2 * a));
                const Rectangle box{int(at.X), int(at.Y), int(size.X), int(size.Y)};
                if (pointer && pointerMoved && box.Contains(*pointer) && w._confirmationSelection != yes) {
                    w._confirmationSelection = yes;
                    w._links.Sound->Play(SoundEvent::UIScroll);
                }
                if (w._confirmationSelection == yes) {
                    // The white shadow goes first, so that the dark word drawn at the same place
                    // lies on top of it.
                    font->DrawStringShadow(spriteBatch, text, at, Color::White(), Vector2(0, 0), TextAlignment::Left,
                                           -1, 0, 1);
                    DrawText(spriteBatch, *font, text, at, TextureManager::BackgroundColor());
                } else {
                    DrawText(spriteBatch, *font, text, at, WorldManager::_selectedColor);
                }
            };
            word(strings[GameplayString::Pause_YES], -15, true);
            word(strings[GameplayString::Pause_NO], 15, false);
        }
        // Outside the CJK languages this is the height the warning has in the list, so it does not
        // jump when the question opens: Exit at 172 plus 24 is 196, and one row of 19 less, 177,
        // when ReturnToHub is not listed.
        if (warns) drawWarning(reachedHub ? 196 : 196 - a);
    }
    if (pointer) w._prevMousePosition = *pointer;
}

}  // namespace qv
