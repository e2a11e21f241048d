// The in-run interface's shared widgets that every screen borrows: the menu prompts (a highlight bar holding a
// button glyph and a text), the control prompts (the glyph of a rebindable action), the run clock and the
// bonus lines. Widgets keep no state between calls: device, prompt style and bindings are read at each call,
// so a change shows at the next frame. Game thread only, while drawing.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/MathTypes.h"
#include "state/RunState.h"
#include "ui/ActionPromptType.h"
#include "ui/OptionEntry.h"

namespace qv {

class BMFont;
class GameStates;
class IInputHandler;
class InputManager;
class InterfaceAtlas;
class SpriteBatch;
class Texture2D;
class UserPreferences;

struct MenuPromptProperty {
    int32_t Width = 0;            // pixels the drawn prompt takes, leftwards from its right end
    bool IsMouseSelected = false;  // the pointer lies inside the prompt this frame
};

// What the widgets read. Game() wires the running game's singletons; tests pass their own.
struct UILinks {
    std::function<const BMFont*()> Font;                  // null before the fonts are loaded
    std::function<const Texture2D*(int id)> CommonTexture;  // null when not loaded: the picture is skipped
    std::function<const IInputHandler*()> Device;         // null before the first press on the title
    const InterfaceAtlas* Atlas = nullptr;
    const InputManager* Input = nullptr;
    const UserPreferences* Preferences = nullptr;
    const GameStates* State = nullptr;

    static UILinks Game();
};

class UIManager {
public:
    static constexpr Color _mapPromptColor{201, 48, 56, 255};
    static constexpr int PromptTextureId = 2;  // glyphs, key caps and the highlight bar
    static constexpr int BonusTextureId = 0;
    static constexpr int HubTileset = 1;
    // The bonus icons by kind: sword, drone, smash, ammunition, reload, special slashes, special cool-down.
    static constexpr std::array<Rectangle, 7> _bonusIcons{{
        {1488, 1600, 9, 9}, {1498, 1600, 9, 9}, {1508, 1600, 9, 9}, {1518, 1600, 9, 9},
        {1528, 1600, 9, 9}, {1538, 1600, 9, 9}, {1548, 1600, 9, 9},
    }};

    static UIManager& Instance();
    explicit UIManager(UILinks links);

    // ---- Menu and control prompts ----
    int MeasureStandardMenuPrompt(ActionPromptType prompt, std::string_view text) const;
    MenuPromptProperty DrawStandardMenuPrompt(SpriteBatch& spriteBatch, int endX, int y, ActionPromptType prompt,
                                              std::string_view text,
                                              std::optional<Point> mousePosition = std::nullopt) const;
    bool DrawMenuPrompt(SpriteBatch& spriteBatch, int endX, int y, OptionEntry option, std::string_view text,
                        Color color, std::optional<Point> mousePosition = std::nullopt) const;
    void DrawControlPrompt(SpriteBatch& spriteBatch, OptionEntry option, int x, int y, Color backgroundColor,
                           Color textColor, bool isMenuPrompt) const;
    int MeasureControlPrompt(OptionEntry option, bool withShadow) const;

    // ---- Clock and bonus widgets ----
    void DrawTimer(SpriteBatch& spriteBatch, bool paused) const;
    static void DrawTime(const BMFont& font, SpriteBatch& spriteBatch, const ClockState& state, Vector2 position,
                         Color color);
    static void DrawTimeHours(const BMFont& font, SpriteBatch& spriteBatch, const ClockState& state,
                              Vector2 position, Color color);
    void DrawAllBonus(SpriteBatch& spriteBatch, int x, int y) const;
    void DrawBonus(SpriteBatch& spriteBatch, int x, int y, int bonus, int bonusType, bool skipIcon) const;
    int MeasureBonus(int bonus, int bonusType, bool skipIcon) const;

    // Where the timer stands: centred on the canvas whatever the digits, one text line lower while paused.
    static Vector2 TimerPosition(const BMFont& font, bool paused, bool hdFont);

private:
    struct Glyph {
        std::optional<Rectangle> Source;  // none: the text alone
        int Row = 0;                      // top of the glyph
    };
    Glyph StandardGlyph(ActionPromptType prompt, int y, bool forDrawing) const;
    bool IsKeyboardDevice() const;
    bool IsPadDevice() const;
    int TextWidth(std::string_view text) const;
    void DrawText(SpriteBatch& spriteBatch, std::string_view text, Vector2 position, Color color) const;
    void DrawPicture(SpriteBatch& spriteBatch, int textureId, Rectangle source, Rectangle destination,
                     Color color) const;
    void DrawBar(SpriteBatch& spriteBatch, int endX, int y, int width, Color bar) const;

    UILinks _links;
};

}  // namespace qv
