/*
 * Draws the button prompts of menus: a bar that ends at a given right edge, holding a text and,
 * left of it, the glyph of the pad button or key that answers it. Standard prompts take their
 * glyph from an ActionPromptType, while option prompts look up the player's own binding and show a
 * pad glyph or a key cap with the key's name. Both kinds measure first, because the bar's middle
 * and the mouse test need the full width, then lay the parts from right to left over the bar. The
 * device, font, textures and atlas are reached through _links on each call, so a prompt follows a
 * change of device at its next draw.
 */
#include <cstddef>

#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/TextContrast.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "platform/Graphics.h"
#include "state/UserPreferences.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// Used for the mouse test alone; the drawn height comes from the atlas pieces.
constexpr int BarHeight = 14;
constexpr int KeyCapPiece = 4;  // width of each of the key cap's three pieces
constexpr int KeyCapHalfHeight = 6;
constexpr int KeyCapHeight = 2 * KeyCapHalfHeight;

// The list must keep the order of OptionEntry from Up onward, since the option's distance from Up
// is the index: four past Up gives JumpButton. There is no range check here, so callers test
// HasControlGlyph first.
const GamepadMapping& PadBinding(const InputManager& input, OptionEntry option) {
    const GamepadMapping* fields[] = {&input.UpButton, &input.DownButton, &input.LeftButton, &input.RightButton,
                                      &input.JumpButton, &input.SlashButton, &input.SmashButton, &input.DashButton,
                                      &input.FireButton, &input.BlockMoveButton, &input.SpecialButton,
                                      &input.MapButton};
    return *fields[size_t(int(option) - int(OptionEntry::Up))];
}

// Same indexing as PadBinding, so the two lists must stay in step with OptionEntry and with each
// other.
const KeyboardMapping& KeyBinding(const InputManager& input, OptionEntry option) {
    const KeyboardMapping* fields[] = {&input.UpKey, &input.DownKey, &input.LeftKey, &input.RightKey,
                                       &input.JumpKey, &input.SlashKey, &input.SmashKey, &input.DashKey,
                                       &input.FireKey, &input.BlockMoveKey, &input.SpecialKey, &input.MapKey};
    return *fields[size_t(int(option) - int(OptionEntry::Up))];
}

// Right and bottom edges are excluded, so bars that touch never both claim a pixel. Without a
// mouse position nothing is inside.
bool Inside(std::optional<Point> mouse, int left, int right, int top, int bottom) {
    return mouse && mouse->X >= left && mouse->X < right && mouse->Y >= top && mouse->Y < bottom;
}

}  // namespace

// False also when there is no device. With neither device kind leading, StandardGlyph uses the
// preferred pad style, while the control prompts fall through to the key cap.
bool UIManager::IsKeyboardDevice() const {
    const IInputHandler* device = _links.Device ? _links.Device() : nullptr;
    return device && device->HandlerPriority() == InputHandlerTypes::MouseKeyboard;
}

bool UIManager::IsPadDevice() const {
    const IInputHandler* device = _links.Device ? _links.Device() : nullptr;
    return device && device->HandlerPriority() == InputHandlerTypes::GamePad;
}

// Measures unwrapped with the same settings DrawText draws with, so layouts built on it fit the
// drawn words. Without a font it is 0, and a prompt shrinks to its fixed parts.
int UIManager::TextWidth(std::string_view text) const {
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    if (!font) return 0;
    return int(font->MeasureString(text, Vector2(0, 0), 0, 0, false, 1).X);
}

void UIManager::DrawText(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color) const {
    if (const BMFont* font = _links.Font ? _links.Font() : nullptr)
        font->DrawString(spriteBatch, text, position, color, Vector2(0, 0), TextAlignment::Left, -1, 0, 1);
}

// The destination may differ in size from the source, which is how DrawBar stretches its middle
// piece. A texture that is not available skips the picture.
void UIManager::DrawPicture(SpriteBatch& spriteBatch, int textureId, Rectangle source, Rectangle destination,
                            Color color) const {
    const Texture2D* texture = _links.CommonTexture ? _links.CommonTexture(textureId) : nullptr;
    if (texture) spriteBatch.Draw(*texture, destination, source, color);
}

// The style's pad glyph, or the keyboard set (one pixel lower) while keyboard and mouse lead. The keyboard set
// has no Option2 glyph: such a prompt shows its text alone.
UIManager::Glyph UIManager::StandardGlyph(ActionPromptType prompt, int y, bool forDrawing) const {
    Glyph glyph{std::nullopt, y};
    if (prompt == ActionPromptType::None || !_links.Atlas) return glyph;
    size_t set = _links.Preferences ? size_t(_links.Preferences->ButtonPrompts()) : 0;
    if (IsKeyboardDevice()) {
        set = 3;
        // Only the glyph moves down; the bar and its text stay on row y.
        glyph.Row = y + 1;
    } else if (forDrawing && IsPadDevice() && _links.Preferences && _links.Preferences->InvertedSelectConfirm()) {
        // The swap is made for drawing alone. Measuring keeps the unswapped glyph, so measured and
        // drawn widths agree as long as the Select and Cancel glyphs are equally wide.
        if (prompt == ActionPromptType::Select) prompt = ActionPromptType::Cancel;
        else if (prompt == ActionPromptType::Cancel) prompt = ActionPromptType::Select;
    }
    const auto& rows = _links.Atlas->ButtonPrompts();
    // A set or prompt beyond the table leaves Source empty, which callers treat as a glyph of
    // width 0.
    if (set < rows.size() && size_t(prompt) < rows[set].size()) glyph.Source = rows[set][size_t(prompt)];
    return glyph;
}

int UIManager::MeasureStandardMenuPrompt(ActionPromptType prompt, std::string_view text) const {
    const Glyph glyph = StandardGlyph(prompt, 0, false);
    const int glyphWidth = glyph.Source ? glyph.Source->Width : 0;
    return TextWidth(text) + glyphWidth + 8;  // both caps (3 each) and 2 pixels of air
}

// The right cap and the stretched middle of a bar `width` wide ending at endX.
void UIManager::DrawBar(SpriteBatch& spriteBatch, int endX, int y, int width, Color bar) const {
    // Reads the atlas unchecked, so callers must have tested _links.Atlas. They also add the left
    // cap themselves.
    const auto& pieces = _links.Atlas->HighlightRectangles();
    DrawPicture(spriteBatch, PromptTextureId, pieces[2], {endX - 3, y, pieces[2].Width, pieces[2].Height}, bar);
    // The middle overlaps each 3-pixel cap by one pixel, leaving no seam. For endX 200 and width
    // 40 it covers 162 to 197, the right cap starts at 197 and the left cap covers 160 to 162.
    DrawPicture(spriteBatch, PromptTextureId, pieces[1], {endX - width + 2, y, width - 4, pieces[1].Height}, bar);
}

MenuPromptProperty UIManager::DrawStandardMenuPrompt(SpriteBatch& spriteBatch, int endX, int y,
                                                      ActionPromptType prompt, std::string_view text,
                                                      std::optional<Point> mousePosition) const {
    MenuPromptProperty result;
    if (!_links.Atlas) return result;
    // With a text 30 wide, a glyph 12 wide and endX 200 the width is 50: the text starts at 168,
    // the glyph at 153 and a 3-pixel left cap at 150, which is endX minus the width.
    const int width = MeasureStandardMenuPrompt(prompt, text);
    result.IsMouseSelected = Inside(mousePosition, endX - width, endX, y, y + BarHeight);
    const Color bar = result.IsMouseSelected ? Color::White() : _mapPromptColor;
    DrawBar(spriteBatch, endX, y, width, bar);
    // Chosen from the bar's final colour, after the hover test, so text and glyph stay legible on
    // the white bar too.
    const Color ink = ReadableInk(bar);

    const Glyph glyph = StandardGlyph(prompt, y, true);
    const int glyphWidth = glyph.Source ? glyph.Source->Width : 0;
    int pen = endX - 3 - (TextWidth(text) - 1);
    if (glyphWidth == 0) pen -= 1;
    // The font's tallest letters begin on its line's top row: on the bar's top row, not above it.
    DrawText(spriteBatch, text, Vector2(float(pen), float(y)), ink);
    pen -= glyphWidth + 3;
    if (glyph.Source)
        DrawPicture(spriteBatch, PromptTextureId, *glyph.Source,
                    {pen, glyph.Row, glyph.Source->Width, glyph.Source->Height}, ink);
    const Rectangle leftCap = _links.Atlas->HighlightRectangles()[0];
    pen -= leftCap.Width;
    DrawPicture(spriteBatch, PromptTextureId, leftCap, {pen, y, leftCap.Width, leftCap.Height}, bar);
    // Taken from where the pen stopped, so it reports the extent actually laid out rather than the
    // earlier measure.
    result.Width = endX - pen;
    return result;
}

// Centres the name's measured line in the 12-pixel cap: a line of 8 starts 2 rows below the cap's
// top, and one of 14 starts a row above it.
int UIManager::KeyCapNameTop(const BMFont* font, std::string_view name, int capTop) {
    if (!font) return capTop;
    const int line = int(font->MeasureString(name, Vector2(0, 0), 0, 0, false, 1).Y);
    return capTop + (KeyCapHeight - line) / 2;
}

// Must match what DrawControlPrompt draws, since DrawMenuPrompt reserves this width for it. An
// option without a glyph, or a button outside the style's row, takes no room.
int UIManager::MeasureControlPrompt(OptionEntry option, bool withShadow) const {
    if (!HasControlGlyph(option) || !_links.Input || !_links.Atlas) return 0;
    if (IsPadDevice()) {
        const size_t style = _links.Preferences ? size_t(_links.Preferences->ButtonPrompts()) : 0;
        const size_t button = size_t(PadBinding(*_links.Input, option).Button());
        const auto& row = _links.Atlas->ButtonPrompts()[style];
        if (button >= row.size()) return 0;
        // The shadow adds one column on the right; key caps are drawn without one, so the flag
        // does not affect them.
        return row[button].Width + (withShadow ? 1 : 0);
    }
    return 2 * KeyCapPiece - 1 + TextWidth(KeyBinding(*_links.Input, option).Name);
}

// x and y are the centre of the glyph or cap, not its corner. On a pad backgroundColor tints the
// whole glyph and textColor goes unused; on a key cap they colour the cap and the name.
void UIManager::DrawControlPrompt(SpriteBatch& spriteBatch, OptionEntry option, int x, int y, Color backgroundColor,
                                  Color textColor, bool isMenuPrompt) const {
    if (!HasControlGlyph(option) || !_links.Input || !_links.Atlas) return;
    if (IsPadDevice()) {
        const size_t style = _links.Preferences ? size_t(_links.Preferences->ButtonPrompts()) : 0;
        const size_t button = size_t(PadBinding(*_links.Input, option).Button());
        const auto& row = _links.Atlas->ButtonPrompts()[style];
        if (button >= row.size()) return;
        const Rectangle g = row[button];
        const int left = x - g.Width / 2, top = y - g.Height / 2;
        if (!isMenuPrompt)  // the shadow is the screen's own dark ground, whatever the prompt's colours
            for (Point offset : {Point(1, 0), Point(1, 1), Point(0, 1)})
                DrawPicture(spriteBatch, PromptTextureId, g, {left + offset.X, top + offset.Y, g.Width, g.Height},
                            TextureManager::BackgroundColor());
        // Comes after the shifted copies so that it lies on top of them.
        DrawPicture(spriteBatch, PromptTextureId, g, {left, top, g.Width, g.Height}, backgroundColor);
        return;
    }
    const std::string& name = KeyBinding(*_links.Input, option).Name;
    const int nameWidth = TextWidth(name);
    // One less than the parts' sum because the middle piece is nameWidth - 1 wide. For a name 20
    // wide at x 100 the total is 27 and right is 113: the pieces start at 109, 90 and 86 and meet
    // without gaps, and the name starts at 90 with the middle piece.
    const int total = 2 * KeyCapPiece + nameWidth - 1;
    const int right = x + total / 2;
    const int top = y - KeyCapHalfHeight;
    const auto& cap = _links.Atlas->KeyboardGenericPrompt();
    DrawPicture(spriteBatch, PromptTextureId, cap[2], {right - KeyCapPiece, top, cap[2].Width, cap[2].Height},
                backgroundColor);
    DrawPicture(spriteBatch, PromptTextureId, cap[1],
                {right - KeyCapPiece - nameWidth + 1, top, nameWidth - 1, cap[1].Height}, backgroundColor);
    DrawPicture(spriteBatch, PromptTextureId, cap[0],
                {right - 2 * KeyCapPiece - nameWidth + 1, top, cap[0].Width, cap[0].Height}, backgroundColor);
    const BMFont* font = _links.Font ? _links.Font() : nullptr;
    DrawText(spriteBatch, name, Vector2(float(right - KeyCapPiece - nameWidth + 1), float(KeyCapNameTop(font, name, top))),
             textColor);
}

// Returns whether the mouse is over the bar, which DrawFullMap keeps as its highlight state. The
// bar is also drawn when the control measures 0.
bool UIManager::DrawMenuPrompt(SpriteBatch& spriteBatch, int endX, int y, OptionEntry option, std::string_view text,
                               Color color, std::optional<Point> mousePosition) const {
    if (!HasControlGlyph(option) || !_links.Atlas) return false;
    const int glyphRow = IsKeyboardDevice() ? y + 1 : y;
    const int control = MeasureControlPrompt(option, false);
    const int textWidth = TextWidth(text);
    // Two caps of 3, the text, the control and 2 pixels of air, the same sum as in
    // MeasureStandardMenuPrompt.
    const int width = 3 + textWidth + control + 3 + 2;
    const bool inside = Inside(mousePosition, endX - width, endX, y, y + BarHeight);
    const Color bar = inside ? Color::White() : color;
    DrawBar(spriteBatch, endX, y, width, bar);
    const Color ink = ReadableInk(bar);
    int pen = endX - 3 - (textWidth - 1);
    // The font's tallest letters begin on its line's top row: on the bar's top row, not above it.
    DrawText(spriteBatch, text, Vector2(float(pen), float(y)), ink);
    // The control's width plus a 3-pixel gap. With endX 200, text 30 and control 27 the pen goes
    // from 168 to 138, and the left cap lands at 135, which is endX minus the width of 65.
    pen -= control + 3;
    const Rectangle leftCap = _links.Atlas->HighlightRectangles()[0];
    DrawPicture(spriteBatch, PromptTextureId, leftCap, {pen - 3, y, leftCap.Width, leftCap.Height}, bar);
    // The centre is passed, hence half the control's width and 6 rows, half a key cap. Ink fills
    // the cap and the bar's colour writes the name, so the name looks cut out of the cap.
    DrawControlPrompt(spriteBatch, option, pen + control / 2, glyphRow + 6, ink, bar, true);
    return inside;
}

}  // namespace qv
