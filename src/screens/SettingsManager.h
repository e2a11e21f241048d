// The options screen: five tabs of preferences and the twelve key and button bindings, opened by the title
// screen and by the pause menu. The screen is passive: its opener calls Reset, forwards the player's menu
// inputs and closes it when InputCancel returns true; the game loop calls Update and Draw while it is open.
// Drawing also records what lies under the pointer, and a click acts on that record. Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Screens.h"
#include "audio/SoundEvent.h"
#include "platform/Game.h"
#include "platform/MathTypes.h"
#include "screens/ISlideshow.h"
#include "ui/OptionEntry.h"

namespace qv {

class BMFont;
class IInputHandler;
class InputManager;
class InterfaceAtlas;
class Localization;
class SpriteBatch;
class Texture2D;
class UIManager;
class UserPreferences;
class GamepadMapping;
class KeyboardMapping;
enum class Language : int32_t;

enum class OptionTab : int32_t { None = 0, Game, Video, Audio, Controls, Accessibility };
enum class MouseDirectionHighlight : int32_t { None = 0, Left, Right, Up, Down, Cancel, Select, Option };

// What the screen calls. Game() wires the running game; tests pass their own.
struct SettingsLinks {
    UserPreferences* Preferences = nullptr;
    InputManager* Input = nullptr;
    const UIManager* UI = nullptr;
    const Localization* Strings = nullptr;
    const InterfaceAtlas* Atlas = nullptr;
    std::function<IInputHandler*()> Device;           // null before the first press on the title
    std::function<void(SoundEvent)> Play;
    std::function<void(Language)> LoadLanguage;        // makes the string tables of a language current
    std::function<bool(Language)> HasStrings;          // the language's string tables exist; none: all do
    std::function<const BMFont*()> Font;
    std::function<const Texture2D*(int id)> CommonTexture;
    std::function<bool()> HasRunStateWithoutOption;    // the save holds a resumable run
    std::function<void()> ApplyGraphicsChanges;        // asks the game loop to resize or switch the window

    static SettingsLinks Game();
};

class SettingsManager final : public ITitleOptions, public ISettingsScreen {
public:
    static constexpr int _maxItemPerScreen = 7;
    static constexpr bool _canDisplayAllButtons = true;
    static constexpr bool CanAnalytics = false;
    static constexpr bool _canVibrate = true;
    static constexpr float _textBlinkTime = 0.1f;
    static constexpr float _bumpFrameTime = 0.05f;
    static constexpr float _highlightFrameTime = 0.05f;
    static constexpr int _textureId = 2;
    // A red light enough to read on the navy panel; the error red stays deeper, under white key names.
    static constexpr Color _notSelectedColor{213, 93, 100, 255};
    static constexpr Color _selectedColor{255, 173, 59, 255};
    static constexpr Color _highlightColor{31, 24, 51, 255};
    static constexpr Color _errorColor{201, 48, 56, 255};

    // Pictures of the menu texture (common 2) that only this screen uses.
    static constexpr Rectangle _iconRectangle{1200, 1000, 19, 19};
    static constexpr std::array<Rectangle, 2> _gaugeRectangles{{{1224, 1000, 4, 7}, {1230, 1000, 4, 7}}};
    // By prompt style (PlayStation, Xbox, Nintendo, then keyboard and mouse): [0] tab right, [1] tab left.
    static constexpr std::array<std::array<Rectangle, 2>, 4> _tabPromptRectangles{{
        {{{1240, 1000, 21, 9}, {1264, 1000, 21, 9}}},
        {{{1240, 1010, 20, 9}, {1264, 1010, 20, 9}}},
        {{{1240, 1020, 20, 9}, {1264, 1020, 20, 9}}},
        {{{1288, 1000, 17, 11}, {0, 0, 0, 0}}},
    }};

    static SettingsManager& Instance();
    explicit SettingsManager(SettingsLinks links);

    // ITitleOptions: the opener's calls.
    void Reset() override;
    void InputUp() override;
    void InputDown() override;
    void InputLeft() override;
    void InputRight() override;
    void InputTabLeft() override;
    void InputTabRight() override;
    bool InputSelect(bool fromMouseClick) override;
    bool InputCancel() override;
    void InputOption() override;

    // ISettingsScreen: the game loop's calls.
    void Update(float gameTime) override;
    void Draw(SpriteBatch& spriteBatch) override;

    void BumpLeft();
    void BumpRight();
    bool CanLeft() const;
    bool CanRight() const;
    // Rebuilds the catalogue from the adapter's display modes; none: the default adapter.
    void BuildResolutionCatalogue(const std::optional<GraphicsAdapter>& adapter = std::nullopt);
    bool IsDoubleBindedGamepad(OptionEntry key) const;
    bool IsDoubleBindedKeyboard(OptionEntry key) const;

    // Read by tests and by the drawing.
    OptionTab SelectedTab() const { return _selectedTab; }
    OptionEntry SelectedOption() const { return _selectedOption; }
    int IndexOffset() const { return _indexOffset; }
    int SelectedResolution() const { return _selectedResolution; }
    const std::vector<std::string>& ResolutionNames() const { return _compatibleResolutionName; }
    const std::vector<int32_t>& ResolutionWidths() const { return _compatibleXResolution; }
    const std::vector<int32_t>& ResolutionHeights() const { return _compatibleYResolution; }
    bool IsWaitingForRemapInput() const { return _isWaitingForRemapInput; }
    float TextBlinkTime() const { return _currentTextBlinkTime; }
    int XBump() const { return _xBump; }
    int HighlightFrame() const { return _currentHighlightFrame; }
    OptionTab MouseHighlightedTab() const { return _mouseHighlightedTab; }
    MouseDirectionHighlight MouseDirection() const { return _mouseDirectionHighlight; }

    static OptionEntry FirstEntry(OptionTab tab);

private:
    void MoveSelection(int step);
    void SelectTab(OptionTab tab, bool leftwards);
    void ChangeValue(int step);
    void ChangeResolution(int step);
    void ApplyGraphicsChanges();
    void RestoreDefaultBindings();
    void StartCapture();
    void UpdateCapture();
    void Play(SoundEvent evt) const;
    void Flash() { _currentTextBlinkTime = _textBlinkTime; }
    GamepadMapping* GamepadBinding(OptionEntry key) const;
    KeyboardMapping* KeyboardBinding(OptionEntry key) const;

    // Drawing (SettingsDraw.cpp).
    void DrawTabs(SpriteBatch& spriteBatch, const Texture2D* texture, int startX, std::optional<Point> mousePosition);
    void DrawOption(SpriteBatch& spriteBatch, const Texture2D* texture, int startX, int width, int index,
                    OptionEntry option, std::optional<Point> mousePosition);
    void DrawMapping(SpriteBatch& spriteBatch, const Texture2D* texture, int startX, int width, int index,
                     OptionEntry option, std::optional<Point> mousePosition);
    void DrawPrompts(SpriteBatch& spriteBatch, int x, int promptY, std::optional<Point> mousePosition);
    void DrawWarnings(SpriteBatch& spriteBatch, int x, int promptY, int backWidth, int resetWidth);
    void DrawRows(SpriteBatch& spriteBatch, const Texture2D* texture, int x, std::optional<Point> mousePosition);
    void DrawScrollArrows(SpriteBatch& spriteBatch, const Texture2D* texture, int x,
                          std::optional<Point> mousePosition);
    void DrawHighlightBar(SpriteBatch& spriteBatch, const Texture2D* texture, int x, int width, int y) const;
    bool TakePointer(int startX, int width, int y, OptionEntry option, std::optional<Point> mousePosition);
    std::string ValueText(OptionEntry option) const;
    std::string LabelText(OptionEntry option) const;
    const std::string& Text(int key) const;
    int TextWidth(const std::string& text) const;
    void DrawText(SpriteBatch& spriteBatch, const std::string& text, int x, int y, Color color, int wrap = 0) const;
    void DrawSprite(SpriteBatch& spriteBatch, const Texture2D* texture, Rectangle source, Rectangle destination,
                    Color color) const;

    SettingsLinks _links;
    OptionTab _selectedTab = OptionTab::Game;
    OptionEntry _selectedOption = OptionEntry::Language;
    OptionEntry _previousSelectedOption = OptionEntry::Language;
    int32_t _indexOffset = 0;
    int32_t _selectedResolution = 0;
    float _currentTextBlinkTime = 0;
    OptionTab _mouseHighlightedTab = OptionTab::None;
    OptionTab _previousMouseHighlightedTab = OptionTab::None;
    MouseDirectionHighlight _mouseDirectionHighlight = MouseDirectionHighlight::None;
    MouseDirectionHighlight _previousMouseDirectionHighlight = MouseDirectionHighlight::None;
    Point _prevMousePointer{0, 0};
    bool _isWaitingForRemapInput = false;
    int32_t _xBump = 0;
    float _currentBumpFrameTime = 0;
    float _currentHighlightFrameTime = 0;
    int32_t _currentHighlightFrame = 0;
    std::vector<int32_t> _compatibleXResolution;
    std::vector<int32_t> _compatibleYResolution;
    std::vector<std::string> _compatibleResolutionName;
};

}  // namespace qv
