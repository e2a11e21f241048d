// The in-run interface: the HUD over the play field (health, money and skill points with their cash-in, the
// combo meter, the weapon column, the special gauge), the upgrade choice and message pop-ups, and the shared
// widgets that every screen borrows: the menu prompts (a highlight bar holding a button glyph and a text), the
// control prompts (the glyph of a rebindable action), the run clock and the bonus lines. Widgets keep no state
// between calls: device, prompt style and bindings are read at each call, so a change shows at the next frame.
// The HUD and the pop-ups keep their timers here; they are not saved. Game thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "app/Screens.h"
#include "audio/SoundEvent.h"
#include "gfx/StringKeys.h"
#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"
#include "state/ProgressTypes.h"
#include "state/RunState.h"
#include "state/UpgradeTypes.h"
#include "ui/ActionPromptType.h"
#include "ui/OptionEntry.h"
#include "ui/SkillTreeAtlas.h"
#include "ui/UIWorld.h"

namespace qv {

class BMFont;
class ComboManager;
class GameStates;
class HubTerminalSources;
class ScreenShaker;
class IInputHandler;
class InputManager;
class InterfaceAtlas;
class Randomizer;
class Room;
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
    GameStates* State = nullptr;  // the cash-in moves the run's money
    // The HUD's and the pop-ups' neighbours; null or unset: nothing is shaken, counted or played.
    ScreenShaker* Shaker = nullptr;
    const ComboManager* Combo = nullptr;
    IUIWorld* World = nullptr;  // null: no level
    Randomizer* Random = nullptr;  // null: the game's one source
    std::function<void(SoundEvent)> Play;
    std::function<void(int id)> LoadCommonTexture;  // loads a common texture unless it is loaded
    HubTerminalSources* Terminal = nullptr;  // null: no logs, no hidden achievements, no portraits

    static UILinks Game();
};

// The messages of the message pop-up, in the order of their texts.
enum class MessageUIType : int32_t {
    ChallengeRoom = 0, EndMessage, EndMessageChoiceA, EndMessageChoiceB, End2Message, End2MessageBis,
    End2MessageChoiceA, End2MessageChoiceB, StellaCoded, Stella1, Stella2, Stella3, Stella4, Stella5, SinkMessage,
    SinkMessageChoiceA, SinkMessageChoiceB, Count
};

// The hub terminal's pages: the option list, then the four pages it opens.
enum class LogsUIState : int32_t { None = 0, ExpeditionLogs, Bestiary, Achievements, Stats };

// Where one bestiary entry stands on the terminal's bestiary pages: its size class, its place in the class, and
// the class's grid, pages, frame, knowledge states and heading.
struct BestiaryPageEntry {
    EnemySize EnemyType = EnemySize::Small;
    int EnemyId = 0;     // within its class
    int EnemyOrder = 0;  // the class's order table at EnemyId
    int Cols = 0, Rows = 0;
    int Count = 0;  // entries of the class
    int Page = 0, Pages = 0;
    Rectangle Frame;
    std::vector<BestiaryState> Bestiary;
    std::string Header;
    int TypeOffset = 0;  // flat index of the class's first entry
};

// The map's cell images on the interface texture: a row of 7-pixel cells for the mini map, one of 9-pixel
// cells for the full map, each cell one pixel apart, the drops marker last.
namespace map_art {
constexpr Point Origin{1200, 300};
constexpr int RoomKinds = 11, CellImages = 2 + 2 * RoomKinds;
using CellTable = std::array<Rectangle, CellImages>;
constexpr CellTable Cells(int row, int side, Point marker) {
    CellTable cells{};
    for (int i = 0; i < CellImages; ++i) cells[size_t(i)] = {Origin.X + (side + 1) * i, Origin.Y + row, side, side};
    cells[CellImages - 1].Width = marker.X;
    cells[CellImages - 1].Height = marker.Y;
    return cells;
}
constexpr Rectangle At(int x, int y, int width, int height) { return {Origin.X + x, Origin.Y + y, width, height}; }
}  // namespace map_art

class UIManager {
public:
    // One breaking chunk of the health bar; Frame -1 is an idle slot.
    struct HPLossAnimation {
        int X = 0;            // canvas x where the chunk is drawn
        int SourceX = 0;      // left edge inside the 47-pixel bar
        int SourceWidth = 0;  // in bar pixels
        int Frame = -1;
        float FrameTime = 0;
    };

    // ---- Layout of the HUD (common texture 0 unless said) ----
    static constexpr Rectangle _1x1Pixel{1957, 100, 1, 1};
    static constexpr int _lifeBarX = 9, _lifeBarY = 8, _lifeBarWidth = 47;
    static constexpr float _hpLossFrameTime = 0.08f, _hpLossDelayTime = 1.0f;
    static constexpr float _lowLifeThreshold = 3.0f, _midLifeThreshold = 6.0f;
    static constexpr int _lowLifeWarningThreshold = 4;
    static constexpr float _lowLifeWarningRatioThreslhold = 0.4f;
    static constexpr float _lowLifeWarningMaxTime = 2.0f, _lowLifeWarningMinTime = 0.6f;
    static constexpr float _lifeWarningFrameTime = 0.08f;
    static constexpr int _weaponX = 12, _weaponY = 108, MaxAmmo = 26;
    static constexpr float _ammoStateTime = 0.05f, _ammoReloadTime = 0.3f, _reloadThresholdBlinkTime = 0.2f;
    static constexpr float _barStateTime = 0.08f, _barTransferTime = 0.24f, _furyGainFrameTime = 0.08f;
    static constexpr int _weaponModMaxFrame = 3;
    static constexpr float _weaponModBumpTime = 0.1f, _weaponModRotationTime = 1.0f;
    static constexpr int _moneyX = 12, _moneyY = 233, MoneyPrintableDigits = 5;
    static constexpr float _moneyStateTime = 0.08f, _waitBeforeCashInTime = 0.5f, _cashInTime = 0.5f;
    static constexpr float _cashInRollTime = 0.5f, _cashInFrameTime = 0.08f, _moneyRollingTime = 0.08f;
    static constexpr float _specialFrameTime = 0.05f;
    static constexpr int _mapX = 413, _mapY = 14;
    static constexpr float _mapBlinkTime = 0.5f, _mapTeleportFrameTime = 0.05f, _mapSelectFrameTime = 0.05f;
    static constexpr int _mapCursorFrames = 5, _mapTeleportFrames = 3;
    static constexpr float _bossLostLifeSpeedTime = 0.3f, _bossLostLifeTime = 0.8f;
    // ---- Boss bar (common texture 3): the spelled name's letters, then the life bar over the play field ----
    static constexpr int _bossMaxAppearFrame = 8, _bossMaxAfterBlinkFrame = 13, BossLetterFrames = 16;
    static constexpr float _bossUIFrameTime = 0.05f, _bossAfterBlinkTime = 1.0f, _bossAfterFadeTime = 0.1f;
    static constexpr float _bossLifeBarAppearTime = 0.4f, _bossLostLifeBlinkTime = 0.1f;
    static constexpr int BossUITextureId = 3, PlayFieldWidth = 336, BossLetterAdvance = 20;
    static constexpr Rectangle _bossLifeBar{385, 10, 217, 6};
    // Letter 0 (A) to 25 (Z), frames 0-7 appear, 8-12 blink, 13-15 fade.
    // The letters sit beside the skill tree's pictures on their sheet, clear of the panels' older art.
    static constexpr int BossLettersX = 1536, BossLettersY = 2048;
    static constexpr Rectangle BossBigNameFont(int letter, int frame) {
        return {BossLettersX + 24 * frame, BossLettersY + 40 * letter, 24, 40};
    }
    static constexpr Color _lifeBarColor{201, 48, 56, 255}, _lifeBarBgColor{70, 39, 92, 255};
    static constexpr Color _bossNameColor{255, 173, 59, 255};
    static constexpr int MaxMoney = 99999;

    static constexpr std::array<Color, 4> _lifeBarColors{{{255, 173, 59}, {222, 106, 56}, {201, 46, 56}, {133, 45, 102}}};
    static constexpr std::array<Rectangle, 3> _lifeBarOverlay{{{1634, 691, 51, 11}, {1762, 691, 51, 11}, {1698, 691, 51, 11}}};
    static constexpr std::array<std::array<Rectangle, 4>, 2> _lifeBarHeart{{
        {{{1760, 656, 16, 16}, {1776, 656, 16, 16}, {1792, 656, 16, 16}, {1808, 656, 16, 16}}},
        {{{1760, 672, 16, 16}, {1776, 672, 16, 16}, {1792, 672, 16, 16}, {1808, 672, 16, 16}}},
    }};
    static constexpr std::array<Rectangle, 11> _lifeBarFont{{
        {1778, 166, 7, 9}, {1786, 166, 7, 9}, {1794, 166, 7, 9}, {1802, 166, 7, 9}, {1810, 166, 7, 9}, {1818, 166, 7, 9},
        {1826, 166, 7, 9}, {1834, 166, 7, 9}, {1842, 166, 7, 9}, {1850, 166, 7, 9}, {1858, 166, 8, 9},
    }};
    static constexpr std::array<Rectangle, 11> _lifeBarFontShadow{{
        {1778, 193, 7, 9}, {1786, 193, 7, 9}, {1794, 193, 7, 9}, {1802, 193, 7, 9}, {1810, 193, 7, 9}, {1818, 193, 7, 9},
        {1826, 193, 7, 9}, {1834, 193, 7, 9}, {1842, 193, 7, 9}, {1850, 193, 7, 9}, {1858, 193, 8, 9},
    }};
    static constexpr std::array<Rectangle, 2> _shieldIcons{{{1778, 144, 22, 8}, {1801, 144, 6, 6}}};
    // Per frame: the chunk's fill and its white edge.
    static constexpr std::array<std::array<Rectangle, 2>, 4> _hpLossAnimation{{
        {{{1645, 706, 48, 10}, {1645, 723, 48, 10}}}, {{{1694, 706, 48, 10}, {1694, 723, 48, 10}}},
        {{{1743, 706, 48, 10}, {1743, 723, 48, 10}}}, {{{1792, 706, 48, 10}, {1792, 723, 48, 10}}},
    }};
    static constexpr std::array<int, 14> _ammoHeight{59, 42, 32, 28, 24, 21, 19, 18, 17, 16, 15, 14, 13, 12};
    static constexpr std::array<int, 14> _ammoRowTop{1152, 1214, 1259, 1294, 1325, 1352, 1376,
                                                      1398, 1419, 1439, 1458, 1476, 1493, 1509};
    static constexpr int AmmoFrames = 9, AmmoSlotWidth = 14;
    static constexpr Rectangle AmmoSlot(int row, int frame) {
        return {1922 + AmmoSlotWidth * frame, _ammoRowTop[size_t(row)], AmmoSlotWidth, _ammoHeight[size_t(row)]};
    }
    static constexpr std::array<Rectangle, 2> _weaponIconBackground{{{1606, 737, 37, 37}, {1612, 775, 25, 25}}};
    // The reload gauge's pieces: set 0 is 4 pixels wide (entries 0..2 colours, 3 the empty frame), set 1 is 6
    // pixels wide (entries 0..2); each piece is a bottom cap, a one-pixel body that stretches, and a top cap.
    enum class FuryPart { Bottom = 0, Middle, Top };
    static constexpr Rectangle Fury(int set, int entry, FuryPart part) {
        if (set == 0) {
            constexpr int ys[3] = {170, 168, 164}, hs[3] = {4, 1, 4};
            return {1901 + 5 * entry, ys[int(part)], 4, hs[int(part)]};
        }
        constexpr int ys[3] = {157, 155, 149}, hs[3] = {6, 1, 6};
        return {1901 + 7 * entry, ys[int(part)], 6, hs[int(part)]};
    }
    static constexpr std::array<Rectangle, 2> _furyBump{{{1895, 157, 3, 3}, {1895, 151, 5, 5}}};
    static constexpr std::array<Rectangle, 5> _furyCover{
        {{1921, 163, 4, 3}, {1921, 167, 6, 5}, {1890, 151, 4, 3}, {1890, 155, 4, 3}, {1890, 159, 4, 3}}};
    static constexpr std::array<Color, 3> _reloadThresholdColor{{{222, 106, 56}, {255, 173, 59}, {255, 255, 255}}};
    // Per row (0 white, 1 grey, 2 pending shift, 3..5 blink), 12 glyphs: digits, plus, minus. The plus is a
    // column wider than a digit, which ends where the minus begins.
    static constexpr Rectangle BonusMoneyGlyph(int row, int k) {
        return {1645 + 5 * k, 737 + 8 * row, k == 10 ? 5 : 4, 7};
    }
    static constexpr int BonusMoneyRows = 3;
    // 6 rows of 12: digits, the point, the multiplication sign.
    static constexpr Rectangle MultiplicatorGlyph(int row, int k) {
        const int y = 736 + 18 * row;
        return k < 10 ? Rectangle{1713 + 11 * k, y, 10, 17} : k == 10 ? Rectangle{1823, y, 4, 17} : Rectangle{1828, y, 7, 17};
    }
    static constexpr int MultiplicatorRows = 6;
    static constexpr std::array<std::array<Rectangle, 5>, 2> _cashInAnimation{{
        {{{1651, 788, 5, 8}, {1657, 788, 5, 8}, {1663, 788, 5, 8}, {1669, 788, 5, 8}, {1675, 788, 5, 8}}},
        {{{1681, 788, 5, 8}, {1687, 788, 5, 8}, {1693, 788, 5, 8}, {1699, 788, 5, 8}, {1705, 788, 5, 8}}},
    }};
    static constexpr std::array<Color, 6> _comboBarColors{
        {{44, 232, 245}, {255, 255, 255}, {204, 65, 142}, {255, 173, 59}, {35, 54, 99}, {201, 48, 56}}};
    static constexpr Rectangle _doubleComboRectangle{1681, 797, 5, 4};
    static constexpr Rectangle _mouseRectangle{1704, 168, 17, 17};
    static constexpr Point _mouseCenter{8, 8};
    static constexpr Color _miniMapDoorColor{255, 173, 59, 255};
    static constexpr Color _mapFrameColor{255, 173, 59, 255};
    static constexpr Color _cursedBackgroundColor{35, 109, 122, 255};
    static constexpr Color _cursedTextColor{81, 196, 63, 255};
    static constexpr Color _upgradeTextColor{255, 173, 59, 255};
    static constexpr Rectangle SparkleRectangle(int f) { return {1634 + 26 * (f - 1), 665, 25, 25}; }
    static constexpr int UpgradeGaugeTexture = 3, UpgradeIconTexture = 3, WeaponIconTexture = 3;
    static constexpr int TutorialTileset = 4;

    // ---- Upgrade pop-up (icons, arrows and aura on common texture 3) ----
    static constexpr float _upgradeUIFadeInTime = 0.24f, _upgradeUISpreadTime = 0.24f;
    static constexpr float _selectedUpgradeFrameTime = 0.05f, _upgradeOrbitSpeed = 3.1415927f;
    static constexpr int _upgradeDescriptionWidth = 275;
    static constexpr float _cursedUpgradeAnimationFrameTime = 0.05f;
    static constexpr int UpgradeBits = 45, UpgradeIconSize = 48, UpgradePitch = 50, UpgradeRowY = 135;
    static constexpr int CursedUpgradeFrames = 14;
    static constexpr int CursedUpgradeBit = 34;  // from this bit on an offer is cursed
    // Frame f (0 at rest, 1 arriving or just selected, 2 selected) of an upgrade bit's icon.
    static constexpr Rectangle UpgradeRectangle(int bit, int f) {
        return bit < CursedUpgradeBit ? Rectangle{1904 + 48 * f, 48 * bit, 48, 48}
                                      : Rectangle{416 + 48 * f, 1056 + 48 * (bit - CursedUpgradeBit), 48, 48};
    }
    static constexpr std::array<Rectangle, 2> _upgradeArrows{{{461, 17, 4, 7}, {466, 17, 4, 7}}};
    static constexpr Rectangle CursedUpgradeAnimationRectangle(int k) { return {48 * k, 1808, 48, 64}; }

    // ---- Message pop-up ----
    static constexpr float _messageUIBackgroundFadeInTime = 0.24f, _messageUITextFadeInTime = 0.24f;
    static constexpr float _messageUIFadeOutTime = 0.1f, _interMessageUIFadeOutTime = 0.5f;
    static constexpr float _interMessageUIFadeInTime = 0.5f;
    static constexpr std::array<Rectangle, 3> _stelaCodedRectangles{{{0, 1554, 8, 253}, {8, 1554, 8, 253}, {16, 1554, 8, 253}}};
    static constexpr std::array<float, 3> _stelaCodedSpeed{32, 28, 24};
    static constexpr int StelaCodedHeight = 253;

    static constexpr Color _mapPromptColor{201, 48, 56, 255};
    static constexpr Color _highlightColor{31, 24, 51, 255};  // the selected row's text on its bar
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
    // Top of a key's name on a key cap whose plate starts at capTop: the font's line centred in the plate, so
    // that neither font's glyphs reach past it.
    static int KeyCapNameTop(const BMFont* font, std::string_view name, int capTop);

    // ---- Clock and bonus widgets ----
    void DrawTimer(SpriteBatch& spriteBatch, bool paused) const;
    static void DrawTime(const BMFont& font, SpriteBatch& spriteBatch, const ClockState& state, Vector2 position,
                         Color color);
    static void DrawTimeHours(const BMFont& font, SpriteBatch& spriteBatch, const ClockState& state,
                              Vector2 position, Color color);
    // On the navy backdrop, or on `under`: the lightest colour the lines stand on.
    void DrawAllBonus(SpriteBatch& spriteBatch, int x, int y) const;
    void DrawAllBonus(SpriteBatch& spriteBatch, int x, int y, Color under) const;
    void DrawBonus(SpriteBatch& spriteBatch, int x, int y, int bonus, int bonusType, bool skipIcon) const;
    void DrawBonus(SpriteBatch& spriteBatch, int x, int y, int bonus, int bonusType, bool skipIcon, Color under) const;
    int MeasureBonus(int bonus, int bonusType, bool skipIcon) const;

    // Where the timer stands: centred on the canvas whatever the digits, one text line lower while paused.
    static Vector2 TimerPosition(const BMFont& font, bool paused, bool hdFont);

    // ---- HUD state: the world and the player change it, the step advances it ----
    void UpdateIngameUI(float gameTime);  // the step's time before the hit-stop: the HUD runs through it
    void SetHP(int currentHP, int maxHP);  // the bar takes the HP as it is, without a loss animation
    void SetWeapon(bool reload, int ammoCapacity, int reloadCount, float furyToReload);
    void GainFury(float fury, bool hitThreshold);
    void BumpWeaponMod(int mod);  // slots 0 to 2; anything else is ignored
    void InitModChoice(bool isNewSlot);
    void StopModChoice() { _currentWeaponModRotation = -1; }
    int CurrentModChoice() const { return _currentWeaponModRotation; }
    // Arms the cash-in: the pending money and skill points are multiplied by the combo, then added to the totals.
    void ApplyPendingCombo(bool ignoreCombo);
    void BlinkMoney();  // flashes the money counter unless a cash-in runs
    void CashIn();      // the transfer itself; the money state machine calls it
    void InitBossLife() { _currentBossLostLife = 0, _currentBossLostLifeTime = 0; }
    void AddBossLostLife(float life);  // a share of the boss's full life just lost; shakes the bar
    float BossLostLife() const { return _currentBossLostLife; }
    float BossLostLifeTime() const { return _currentBossLostLifeTime; }
    int MoneyState() const { return _currentMoneyState; }
    const std::array<HPLossAnimation, 2>& HPLossAnimations() const { return _hpLossAnimations; }
    int LifeWarningFrame() const { return _currentLifeWarningFrame; }
    float LifeWarningTime() const { return _currentLifeWarningTime; }
    int AmmoCapacity() const { return _ammoCapacity; }

    // ---- HUD drawing, on the gameplay canvas in a batch the caller has begun ----
    void DrawIngameUI(SpriteBatch& spriteBatch);
    void DrawHubUI(SpriteBatch& spriteBatch);
    void DrawHealthBar(SpriteBatch& spriteBatch, const Texture2D& texture, int x, int y, int currentHP, int maxHP);
    void DrawSpecialBar(SpriteBatch& spriteBatch, const Texture2D& texture, int remainingSlash);
    void DrawMoney(SpriteBatch& spriteBatch, const Texture2D& texture, int x, int y, int moneyType, int state,
                   bool forSkillTree);
    void DrawCombo(SpriteBatch& spriteBatch, const Texture2D& texture, int x, int y, int high, int low,
                   float progress, int state) const;
    void DrawComboBar(SpriteBatch& spriteBatch, const Texture2D& texture, int x, int y, int state) const;
    void DrawAmmoBar(SpriteBatch& spriteBatch, const Texture2D& texture, int y, int ammo);
    void DrawReloadBar(SpriteBatch& spriteBatch, const Texture2D& texture, int barY, int size, float amount,
                       float threshold, int reloadCount, int state, float gainAmount, float transfer) const;
    // The boss's spelled name, then its full name over the life bar; `bossTime` (seconds since the boss's
    // presentation began, negative before) drives it all. `bossId` -1: no names. `bossLife` 0 to 1.
    void DrawBossUI(SpriteBatch& spriteBatch, Vector2 scenePosition, float bossTime, int bossId, bool altPhase,
                    float bossLife, bool superAttacking) const;
    // Into the settings layer's text target, outside any sprite pass: a pass of its own.
    void DrawMouseCursor(SpriteBatch& spriteBatch, ScreenType currentScene) const;

    // ---- Core: the bestiary's grid and the full map's pointer ----
    static constexpr int _bestiarySmallCols = 8, _bestiarySmallRows = 3, _bestiaryMediumCols = 5, _bestiaryMediumRows = 2;
    static constexpr int _bestiaryLargeCols = 4, _bestiaryLargeRows = 1, _bestiaryBossCols = 5, _bestiaryBossRows = 2;
    static constexpr Rectangle _mapBackground{1840, 1536, 203, 209};
    static constexpr int _mapWidth = 17;
    // The entry of a flat bestiary index: small enemies, then medium, large, bosses. The class sizes are those of
    // the game state's bestiary lists, which follow the catalogs once they are loaded.
    BestiaryPageEntry MakeBestiaryPageEntry(int entryId) const;
    // The skill tree's tutorial animations by skill slot: the common texture each is drawn from, -1 for none.
    static constexpr std::array<int, 30> _skillTutorialTextureId{
        -1, -1, 4, -1, -1, -1, -1, 4, -1, 4, -1, 5, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, 5, -1, 4};
    // Loads the textures of the skill tutorial animations; the room loader calls it for a hub room.
    void LoadSkillTutorial() const;
    // The full-map cell of a visited room under a pointer that moved since the last look; none when the pointer
    // stands still, is absent or lies on no other visited room. Cell (0, 0) is a cell like any other.
    std::optional<Point> UpdateMapSelection(const Grid<MapRoomState>& map);

    // ---- Full map and mini map (MapPanel.cpp; common texture 0) ----
    // A cell image table: 0 the player's room blinking, 1 + 2k a visited and 2 + 2k a visible room of kind k,
    // the last one the marker of a visited room that still holds something to take.
    static constexpr int MapRoomKinds = map_art::RoomKinds, MapCellImages = map_art::CellImages;
    using MapCellTable = map_art::CellTable;
    static constexpr Point MapArtOrigin = map_art::Origin;  // where the map's pieces lie on the texture
    static constexpr MapCellTable _miniMapRoomState = map_art::Cells(0, 7, {3, 6});
    static constexpr MapCellTable _mapRoomState = map_art::Cells(8, 9, {4, 7});
    // Below the cells: the cursor's frames, the mini map's edge arrows, the full map's frame arrows; then the
    // teleport beam's frames and the mini map's frame.
    static constexpr std::array<Rectangle, 5> _mapCursor{
        {map_art::At(0, 18, 15, 15), map_art::At(16, 18, 15, 15), map_art::At(32, 18, 15, 15),
         map_art::At(48, 18, 15, 15), map_art::At(64, 18, 15, 15)}};
    // Right, left, top, bottom.
    static constexpr std::array<Rectangle, 4> _miniMapArrow{
        {map_art::At(82, 18, 5, 9), map_art::At(88, 18, 5, 9), map_art::At(94, 18, 9, 5), map_art::At(94, 24, 9, 5)}};
    // [0] the horizontal arrow (pointing right), [1] the vertical one (pointing down); three frames each.
    static constexpr std::array<std::array<Rectangle, 3>, 2> _mapArrow{{
        {{map_art::At(104, 18, 8, 9), map_art::At(113, 18, 8, 9), map_art::At(122, 18, 8, 9)}},
        {{map_art::At(131, 18, 9, 8), map_art::At(141, 18, 9, 8), map_art::At(151, 18, 9, 8)}},
    }};
    static constexpr std::array<Rectangle, 3> _mapTeleport{
        {map_art::At(0, 34, 32, 144), map_art::At(33, 34, 32, 144), map_art::At(66, 34, 32, 144)}};
    static constexpr Rectangle _miniMapBackground = map_art::At(100, 34, 57, 57);
    static constexpr int _mapDoorSize = 2;  // pixels of a door link
    static constexpr int MapPitch = 11;     // the full map's cell and its gap
    static constexpr int ShopRoomIdOfLastWorld = 29, LastWorldTileset = 7;

    // Moves the full map's cursor; an opening shows the cursor arriving, a move shows it leave the old cell.
    void SetMapSelection(int x, int y, bool fromAppear);
    void StartTeleport() { _currentMapTeleportFrame = 0, _currentMapTeleportFrameTime = 0; }
    bool CanTeleport() const { return _currentMapTeleportFrame < 0; }  // no teleport beam runs
    bool IsMapBackHighlighted() const { return _isMapBackHighlighted; }
    Point MapSelection() const { return {_mapSelectX, _mapSelectY}; }
    int MapSelectFrame() const { return _currentMapSelectFrame; }
    int MapTeleportFrame() const { return _currentMapTeleportFrame; }
    bool MapBlink() const { return _mapBlink; }
    // The kind of a room on the maps (its type, but the last world's room 29 is a shop), and the name the full
    // map gives it.
    static int MapRoomKind(const Room& room, int tileset);
    static std::optional<GameplayString> MapRoomNameKey(const Room& room, int tileset);  // none: not a string
    static std::string MapRoomName(const Room& room, int tileset);
    // Top-left of the full map's cell (0, 0) for a grid of that size: the grid is centred in a 17-cell area.
    static Point FullMapOrigin(int columns, int rows);
    // The maps draw nothing for a missing texture; the grids are the level's, [x, y].
    void DrawMiniMap(SpriteBatch& spriteBatch, const Grid<MapRoomState>& map,
                     const Grid<std::unique_ptr<Room>>& level, int roomX, int roomY);
    void DrawFullMap(SpriteBatch& spriteBatch, const Grid<MapRoomState>& map,
                     const Grid<std::unique_ptr<Room>>& level, int roomX, int roomY, bool canTeleport);
    // One cell at offset (x, y) from the reference cell (roomX, roomY), whose top-left is (mapX, mapY).
    void DrawMapRoom(SpriteBatch& spriteBatch, const Texture2D& texture, std::span<const Rectangle> sourceRects,
                     const Grid<MapRoomState>& map, const Grid<std::unique_ptr<Room>>& level, int mapX, int mapY,
                     int roomX, int roomY, int x, int y, bool currentRoom) const;

    // ---- Upgrade choice pop-up; the offer and the selection are the world's ----
    void PopUpgradeUI(bool reroll);
    void UpdateUpgradeUI(float gameTime, std::span<const UpgradeType> upgrades);
    void SetSelectedUpgrade(int upgrade);
    void DrawUpgradeUI(SpriteBatch& spriteBatch, std::span<const UpgradeType> upgrades, int selectedUpgrade,
                       bool isUpgradeRoom);
    bool IsUpgradeRerollHighlighted() const { return _isUpgradeRerollHighlighted; }
    // Where choice i of k stands while the pop-up is open, and its icon frame.
    Rectangle UpgradeChoiceBox(int i, int k) const;
    int UpgradeChoiceFrame(int i, int selected) const;
    static int OfferCount(std::span<const UpgradeType> upgrades);

    // ---- Message pop-up ----
    void PopMessageUI(MessageUIType type);
    void UpdateMessageUI(float gameTime);  // the step's time after the hit-stop
    bool HideMessageUI(bool confirm);      // true when the pop-up closes
    void DrawMessageUI(SpriteBatch& spriteBatch);
    bool IsMessageUIFadingOut() const { return _currentMessageUIFadeOutTime > 0; }
    bool IsMessageVisible() const {
        return _currentMessageUIFadeInTime >= 0.48f && _currentInterMessageUIFadeOutTime <= 0 &&
               _currentInterMessageUIFadeInTime <= 0;
    }
    bool IsMessageSelectHighlighted() const { return _isMessageSelectHighlighted; }
    bool IsMessageCancelHighlighted() const { return _isMessageCancelHighlighted; }
    MessageUIType CurrentMessage() const { return _messageUIType; }
    float StelaCodedPixels(int column) const { return _stelaCodedPixels[size_t(column)]; }

    // ---- Skill tree (the hub's skill stone): model and step in SkillTree.cpp, drawing in SkillTreeDraw.cpp ----
    // Opening: arms the select cool-down and takes the held inputs as the previous ones, so nothing held while
    // the tree opens acts; the selection and the flashes stay as they were.
    void ResetSkillUI();
    // One step of the open tree; true when a click on the back prompt asks to close it.
    bool UpdateSkillUI(float gameTime, bool up, bool down, bool left, bool right, bool select, bool selectFromMouse);
    void SetSelectedSkill(int skill);  // -1 (the trunk) to 28
    static int GetSkillBranch(int skillSlotId);
    int GetSkillBranchSize(int branch) const;  // unowned slots at the branch's far end; 0 for the crown
    bool IsSkillAvailable(int skillSlotId) const;
    void DrawSkillUI(SpriteBatch& spriteBatch);
    int SelectedSkill() const { return _selectedSkill; }
    int PreviousSelectedSkill() const { return _previousSelectedSkill; }
    int SelectedSkillFrame() const { return _selectedSkillFrame; }
    int SkillAcquisitionFrame() const { return _currentSkillAcquisitionFrame; }
    int SkillCantFrame() const { return _currentSkillCantFrame; }
    int AcquiredSkill() const { return _acquiredSkill; }
    float SkillUnlockCooldown() const { return _currentSkillUnlockCooldown; }
    float SkillTutorialTime(int bit) const { return _skillTutorialTimes[size_t(bit)]; }
    int SkillTutorialFrame(int bit) const { return _currentSkillTutorialFrames[size_t(bit)]; }
    bool IsHubUIBackHighlighted() const { return _isHubUIBackHighlighted; }
    static constexpr float _selectedSkillFrameTime = 0.05f, _skillUnlockCooldown = 0.5f;
    static constexpr float _skillTutorialFadeTime = 0.25f, _skillTutorialWaitAppearTime = 0.5f;
    static constexpr Color _skillTextColor{255, 173, 59, 255};
    static constexpr Color _skillCompletionColor{201, 48, 56, 255};
    // ---- Hub panels: the terminal and the roots panel. Inputs are levels of this step; a move or a select acts
    // only on a new press, and the pointer (read by the drawing) changes the selection only when it has moved.
    static constexpr float _logSoundCharTime = 0.025f, _bumpFrameTime = 0.05f, _highlightFrameTime = 0.05f;
    static constexpr int _maxLogsPerScreen = 6;
    static constexpr int TerminalAchievementCount = 42;
    static constexpr const char* _computerVersion = "v1.60";
    // Common texture 2: option bullet (unselected, selected), title-bar icon (option list, pages), log marker
    // (found, not found); the vertical divider. Common texture 3: the achievement cell frames.
    static constexpr std::array<Rectangle, 6> _logsIcon{{
        {1456, 120, 19, 15}, {1476, 120, 19, 15}, {1456, 137, 7, 9}, {1464, 137, 9, 9}, {1474, 137, 7, 9},
        {1482, 137, 7, 9}}};
    static constexpr Rectangle _logSeparator{1510, 120, 2, 100};
    static constexpr std::array<Rectangle, 3> _achievementsBoder{{{1312, 1884, 48, 48}, {1361, 1884, 48, 48},
                                                                   {1410, 1884, 48, 48}}};

    void ResetLogsUI();
    void ResetLogsUI(bool up, bool down, bool left, bool right, bool select, bool selectFromMouse);
    bool UpdateLogsUI(float gameTime, bool up, bool down, bool left, bool right, bool select, bool selectFromMouse,
                      bool mouseScrolled);
    bool LogsUIBackInput();
    void DrawLogsUI(SpriteBatch& spriteBatch);
    void DrawLogOption(SpriteBatch& spriteBatch, const Texture2D& texture, int startX, int width, int index,
                       int entry, std::optional<Point> mousePosition = std::nullopt);
    LogsUIState LogsState() const { return _logsUIState; }
    int LogsSelectedEntry() const { return _logsUISelectedEntry; }
    int LogsSelectedPage() const { return _logsUISelectedPage; }
    float LogsPageTime() const { return _logsUIPageTime; }
    int LogsIndexOffset() const { return _indexOffset; }
    int AchievementsOffset() const { return _achievementsOffset; }
    bool IsShowingEnemyDetails() const { return _logsEnemyDetails; }
    int TerminalBump() const { return _xBump; }
    int TerminalHighlightFrame() const { return _currentHighlightFrame; }
    int BestiaryTotal() const;  // entries of the four classes together

    // ---- Roots panel (common texture 3): the post-game settings, their stars and the run's score ----
    static constexpr float _selectedRootFrameTime = 0.05f, _rootUnlockCooldown = 0.5f;
    static constexpr std::array<Point, 11> _rootElementPositions{{{224, 35}, {206, 91}, {273, 107}, {144, 124},
                                                                  {242, 91}, {175, 107}, {304, 124}, {273, 141},
                                                                  {175, 141}, {206, 124}, {242, 124}}};
    // By element: where Up, Down, Left and Right lead; -1 stays.
    static constexpr std::array<std::array<int, 4>, 11> RootNeighbours{{{-1, 1, 1, 4}, {0, 9, 5, 4}, {0, 7, 4, 6},
                                                                         {0, 8, -1, 5}, {0, 10, 1, 2}, {0, 8, 3, 1},
                                                                         {0, 7, 7, -1}, {2, -1, 10, 6}, {5, -1, 3, 9},
                                                                         {1, -1, 8, 10}, {4, -1, 9, 7}}};
    // The panel's pictures; the node, rims, cursor, icon frame and flashes are the skill tree's own pieces.
    static constexpr std::array<Rectangle, 10> _skillTreeRectangles{{
        {864, 1808, 253, 17}, {864, 1826, 253, 17}, {864, 1844, 146, 19}, {864, 1864, 146, 19}, {1012, 1844, 162, 19},
        {1012, 1864, 162, 19}, {1120, 1808, 3, 30}, {1124, 1808, 3, 30}, {1128, 1808, 3, 30}, {672, 1808, 188, 144}}};
    static constexpr std::array<Rectangle, 12> _skillFrameRectangles{{
        {864, 1884, 32, 32}, {897, 1884, 32, 32}, {930, 1884, 32, 32}, {963, 1884, 32, 32}, {963, 1884, 32, 32},
        {996, 1884, 32, 32}, {1029, 1884, 32, 32}, {1064, 1884, 48, 48}, {1113, 1884, 48, 48}, {1162, 1884, 48, 48},
        {1211, 1884, 48, 48}, {1260, 1884, 48, 48}}};
    static constexpr std::array<Rectangle, 4> _skillBigFrameRectangles{{
        {1312, 1808, 64, 64}, {1377, 1808, 64, 64}, {1442, 1808, 64, 64}, {1507, 1808, 64, 64}}};
    static constexpr Rectangle _skillWhitePixel{1575, 1808, 1, 1};
    static constexpr int SkillAcquisitionFrameCount = 9, SkillCantFrameCount = 4;
    static constexpr Rectangle SkillAquisitionFrame(int f) { return {65 * (f % 3), 129 * (f / 3), 64, 128}; }
    static constexpr Rectangle SkillCantFrame(int f) { return {864 + 33 * f, 1936, 32, 32}; }
    static constexpr Rectangle RootIconRectangle(int element, int v) { return {1440 + 33 * v, 576 + 33 * element, 32, 32}; }
    static constexpr Rectangle RootBigIconRectangle(int element, int v) {
        return {1584 + 49 * v, 1152 + 49 * element, 48, 48};
    }
    static constexpr std::array<Rectangle, 5> _rootStarRectangles{{
        {1000, 1936, 7, 6}, {1008, 1936, 7, 6}, {1016, 1936, 7, 6}, {1024, 1936, 11, 9}, {1036, 1936, 11, 9}}};

    void ResetRootUI(bool up, bool down, bool left, bool right, bool select, bool selectFromMouse);
    bool UpdateRootUI(float gameTime, bool up, bool down, bool left, bool right, bool select, bool selectFromMouse);
    void SetSelectedRoot(int root);
    void DrawRootUI(SpriteBatch& spriteBatch);
    int SelectedRoot() const { return _selectedRoot; }
    int SelectedRootFrame() const { return _selectedRootFrame; }
    int RootAcquisitionFrame() const { return _currentRootAcquisitionFrame; }
    int RootCantFrame() const { return _currentRootCantFrame; }
    float RootUnlockCooldown() const { return _currentRootUnlockCooldown; }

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

    // HUD pieces and steps.
    void UpdateMapTimers(float dt);
    void UpdateHealthTimers(float dt);
    void UpdateLowLifeWarning(float dt, int hp, int maxHP);
    void UpdateWeaponTimers(float dt);
    void UpdateMoneyStateMachine(float dt);
    void UpdateMoneyAnimations(float dt);
    void ApplyCombo(bool money, bool multiply);
    int LowLifeWarningThreshold(int maxHP) const;
    void Sound(SoundEvent evt) const;
    std::optional<Point> Pointer() const;
    void Fill(SpriteBatch& sb, const Texture2D& texture, Rectangle destination, Color color) const;
    void DrawFrame(SpriteBatch& sb, const Texture2D& texture) const;
    void DrawUpgradeIcons(SpriteBatch& sb) const;
    void DrawComboMeter(SpriteBatch& sb, const Texture2D& texture) const;
    void DrawReloadGauge(SpriteBatch& sb, const Texture2D& texture, int ammoShift);
    void DrawWeaponMods(SpriteBatch& sb, int y) const;
    void DrawSpecialIcon(SpriteBatch& sb, const Texture2D& texture, int y);
    void PaySink();
    void DrawSelectedSkill(SpriteBatch& sb, Point shakeD, int stage);
    void DrawBossLetters(SpriteBatch& sb, Vector2 scenePosition, float bossTime, std::string_view name, float t) const;
    void DrawBossLifeBar(SpriteBatch& sb, Vector2 scenePosition, float bossTime, std::string_view fullName,
                         float bossLife, bool superAttacking, float t) const;
    // Full map pieces (MapPanel.cpp).
    void DrawWorldMiniMap(SpriteBatch& sb);
    void DrawFullMapTitle(SpriteBatch& sb, Point frame, const Room* selected, int tileset) const;
    void DrawFullMapCursor(SpriteBatch& sb, const Texture2D& texture, Point origin) const;
    void DrawFullMapWeaponMods(SpriteBatch& sb, Point frame) const;

    UILinks _links;

    // Map counters that other panels draw.
    float _currentMapBlinkTime = 0;
    bool _mapBlink = false;
    int _mapSelectX = 0, _mapSelectY = 0, _previousMapSelectX = 0, _previousMapSelectY = 0;
    int _currentMapSelectFrame = 0;
    float _currentMapSelectFrameTime = 0;
    int _currentMapTeleportFrame = -1;
    float _currentMapTeleportFrameTime = 0;
    bool _isMapBackHighlighted = false;

    // Health.
    std::array<HPLossAnimation, 2> _hpLossAnimations{};  // the newest in slot 0
    int _previousHP = 0;
    float _currentHPLossFrameTime = 0;
    int _currentHPLossFrame = 0;
    float _currentHPLossDelayTime = 0;
    int _currentHPLossDelay = 0, _currentHPLossX = 0;
    int _currentLifeWarningFrame = 0;
    float _currentLifeWarningFrameTime = 0, _currentLifeWarningTime = 0;
    Color _fontShadowColor;

    // Ammunition, reload gauge and weapon mods.
    std::array<float, MaxAmmo> _currentAmmoStateTimes{};
    std::array<int, MaxAmmo> _currentAmmoStates{};
    int _ammoCapacity = 0;
    float _furyToReload = 0;
    int _previousAmmo = 0;
    float _currentAmmoReloadTime = 0;
    int _currentReloadThresholdColor = 0;
    float _currentReloadThresholdBlinkTime = 0, _previousReloadThreshold = 0;
    float _currentBarStateTime = 0;
    int _previousReloadCount = 0, _currentReloadBarState = 0;
    float _currentBarTransferTime = 0;
    float _currentFuryGrainFrameTime = 0, _furyGain = 0;
    std::array<float, 3> _currentWeaponModBumpTime{};
    std::array<int, 3> _currentWeaponModFrame{_weaponModMaxFrame, _weaponModMaxFrame, _weaponModMaxFrame};
    float _currentWeaponModRotationTime = 0;
    int _currentWeaponModRotation = 0;

    // Money and skill points.
    int _currentMoneyState = 0;
    float _currentMoneyStateTime = 0, _currentWaitBeforeCashInTime = 0;
    float _currentCashInTime = 0, _previousCashInTime = 0;
    int _moneyToCashIn = 0, _moneyBeforeCashIn = 0, _skillPointsToCashIn = 0, _skillPointsBeforeCashIn = 0;
    int _currentCashInFrame = 0;
    std::array<std::array<int, MoneyPrintableDigits>, 2> _moneyRollingFrames{};
    std::array<std::array<float, MoneyPrintableDigits>, 2> _moneyRollingTimes{};
    std::array<int, 2> _previousAnimatedSlots{};
    bool _shouldIgnoreCombo = false;
    // What the pending amounts were right after their last multiplication (or its skip): a re-armed cash-in
    // multiplies only what came since, so no amount is multiplied twice.
    int _settledPendingMoney = 0, _settledPendingSkillPoints = 0;

    // Special gauge.
    int _previousSpecialSlashRemaining = 0;
    float _currentSpecialFrameTime = 0;
    int _currentSpecialFrame = 0, _currentSpecialBloopFrame = 0;
    float _previousSpecialProgress = 0;
    int _currentSpecialRechargeFrame = 0;

    // Boss bar's lost-life segment.
    float _currentBossLostLife = 0, _bossLostLifeSpeed = 0, _currentBossLostLifeTime = 0;

    // Upgrade pop-up.
    float _currentUpgradeUIFadeInTime = 0, _currentSelectedUpgradeFrameTime = 0;
    int _currentSelectedUpgradeFrame = 0;
    bool _upgradeUIReroll = false;
    std::vector<int> _upgradeYOffsets;
    std::vector<Vector2> _upgradeOrbits;
    bool _isUpgradeRerollHighlighted = false;
    float _currentCursedUpgradeAnimationFrameTime = 0;
    int _currentCursedUpgradeAnimationFrame = 0;

    // Message pop-up.
    MessageUIType _messageUIType = MessageUIType::ChallengeRoom, _nextMessageUIType = MessageUIType::ChallengeRoom;
    float _currentMessageUIFadeInTime = 0, _currentMessageUIFadeOutTime = 0;
    float _currentInterMessageUIFadeOutTime = 0, _currentInterMessageUIFadeInTime = 0;
    bool _isMessageSelectHighlighted = false, _isMessageCancelHighlighted = false;
    std::array<float, 3> _stelaCodedPixels{};

    // Skill tree.
    int _selectedSkill = 0, _previousSelectedSkill = 0, _selectedSkillFrame = 6;
    float _currentSelectedSkillFrameTime = 0;
    float _currentSkillAcquisitionFrameTime = 0;
    int _currentSkillAcquisitionFrame = -1, _acquiredSkill = 0;
    float _currentSkillCantFrameTime = 0;
    int _currentSkillCantFrame = -1;
    float _currentSkillUnlockCooldown = 0;
    std::array<float, SkillTreeAtlas::SkillBits> _skillTutorialTimes{};
    std::array<float, SkillTreeAtlas::SkillBits> _currentSkillTutorialFrameTime{};
    std::array<int, SkillTreeAtlas::SkillBits> _currentSkillTutorialFrames{};


    // The pointer position last seen by the panels that react to pointer movement.
    Point _prevMousePosition;

    // Hub terminal.
    void ResetLogsPage();  // log page, page time and typing-sound timer, as every change of selection does
    void LogsHoverSelect(int entry);
    float LogsPageDuration();
    bool LogsUp(bool fromKeys, bool fromArrow);
    bool LogsDown(bool fromKeys, bool fromArrow);
    void LogsLeftRight(bool left, bool right);
    void LogsSelect(bool selectFromMouse);
    int BestiarySearchDown(int from, int old);
    int BestiarySearchUp(int from, int old);
    int BestiaryKnownBefore(int from) const;
    int BestiaryKnownAfter(int from) const;
    bool IsBestiaryKnown(int entry) const;
    int BestiaryNextPage(const BestiaryPageEntry& e, int position) const;
    std::string BestiaryDescription(const BestiaryPageEntry& e) const;
    void DrawLogsArrow(SpriteBatch& sb, int arrow, int x, int y, Color color, std::optional<Point> pointer);
    void DrawLabelBox(SpriteBatch& sb, std::string_view text, Vector2 position, Color color) const;
    void DrawTyped(SpriteBatch& sb, std::string_view text, Vector2 position, Color color, int bound) const;
    void DrawLogsPage(SpriteBatch& sb, int x, std::optional<Point> pointer);
    void DrawBestiaryPage(SpriteBatch& sb, int x, std::optional<Point> pointer);
    void DrawAchievementsPage(SpriteBatch& sb, int x, std::optional<Point> pointer);
    void DrawStatsPage(SpriteBatch& sb, int x);
    std::optional<Point> PanelPointer() const;

    LogsUIState _logsUIState = LogsUIState::None;
    int _logsUISelectedEntry = 0;
    float _logsUIPageTime = 0;
    int _logsUISelectedPage = 0;
    int _prevLogsUISelectedEntry = 0;
    float _currentLogSoundCharTime = _logSoundCharTime;
    int _xBump = 0;
    float _currentBumpFrameTime = 0;
    float _currentHighlightFrameTime = 0;
    int _currentHighlightFrame = 0;
    int _indexOffset = 0;
    bool _logsEnemyDetails = false;
    int _achievementsOffset = 0;

    // Roots panel.
    int _selectedRoot = 0, _previousSelectedRoot = 0, _selectedRootFrame = 6;
    float _currentSelectedRootFrameTime = 0;
    float _currentRootAcquisitionFrameTime = 0;
    int _currentRootAcquisitionFrame = -1;
    int _acquiredRoot = 0;
    float _currentRootCantFrameTime = 0;
    int _currentRootCantFrame = -1;
    float _currentRootUnlockCooldown = 0;

    // Shared by the hub panels: the inputs of the previous step and the pointer flags their drawing sets.
    bool _prevHubUIUp = false, _preHubUIDown = false, _prevHubUILeft = false, _prevHubUIRight = false;
    bool _prevHubUISelect = false, _prevHubUISelectFromMouse = false;
    bool _isHubUIBackHighlighted = false, _isHubUISelectHighlighted = false;
    bool _isHubUIUpLeftHighlighted = false, _isHubUIDownRightHighlighted = false;
};

}  // namespace qv
