/*
 * Paints the title from one common texture: the press-a-key picture, the main menu with its
 * animated scene and labels, and the notices laid over it. Draw picks the painter by state; the
 * frames and phases shown are advanced by the update step. Painting also feeds back into input: a
 * pointer that moves onto an entry changes the selection here, and the notice buttons store
 * whether the pointer is on them, for a later click to read. Without the texture the pictures are
 * skipped, without font or strings the texts.
 */
#include <cmath>

#include "app/MathHelper.h"
#include "app/TransitionManager.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "platform/Graphics.h"
#include "screens/ISlideshow.h"
#include "screens/TitleScreenManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// Cuts N equal frames that lie side by side without gaps, starting a new line after perLine of
// them. Frame i sits in column i % perLine and line i / perLine: frame 3 of a strip 48 wide
// starting at x = 0 begins at x = 144. By default all frames share one line.
template <size_t N>
std::array<Rectangle, N> Strip(int x, int y, int width, int height, int perLine = int(N)) {
    std::array<Rectangle, N> frames{};
    for (size_t i = 0; i < N; ++i)
        frames[i] = {x + width * int(i % size_t(perLine)), y + height * int(i / size_t(perLine)), width, height};
    return frames;
}

constexpr std::array<int, 13> RockSides{14, 10, 10, 18, 12, 8, 10, 8, 10, 14, 12, 8, 12};

// The cells lie 22 pixels apart and the widest rock is 18, so neighbours do not touch: rock 3 is
// an 18 by 18 square cut from x = 540 + 66 = 606.
std::array<Rectangle, 13> Rocks() {
    std::array<Rectangle, 13> rocks{};
    for (size_t i = 0; i < rocks.size(); ++i) rocks[i] = {540 + 22 * int(i), 860, RockSides[i], RockSides[i]};
    return rocks;
}

// For these languages DrawMainMenu starts the entries higher up and sets them further apart.
bool UsesLargeGlyphs(Language language) {
    return language == Language::CN || language == Language::JP || language == Language::KR ||
           language == Language::CHT;
}

// The labels lie in rows 32 pixels apart from line 1035, one row per language; Traditional Chinese was added
// after the others, further down.
int LabelRow(Language language) { return language == Language::CHT ? 23 : int(language); }

}  // namespace

// Every picture of the title, in common texture 2.
const std::array<Rectangle, 7> TitleScreenManager::_engagementRectangles{{
    {0, 0, 480, 270},                                    // the press-a-key backdrop
    {640, 0, 222, 100}, {640, 104, 164, 80}, {808, 104, 164, 80}, {492, 146, 126, 70}, {0, 280, 192, 70},  // logos
    {492, 0, 143, 143},                                  // under the logo
}};
// A strip 4 wide that is repeated across the canvas, then three ground layers as wide as the
// canvas. The first two are drawn behind the animated figures, the last one in front of the laser.
const std::array<Rectangle, 4> TitleScreenManager::_mainMenuRectangles{{
    {484, 0, 4, 270}, {0, 700, 480, 150}, {490, 700, 480, 110}, {980, 700, 480, 80},
}};
const std::array<Rectangle, 8> TitleScreenManager::_vaskiaRectangles = Strip<8>(0, 860, 48, 36);
const std::array<Rectangle, 8> TitleScreenManager::_droneRectangles = Strip<8>(400, 860, 16, 12);
const std::array<Rectangle, 17> TitleScreenManager::_spaceRectangles = Strip<17>(0, 400, 224, 96, _spacePerLine);
const Rectangle TitleScreenManager::_quillvaneRectangle{200, 280, 45, 90};
const std::array<Rectangle, 16> TitleScreenManager::_laserRectangles = Strip<16>(0, 1830, 57, 185);
const std::array<Rectangle, 13> TitleScreenManager::_rockRectangles = Rocks();
// Goes by the same index as _rockRectangles, _rockOffsets and the phases: an entry added or moved
// in one must be added or moved in the others.
const std::array<Point, 13> TitleScreenManager::_rockPositions{{
    {138, 75}, {152, 75}, {160, 81}, {181, 56}, {199, 74}, {208, 88}, {217, 81}, {257, 88}, {265, 80}, {281, 71},
    {294, 75}, {319, 81}, {323, 81},
}};
// Height of the bobbing in pixels, before truncation: 1.1 rather than 1 lets a rock stay a whole
// pixel away for a while, since int(1.1 × sine) is 1 from a sine of about 0.91 upwards.
const std::array<float, 13> TitleScreenManager::_rockOffsets{1.1f, 2, 1.1f, 3, 2, 1.1f, 1.1f, 1.1f, 1.1f, 2, 2, 1.1f, 2};
const std::array<std::array<Rectangle, 3>, 2> TitleScreenManager::_menuRectangles{{
    {{{840, 860, 18, 15}, {860, 860, 18, 15}, {880, 860, 18, 15}}},
    {{{840, 880, 18, 15}, {860, 880, 18, 15}, {880, 880, 18, 15}}},
}};

// Draws at the source's own size, so nothing is scaled; the position is the top left corner on the
// canvas.
void TitleScreenManager::DrawPicture(SpriteBatch& spriteBatch, const Texture2D* texture, Rectangle source,
                                     Point position, Color color) const {
    if (texture) spriteBatch.Draw(*texture, Rectangle(position.X, position.Y, source.Width, source.Height), source, color);
}

// Stretches a white source over the box, so the tint alone decides its colour.
void TitleScreenManager::DrawBox(SpriteBatch& spriteBatch, const Texture2D* texture, Rectangle box,
                                 Color color) const {
    if (texture) spriteBatch.Draw(*texture, box, TextureManager::TitleWhitePixel(), color);
}

void TitleScreenManager::Draw(SpriteBatch& spriteBatch) {
    // Looked up again on each draw, so no pointer to the texture is kept between frames; the
    // painters accept null.
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(_textureId) : nullptr;
    switch (_state) {
        case TitleScreenState::Introduction: _links.Intro->Draw(spriteBatch); break;
        case TitleScreenState::Engagement: DrawEngagement(spriteBatch, texture); break;
        case TitleScreenState::MainMenu: DrawMainMenu(spriteBatch, texture); break;
        default: break;
    }
}

void TitleScreenManager::DrawEngagement(SpriteBatch& spriteBatch, const Texture2D* texture) {
    DrawPicture(spriteBatch, texture, _engagementRectangles[0], {0, 0});
    // Lies between backdrop and logo, so it has to be drawn before the switch below picks the logo
    // for the language.
    DrawPicture(spriteBatch, texture, _engagementRectangles[6], {168, 58});
    switch (_links.Preferences->Language()) {
        case Language::CN: DrawPicture(spriteBatch, texture, _engagementRectangles[2], {158, 60}); break;
        case Language::JP: DrawPicture(spriteBatch, texture, _engagementRectangles[5], {144, 82}); break;
        case Language::KR: DrawPicture(spriteBatch, texture, _engagementRectangles[4], {153, 70}); break;
        case Language::CHT: DrawPicture(spriteBatch, texture, _engagementRectangles[3], {158, 62}); break;
        default: DrawPicture(spriteBatch, texture, _engagementRectangles[1], {129, 65}); break;
    }
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    // The tick switches the prompt on and off, which makes it blink. Once a state has been
    // requested, the press has been taken and the prompt stays away while the screen closes.
    if (!_currentEngagementTick || _requestedState != TitleScreenState::None || !font || !_links.Strings) return;
    const std::string& text = (*_links.Strings)[PlatformsString::DISCLAIMER_PROCEED];
    const int width = int(font->MeasureString(text, Vector2(0, 0), 0, 0, false, 1).X);
    // A text 101 wide starts at int(189.5) = 189.
    const int x = int(float(480 - width) * 0.5f);
    auto draw = [&](int px, int py, Color color) {
        font->DrawString(spriteBatch, text, Vector2(float(px), float(py)), color, Vector2(0, 0), TextAlignment::Left,
                         -1, 0, 1);
    };
    // Two shadow copies, one pixel to the right and one pixel down, come before the white text
    // that covers their overlap.
    draw(x + 1, 204, _engagementShadowColor);
    draw(x, 205, _engagementShadowColor);
    draw(x, 204, Color::White());
}

void TitleScreenManager::DrawMainMenu(SpriteBatch& spriteBatch, const Texture2D* texture) {
    const Rectangle strip = _mainMenuRectangles[0];
    // 480 / 4 = 120 copies side by side fill the canvas.
    for (int x = 0; x < 480; x += strip.Width) DrawPicture(spriteBatch, texture, strip, {x, 0});
    // Aligned to the bottom edge: heights 150 and 110 put the tops at 120 and 160.
    for (size_t layer : {size_t(1), size_t(2)})
        DrawPicture(spriteBatch, texture, _mainMenuRectangles[layer], {0, 270 - _mainMenuRectangles[layer].Height});
    DrawPicture(spriteBatch, texture, _spaceRectangles[size_t(_currentSpaceFrame)], {129, -39});
    DrawPicture(spriteBatch, texture, _quillvaneRectangle, {218, 2});
    DrawPicture(spriteBatch, texture, _laserRectangles[size_t(_currentLaserFrame)], {212, 76});
    // Drawn after the sky, figure and laser so that it covers their lower parts (its top is at
    // 190), but before the figures and rocks that stand in front.
    DrawPicture(spriteBatch, texture, _mainMenuRectangles[3], {0, 270 - _mainMenuRectangles[3].Height});
    DrawPicture(spriteBatch, texture, _vaskiaRectangles[size_t(_currentVaskiaFrame)], {70, 126});
    DrawPicture(spriteBatch, texture, _droneRectangles[size_t(_currentDroneFrame)], {67, 124});
    for (size_t i = 0; i < _rockRectangles.size(); ++i) {
        const Point p = _rockPositions[i];
        // The cast cuts towards zero, so the rock swings evenly around its place: with offset 3 a
        // sine of 0.5 gives 1 and a sine of -0.5 gives -1.
        const int bob = int(_rockOffsets[i] * MathHelper::Sin(_currentRockAmplitudes[i]));
        DrawPicture(spriteBatch, texture, _rockRectangles[i], {p.X, p.Y + bob});
    }

    // Only a pointer that moved this frame selects: a resting pointer leaves the keyboard's choice alone.
    std::optional<Point> mouse;
    const IInputHandler* device = _links.Input->PlayerDevice();
    const std::optional<Point> pointer = device ? device->PointerPosition() : std::nullopt;
    // With no earlier position stored, the first pointer seen counts as moved.
    if (pointer && (!_previousMousePosition || *_previousMousePosition != *pointer)) {
        // The old choice is dropped before the entries are drawn; the one under the pointer then
        // takes it again. If the pointer is on none of them, the selection stays None, and Update
        // notices the change in its next step.
        if (!IsOverlayOpen() && device->HandlerPriority() == InputHandlerTypes::MouseKeyboard)
            _selectedMenuItem = MainMenuInput::None;
        mouse = pointer;
        _previousMousePosition = pointer;
    }

    const bool large = UsesLargeGlyphs(_links.Preferences->Language());
    // The four rows start at 172, 196, 220 and 244 for large glyphs, otherwise at 186, 205, 224
    // and 243.
    const int y0 = large ? 172 : 186, step = large ? 24 : 19;
    const MainMenuInput entries[] = {MainMenuInput::NewGame, MainMenuInput::Settings, MainMenuInput::Credits,
                                     MainMenuInput::Exit};
    for (int i = 0; i < 4; ++i) DrawMenuEntry(spriteBatch, texture, y0 + step * i, 15, entries[i], _selectedColor, mouse);
    if (!_inCredits) DrawCommunityLink(spriteBatch, texture, mouse);

    // The credits give way to options and notices. This condition matches the one in
    // UpdateMainMenu, so the roll moves just when it may be seen.
    if (_inCredits && !_inOptions && !_isOutdated && !_isDifficult) _links.Credits->Draw(spriteBatch);
    else if (!_inOptions && !_inCredits && (_isDifficult || _isOutdated)) DrawPrompts(spriteBatch, texture);
}

// Draws one entry's label and, when the pointer is on its letters, makes it the selected one.
// Because the selection is settled before the drawing below, the highlight follows the pointer
// within the same frame.
void TitleScreenManager::DrawMenuEntry(SpriteBatch& spriteBatch, const Texture2D* texture, int y, int x,
                                       MainMenuInput entry, Color baseColor, std::optional<Point> mousePosition) {
    const Language language = _links.Preferences->Language();
    StaticTextType label = StaticTextType::Newgame;
    switch (entry) {
        case MainMenuInput::NewGame:
            label = _links.State->HasStartedGame() ? StaticTextType::Continue : StaticTextType::Newgame;
            break;
        case MainMenuInput::Settings: label = StaticTextType::Settings; break;
        case MainMenuInput::Credits: label = StaticTextType::Credits; break;
        case MainMenuInput::Exit: label = StaticTextType::Exit; break;
        default: return;
    }
    const auto& labels = TextureManager::Instance().StaticText();
    // Guards the table lookup: a language beyond the table draws no entry. A negative value
    // becomes a huge size_t and is caught as well.
    if (size_t(language) >= labels.size()) return;
    const Rectangle l = labels[size_t(language)][size_t(label)];
    const int baseline = 1035 + 32 * LabelRow(language);
    // Puts the label's baseline at y + 12 whatever the picture's height. With y = 186, baseline
    // 1035 and a picture from 1025 that is 12 high, the picture ends 2 below the baseline: its top
    // is 186 + 12 - 12 + 2 = 188, so its row 1035 lands on 198.
    const Rectangle picture(x + 2, y + 12 - l.Height + (l.Y + l.Height - baseline), l.Width, l.Height);
    // The box and the pointer's reach follow the word's letters, not the room its picture leaves after a short
    // word; the picture itself is drawn whole where it lies.
    const Rectangle ink = TextureManager::Instance().LabelInk(language, label);
    // The ink rectangle is in texture coordinates, so its distance from the label's left edge
    // carries over to the canvas.
    const Rectangle d(picture.X + ink.X - l.X, picture.Y, ink.Width, picture.Height);
    const Rectangle box(d.X - 2, d.Y - 2, d.Width + 4, d.Height + 4);
    if (_selectedMenuItem == entry || (mousePosition && d.Contains(*mousePosition) && !IsOverlayOpen()))
        _selectedMenuItem = entry;

    if (_selectedMenuItem != entry) {
        DrawPicture(spriteBatch, texture, l, {picture.X, picture.Y}, baseColor);
    } else {
        // A newly selected entry flashes: white label, then a wide low box, then a narrower tall
        // box, both without the word. Frame 0 is the resting look, the label on its box.
        switch (_currentEntryAnimationFrame) {
            case 1: DrawPicture(spriteBatch, texture, l, {picture.X, picture.Y}, Color::White()); break;
            case 2: DrawBox(spriteBatch, texture, {d.X - 8, d.Y + 1, d.Width + 16, d.Height - 2}, Color::White()); break;
            case 3: DrawBox(spriteBatch, texture, {d.X - 1, d.Y - 3, d.Width + 2, d.Height + 6}, Color::White()); break;
            default:
                DrawBox(spriteBatch, texture, box, Color::White());
                DrawPicture(spriteBatch, texture, l, {picture.X, picture.Y}, _highlightColor);
                break;
        }
    }
    if (entry == MainMenuInput::NewGame && _links.State->HasRunState()) {
        const int tileset = _links.State->GetRunState().CurrentTileset;
        // A stored tileset is checked before it picks a picture; the hub has no number.
        const Rectangle number = tileset >= 0 && tileset < 8 ? _links.Wipe->GetTilesetNumber(tileset) : Rectangle();
        if (number.Width > 0) DrawPicture(spriteBatch, texture, number, {d.X + d.Width + 4, d.Y});
    }
}

// Draws the link at the lower right, which can be selected by pointer like the entries. It comes
// after them, so its own claim on the selection is the last one.
void TitleScreenManager::DrawCommunityLink(SpriteBatch& spriteBatch, const Texture2D* texture,
                                           std::optional<Point> mousePosition) {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    if (!font || !_links.Strings) return;
    Rectangle icon = _menuRectangles[0][0];
    const std::string& text = (*_links.Strings)[StaticString::Title_COMMUNITY];
    const Vector2 size = font->MeasureString(text, Vector2(0, 0), 0, 0, false, 1);
    const int tw = int(size.X), th = int(size.Y);
    // Laid out leftwards from x = 472. With an 18 by 15 icon and a text 60 wide, the text starts
    // at 472 - 18 - 60 - 3 = 391 and shares its bottom edge, 245, with the icon. The box then runs
    // from 388 to 468, reaching behind the icon.
    const int tx = 472 - icon.Width - tw - 3, ty = 230 + icon.Height - th;
    const Rectangle box(tx - 3, ty, (472 - icon.Width) - tx + 17, th);
    // The teal box is too dark for the dark ink (under 3:1): its word is white.
    Color boxColor = _socialColor, textColor = ReadableInk(_socialColor);
    if (_selectedMenuItem == MainMenuInput::Community ||
        (mousePosition && box.Contains(*mousePosition) && !IsOverlayOpen())) {
        // Both icons are 18 by 15, so the swap does not shift the layout computed above.
        icon = _menuRectangles[1][0];
        boxColor = _selectedColor;
        textColor = ReadableInk(_selectedColor);  // white on the orange box would read at under 2:1
        _selectedMenuItem = MainMenuInput::Community;
    }
    DrawBox(spriteBatch, texture, box, boxColor);
    font->DrawString(spriteBatch, text, Vector2(float(tx), float(ty)), textColor, Vector2(0, 0), TextAlignment::Left,
                     -1, 0, 1);
    DrawPicture(spriteBatch, texture, icon, {472 - icon.Width, 230});
}

void TitleScreenManager::DrawPrompts(SpriteBatch& spriteBatch, const Texture2D* texture) {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    // The dimming comes before the check, so the menu is darkened even when no text can be drawn.
    DrawBox(spriteBatch, texture, {0, 0, 480, 270}, TextureManager::BackgroundColor() * 0.85f);
    if (!font || !_links.Strings || !_links.UI) return;
    const Localization& strings = *_links.Strings;
    const IInputHandler* device = _links.Input->PlayerDevice();
    // Read afresh instead of using the pointer that counts only when it moves: a button must stay
    // highlighted under a resting pointer, or a click on it would be ignored.
    const std::optional<Point> pointer = device ? device->PointerPosition() : std::nullopt;
    auto message = [&](const std::string& text) {
        const Vector2 bound(275, 0);
        // Measured with the same bound as it is drawn with, so wrapped lines count: a height of 40
        // gives y = 115.
        const int height = int(font->MeasureString(text, bound, 0, 0, false, 1).Y);
        font->DrawString(spriteBatch, text, Vector2(102, float((270 - height) / 2)), _selectedColor, bound,
                         TextAlignment::Centered, -1, 0, 1);
    };
    auto button = [&](ActionPromptType action, const std::string& text, int y) {
        const int w = _links.UI->MeasureStandardMenuPrompt(action, text);
        // The prompt is placed by its right end: a width of 101 starts at 189 and ends at 290.
        return _links.UI->DrawStandardMenuPrompt(spriteBatch, (480 - w) / 2 + w, y, action, text, pointer);
    };
    // When both notices are due this one comes first; accepting it clears its flag and the other
    // appears.
    if (_isDifficult) {
        message(strings[_links.State->HasStartedGame() ? PlatformsString::DIFFICULTY_EXISTING
                                                       : PlatformsString::DIFFICULTY_NEW]);
        _isOutdatedSelectHighlighted =
            button(ActionPromptType::Select, strings[PlatformsString::DIFFICULTY_YES], 207).IsMouseSelected;
        // This notice has a single button, so a cancel highlight must not linger from elsewhere.
        _isOutdatedCancelHighlighted = false;
    } else {
        message(strings[PlatformsString::NEW_SAVE]);
        _isOutdatedSelectHighlighted =
            button(ActionPromptType::Select, strings[PlatformsString::NEW_SAVE_YES], 207).IsMouseSelected;
        _isOutdatedCancelHighlighted =
            button(ActionPromptType::Cancel, strings[PlatformsString::NEW_SAVE_NO], 231).IsMouseSelected;
    }
}

}  // namespace qv
