// Where the sprites of drops, coins, prompts, menus and the in-run interface lie in the common textures:
// drops and their tooltips, weapon mods, money digits, button prompts and menu decorations, the special
// bar, upgrade icons, world thumbnails, the pre-drawn menu labels of every language, bonus pop-ups,
// achievement and statistic icons. Built once; drawing only reads the stored lists.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <span>
#include <deque>
#include <vector>

#include "drops/DropAnimationTypes.h"
#include "gfx/WorldAtlas.h"  // FrameList, FrameStrip
#include "platform/MathTypes.h"
#include "player/BonusFeedbackType.h"
#include "state/Achievement.h"
#include "state/PreferenceTypes.h"
#include "state/UpgradeTypes.h"
#include "state/WeaponModTypes.h"
#include "tuning/DropTypes.h"  // DropItemType, DropWeaponType, DropItemBackgroundType
#include "ui/StaticTextType.h"

namespace qv {

class InterfaceAtlas {
public:
    static constexpr int DropBackgroundKindCount = int(DropItemBackgroundType::Count) + 1;  // the last is weapons'
    static constexpr int DropIndexCount = DropItemCount + DropWeaponCount;                 // items, then weapons
    static constexpr int DropAnimationStateCount = int(DropAnimationState::Count);
    static constexpr int WeaponModCount = int(PlayerWeaponMod::Count);
    static constexpr int ButtonPromptGlyphCount = 17;  // one per GamePadButton, A to Unknown
    static constexpr int TilesetBackgroundSide = 80;   // a world's square thumbnail, the killer's frame
    static constexpr int LanguageCount = int(Language::Count);
    static constexpr int StaticTextCount = int(StaticTextType::Count);
    static constexpr int BonusFeedbackCount = int(BonusFeedbackType::Count);
    // One icon per upgrade bit, up to the bit of UpgradeType::Count.
    static constexpr int UpgradeMiniCount = std::countr_zero(uint64_t(UpgradeType::Count));
    static constexpr int SpecialBarFrameCount = 9;

    InterfaceAtlas();
    // DropFrames points into the atlas itself, so it is never copied.
    InterfaceAtlas(const InterfaceAtlas&) = delete;
    InterfaceAtlas& operator=(const InterfaceAtlas&) = delete;

    template <class T, int N>
    using Table = std::array<T, size_t(N)>;

    // Drops, common 3. Background kinds are DropItemBackgroundType, then the weapons' kind.
    const Table<Table<FrameList, DropAnimationStateCount>, DropBackgroundKindCount>& DropBackgroundFrames() const {
        return _dropBackgroundFrames;
    }
    // By drop index (item, or 52 + weapon) and state; Touched is the very list of Idle. Never null.
    const Table<Table<const FrameList*, DropAnimationStateCount>, DropIndexCount>& DropFrames() const {
        return _dropFrames;
    }
    const Table<Vector2, 2>& DropRotationCenter() const { return _dropRotationCenter; }  // [0] items, [1] weapons
    const Table<FrameList, int(DropWeaponBackgroundAnimationState::Count)>& WeaponBackgroundFrames() const {
        return _weaponBackgroundFrames;
    }
    const Table<Rectangle, 11>& DropTooltipIcon() const { return _dropTooltipIcon; }
    Rectangle DropRecycleIcon() const { return _dropRecycleIcon; }
    const Table<Color, 8>& DropTooltipColors() const { return _dropTooltipColors; }
    const Table<Table<Rectangle, 3>, WeaponModCount>& WeaponModFrames() const { return _weaponModFrames; }
    const Table<Rectangle, 3>& WeaponModBorders() const { return _weaponModBorders; }

    // Coins and money, common 0; the skill tree's digits are in common 3.
    const Table<FrameList, 5>& MoneyFont() const { return _moneyFont; }
    const Table<Rectangle, 10>& MoneyIcon() const { return _moneyIcon; }
    const Table<Table<Rectangle, 3>, 2>& MoneyAppear() const { return _moneyAppear; }
    const Table<FrameList, 5>& MoneyFontSkillTree() const { return _moneyFontSkillTree; }

    // Prompts and menu decorations, common 2. Rows 0-2 of ButtonPrompts follow ButtonPromptsType and hold a
    // glyph per GamePadButton; row 3 holds the keyboard-and-mouse select, cancel and option glyphs.
    const Table<FrameList, 4>& ButtonPrompts() const { return _gamepadPrompts; }
    const Table<Rectangle, 3>& KeyboardGenericPrompt() const { return _keyboardGenericPrompt; }
    const Table<Rectangle, 3>& HighlightRectangles() const { return _highlightRectangles; }
    const Table<Rectangle, 7>& FrameRectangles() const { return _frameRectangles; }
    const Table<Rectangle, 4>& ArrowRectangles() const { return _arrowRectangles; }
    const Table<Rectangle, 15>& StatIcons() const { return _statIcons; }
    const Table<Rectangle, 8>& TilesetBackgrounds() const { return _tilesetBackgrounds; }
    const Table<Table<Rectangle, StaticTextCount>, LanguageCount>& StaticText() const { return _staticTextRectangles; }
    // The columns of a label's picture that hold its letters, full height: the menus fit their highlight to
    // them and centre by them, where a short word leaves most of its picture empty. Measured when common
    // texture 2 is decoded (MeasureLabels); until then, and for a picture without ink, the whole picture.
    Rectangle LabelInk(Language language, StaticTextType label) const;
    // Reads where each label's ink lies from the pixels of common texture 2 (Color::PackedRGBA, rows top first);
    // a label whose picture lies outside them keeps its whole picture.
    void MeasureLabels(int width, int height, std::span<const uint32_t> pixels);

    // Interface of a run, common 0 unless said.
    const Table<Table<FrameList, 4>, 2>& SpecialBarRectangles() const { return _specialBarRectangles; }
    const Table<Rectangle, 12>& SpecialIconRectangle() const { return _specialIconRectangle; }
    const Table<Rectangle, 3>& SpecialMiddleIconRectangle() const { return _specialMiddleIconRectangle; }
    const Table<Rectangle, 3>& SpecialAimRectangles() const { return _specialAimRectangles; }  // common 2
    // Common 3, by bit position of the UpgradeType flag.
    const Table<Rectangle, UpgradeMiniCount>& UpgradeMiniRectangles() const { return _upgradeMiniRectangles; }
    const Table<Table<Rectangle, BonusFeedbackCount>, 3>& BonusFeedbackIcons() const { return _bonusFeedbackIcons; }
    // Per row: digits 0-9, then the percent mark and the value/maximum separator.
    const Table<Table<Rectangle, 12>, 7>& BonusFeedbackFont() const { return _bonusFeedbackFonts; }
    // Common 3: per Achievement, two 32×32 pictures.
    const Table<Table<Rectangle, 2>, AchievementCount>& AchievementsIcon() const { return _achievementsIcon; }

private:
    // FrameList per state of a drop's background, of a drop's icon (the idle count varies by drop) and of the
    // weapon background; they only shape the tables.
    static constexpr std::array<int, 5> _dropBackgoundFrameCount{2, 4, 2, 1, 3};
    static constexpr std::array<int, 5> _dropFrameCount{0, 6, 2, 0, 3};
    static constexpr std::array<int, 3> _weaponBackgroundFrameCount{1, 4, 8};

    void BuildDrops();
    void BuildDropIcons();
    void BuildMoney();
    void BuildMenus();
    void BuildRunInterface();

    std::deque<FrameList> _dropFrameStore;  // a deque never moves what it holds

    Table<Table<FrameList, DropAnimationStateCount>, DropBackgroundKindCount> _dropBackgroundFrames;
    Table<Table<const FrameList*, DropAnimationStateCount>, DropIndexCount> _dropFrames{};
    Table<Vector2, 2> _dropRotationCenter{};
    Table<FrameList, int(DropWeaponBackgroundAnimationState::Count)> _weaponBackgroundFrames;
    Table<Rectangle, 11> _dropTooltipIcon{};
    Rectangle _dropRecycleIcon;
    Table<Color, 8> _dropTooltipColors{};
    Table<Table<Rectangle, 3>, WeaponModCount> _weaponModFrames{};
    Table<Rectangle, 3> _weaponModBorders{};
    Table<FrameList, 5> _moneyFont;
    Table<Rectangle, 10> _moneyIcon{};
    Table<Table<Rectangle, 3>, 2> _moneyAppear{};
    Table<FrameList, 5> _moneyFontSkillTree;
    Table<FrameList, 4> _gamepadPrompts;
    Table<Rectangle, 3> _keyboardGenericPrompt{}, _highlightRectangles{};
    Table<Rectangle, 7> _frameRectangles{};
    Table<Rectangle, 4> _arrowRectangles{};
    Table<Rectangle, 15> _statIcons{};
    Table<Rectangle, 8> _tilesetBackgrounds{};
    Table<Table<Rectangle, StaticTextCount>, LanguageCount> _staticTextRectangles{};
    // Per label, the first inked column from its picture's left edge (high half) and the inked width (low half);
    // 0 when not measured. The loading thread measures while the game thread may draw.
    Table<Table<std::atomic<uint32_t>, StaticTextCount>, LanguageCount> _labelInk{};
    Table<Table<FrameList, 4>, 2> _specialBarRectangles;
    Table<Rectangle, 12> _specialIconRectangle{};
    Table<Rectangle, 3> _specialMiddleIconRectangle{}, _specialAimRectangles{};
    Table<Rectangle, UpgradeMiniCount> _upgradeMiniRectangles{};
    Table<Table<Rectangle, BonusFeedbackCount>, 3> _bonusFeedbackIcons{};
    Table<Table<Rectangle, 12>, 7> _bonusFeedbackFonts{};
    Table<Table<Rectangle, 2>, AchievementCount> _achievementsIcon{};
};

}  // namespace qv
