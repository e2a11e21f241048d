// The end-of-run statistics screen: after a run ends (by death, or by leaving its last world) the run's
// statistics in three panels the player pages through, who dealt the last hit with its picture, name and a
// scrollable description, the blessings held in the order they were taken, and a continue prompt that leaves
// for the hub (or the title after an ending). The game loop prepares it, loads it on a loading task, then
// steps and draws it; Draw also records what the pointer is over for the next click.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "app/Screens.h"
#include "input/InputReceivers.h"
#include "platform/MathTypes.h"
#include "screens/GameoverKiller.h"

namespace qv {

class BMFont;
class GameoverServices;
class GameStates;

enum class GameoverInputType : int32_t { None = 0, Left, Right, Up, Down, Continue };

class GameoverManager final : public IGameoverScreen, public IGameoverInputReceiver {
public:
    static constexpr int TextureId = 2;      // the screen's own pieces
    static constexpr int StarsTextureId = 3;  // the post-game stars
    static constexpr int _targetWidth = 168;  // the central column: description wrap and header decorations
    static constexpr int _descLines = 2;
    static constexpr int PanelCount = 3;
    static constexpr Color TitleColor{255, 173, 59, 255};
    static constexpr Color StatColor{201, 48, 56, 255};

    // Texture content: where the screen's own pieces lie (common 2, the stars common 3).
    // One banner per language, four to a column: columns 320 pixels apart, rows 18.
    static constexpr Point ContinueOrigin{920, 1950};
    static constexpr std::array<Point, 12> ContinueSizes{{{113, 11}, {150, 11}, {140, 11}, {160, 11}, {150, 11},
                                                          {170, 13}, {150, 11}, {120, 17}, {140, 17}, {130, 15},
                                                          {312, 11}, {125, 17}}};
    static constexpr Rectangle Continue(int language) {
        const Point size = ContinueSizes[size_t(language)];
        return {ContinueOrigin.X + 320 * (language / 4), ContinueOrigin.Y + 18 * (language % 4), size.X, size.Y};
    }
    // [kind][0] the piece next to the text, [kind][1] the outer end
    static constexpr std::array<std::array<Rectangle, 2>, 3> _leftDeco{{
        {{{1880, 1950, 15, 3}, {1896, 1950, 15, 3}}},
        {{{1880, 1954, 15, 3}, {1896, 1954, 15, 3}}},
        {{{1880, 1958, 15, 3}, {1896, 1958, 15, 3}}},
    }};
    static constexpr std::array<std::array<Rectangle, 2>, 3> _rightDeco{{
        {{{1912, 1950, 15, 3}, {1928, 1950, 15, 3}}},
        {{{1912, 1954, 15, 3}, {1928, 1954, 15, 3}}},
        {{{1912, 1958, 15, 3}, {1928, 1958, 15, 3}}},
    }};
    // [0] left, [1] right; [side][0] normal, [side][1] highlighted
    static constexpr std::array<std::array<Rectangle, 2>, 2> _arrows{{
        {{{1880, 1966, 6, 11}, {1888, 1966, 6, 11}}},
        {{{1896, 1966, 6, 11}, {1904, 1966, 6, 11}}},
    }};
    // up cap, track, down cap
    static constexpr std::array<Rectangle, 3> _descScrolling{{{1912, 1966, 7, 6}, {1920, 1966, 7, 15}, {1928, 1966, 7, 6}}};
    static constexpr std::array<Rectangle, 2> _starRectangles{{{1807, 121, 7, 6}, {1799, 121, 7, 6}}};

    static GameoverManager& Instance();  // over the game's services
    explicit GameoverManager(GameoverServices& services);

    // IGameoverScreen
    void PrepareLoading() override;
    void LoadAndInit() override;  // loading task: textures, a fresh screen and the killer
    void Update(float gameTime, bool isGameActive) override;
    void Draw(SpriteBatch& spriteBatch) override;

    // IGameoverInputReceiver: called by the player's device from within Update.
    void InputLeft() override;
    void InputRight() override;
    void InputUp() override;
    void InputDown() override;
    void InputSelect(bool fromMouseClick) override;

    // The killer's localized name and description; both empty without a killer.
    void GetJudgedByText(std::string& name, std::string& description) const;
    void DrawDeco(SpriteBatch& spriteBatch, int textWidth, int decoType, int targetWidth, int currentY) const;

    bool IsLoaded() const { return !_loading.load(std::memory_order_acquire); }
    const GameoverKiller& Killer() const { return _killer; }
    int CurrentPanel() const { return _currentPanel; }
    int CurrentDescScrolling() const { return _currentDescScrolling; }
    int MaxDescScrolling() const { return _maxDescScrolling; }
    int CurrentTrapFrame() const { return _currentTrapFrame; }
    GameoverInputType SelectedInput() const { return _selectedInput; }

    // Where each held blessing stands in the row, by bit: its stored place in the order of taking (−1: not
    // held). The altar never offers a blessing already held, so the places of a run run 0..n−1.
    static std::array<int, 64> BlessingPlaces(uint64_t upgrades, const int32_t* order, int orderCount);

private:
    void UpdateDescriptionLimit();
    void UpdateTrap(float gameTime);
    // Line height in canvas pixels, and the description's height within `width`; false without a font.
    bool MeasureDescription(const std::string& description, int width, int& lineHeight, float& height) const;

    void DrawPostGameScore(SpriteBatch& spriteBatch, const GameStates& state, const BMFont& font) const;
    void DrawTitle(SpriteBatch& spriteBatch, const GameStates& state, const BMFont& font) const;
    void DrawPanel(SpriteBatch& spriteBatch, const GameStates& state, const BMFont& font);
    void DrawRunPanel(SpriteBatch& spriteBatch, const GameStates& state, const BMFont& font) const;
    void DrawBonusPanel(SpriteBatch& spriteBatch, const GameStates& state, const BMFont& font);
    void DrawRowLabel(SpriteBatch& spriteBatch, const BMFont& font, int row, int icon, GameplayString label,
                      int labelShift, int valueStart, int leaderGap) const;
    void DrawKiller(SpriteBatch& spriteBatch, const GameStates& state, const BMFont& font) const;
    void DrawDescription(SpriteBatch& spriteBatch, const BMFont& font, std::optional<Point> pointer);
    void DrawBlessings(SpriteBatch& spriteBatch, const GameStates& state, const BMFont& font) const;
    void DrawContinue(SpriteBatch& spriteBatch, std::optional<Point> pointer);
    void DrawArrows(SpriteBatch& spriteBatch, std::optional<Point> pointer);
    // The stat colour as text on the screen's navy: lines and caps keep the red, words and numbers need a
    // lighter one to read.
    Color StatInk() const;

    GameoverServices& _services;
    Color _titleColor = TitleColor;
    Color _statColor = StatColor;
    GameoverKiller _killer;
    int _currentDescScrolling = 0;
    int _maxDescScrolling = 0;
    int _currentTrapFrame = 0;
    float _currentTrapFrameTime = 0;
    int _currentPanel = 0;
    GameoverInputType _selectedInput = GameoverInputType::None;
    GameoverInputType _prevSelectedInput = GameoverInputType::None;
    // Raised before the loading task starts and lowered once it has written the screen: the game thread
    // neither steps nor draws a screen that is still being written.
    std::atomic<bool> _loading{false};
};

}  // namespace qv
