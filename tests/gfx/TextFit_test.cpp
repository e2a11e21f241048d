// Every text of every language in the shipped tables against the plate or box that holds it, measured with the
// game's own fonts: no text runs wider than its plate, none takes more lines than its box shows, and no single
// word is wider than the box it is wrapped in. Languages drawn in Latin, Greek or Cyrillic letters are measured
// with both fonts a player can choose; Chinese, Japanese and Korean with the high-definition font only.
#include <gtest/gtest.h>

#include <functional>

#include "gfx/BMFont.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/TextureManager.h"
#include "gfx/Localization.h"
#include "support/MenuLabelInk.h"

namespace qv {
namespace {

const std::filesystem::path Content = QV_CONTENT_DIR;

struct Plate {
    const char* Name;
    StringType Table;
    std::function<bool(std::string_view key)> Holds;  // the keys whose texts sit on it
    int Width;                                          // canvas pixels the text may take
    int Lines;                                          // lines the plate shows; 0: it scrolls
};

bool EndsWith(std::string_view s, std::string_view end) { return s.ends_with(end); }
bool IsDescription(std::string_view key) { return key.find("_DESCRIPTION") != std::string_view::npos; }

const Plate Plates[] = {
    {"skill tree name plate", StringType::SKILLS, [](auto k) { return EndsWith(k, "_NAME"); }, 330, 1},
    {"skill tree description", StringType::SKILLS, IsDescription, 330, 3},
    {"upgrade pop-up name", StringType::UPGRADES, [](auto k) { return EndsWith(k, "_NAME"); }, 275, 1},
    {"upgrade pop-up description", StringType::UPGRADES, IsDescription, 275, 3},
    {"drop tooltip description", StringType::ITEMS, IsDescription, 150, 4},
    {"weapon tooltip description", StringType::WEAPONS, IsDescription, 150, 4},
    {"message pop-up", StringType::DIALOGS,
     [](auto k) { return k.starts_with("Message") || k.starts_with("Ending_Choice") || k.starts_with("Source_"); },
     275, 6},
    {"conversation box", StringType::DIALOGS,
     [](auto k) { return !k.starts_with("Message") && !k.starts_with("Ending") && !k.starts_with("Intro"); }, 226, 0},
    {"slideshow caption", StringType::DIALOGS, [](auto k) { return k.starts_with("Intro_") || k.starts_with("Ending"); },
     180, 0},
    {"terminal achievement name", StringType::PLATFORMS, [](auto k) { return k.starts_with("ACHIEVEMENTS_NAME_"); }, 147, 1},
    {"terminal achievement description", StringType::PLATFORMS,
     [](auto k) { return k.starts_with("ACHIEVEMENTS_DESC_"); }, 147, 7},
    {"terminal bestiary entry", StringType::GAMEPLAY,
     [](auto k) { return k.find("Enemy") != std::string_view::npos && IsDescription(k); }, 176, 6},
    {"terminal missing log", StringType::GAMEPLAY, [](auto k) { return k == "Computer_NOTFOUND"; }, 163, 7},
    // A log's title in the terminal's list sits on the highlight bar, from x 32 after the log's icon to the bar's
    // end at x 107 of the 115-pixel column; past it the title would cross the column's separator.
    {"terminal log list title", StringType::DIALOGS,
     [](auto k) { return k.starts_with("Expedition_") && k.ends_with("_Title"); }, 75, 1},
    // The full map's prompt bar under its 203-pixel frame ends 7 pixels short of the frame's right edge and grows
    // left: its margins (8 pixels) and the control's glyph or key cap (up to 40) leave the text 148 pixels within
    // the frame.
    {"full map prompt", StringType::GAMEPLAY, [](auto k) { return k == "Map_TELEPORT"; }, 148, 1},
    {"pause menu warning", StringType::GAMEPLAY, [](auto k) { return k == "Pause_WARNING"; }, 470, 2},
    // The tutorial's reload label over the gun's picture, wrapped and centred in 64 pixels from x 4, growing up
    // from the picture: past two lines it climbs into the gauges above.
    {"tutorial reload label", StringType::GAMEPLAY, [](auto k) { return k == "ReloadEnergy"; }, 64, 2},
    // The statistics rows run from the icon after x 156 to the figures that end at x 324: a time of 60 pixels,
    // judges, blood and rooms of about as much, a bonus of about 25.
    {"statistics row beside a figure", StringType::GAMEPLAY,
     [](auto k) { return k == "Gameover_TIME" || k == "Gameover_JUDGES" || k == "Gameover_BLOOD" || k == "Gameover_ROOMS"; },
     90, 1},
    {"statistics row beside a bonus", StringType::GAMEPLAY,
     [](auto k) { return k.starts_with("Gameover_") && k.ends_with("BONUS"); }, 125, 1},
};

template <size_t N>
std::span<const std::string_view> KeysOf(const std::array<std::string_view, N>& names) {
    return {names.data(), names.size()};
}

std::span<const std::string_view> Keys(StringType table) {
    switch (table) {
        case StringType::ITEMS: return KeysOf(ItemsStringNames);
        case StringType::SETTINGS: return KeysOf(SettingsStringNames);
        case StringType::WEAPONS: return KeysOf(WeaponsStringNames);
        case StringType::GAMEPLAY: return KeysOf(GameplayStringNames);
        case StringType::UPGRADES: return KeysOf(UpgradesStringNames);
        case StringType::SKILLS: return KeysOf(SkillsStringNames);
        case StringType::DIALOGS: return KeysOf(DialogsStringNames);
        case StringType::PLATFORMS: return KeysOf(PlatformsStringNames);
        default: return KeysOf(StaticStringNames);
    }
}

const std::string& Text(const Localization& strings, StringType table, int32_t key) {
    switch (table) {
        case StringType::ITEMS: return strings[ItemsString(key)];
        case StringType::SETTINGS: return strings[SettingsString(key)];
        case StringType::WEAPONS: return strings[WeaponsString(key)];
        case StringType::GAMEPLAY: return strings[GameplayString(key)];
        case StringType::UPGRADES: return strings[UpgradesString(key)];
        case StringType::SKILLS: return strings[SkillsString(key)];
        case StringType::DIALOGS: return strings[DialogsString(key)];
        case StringType::PLATFORMS: return strings[PlatformsString(key)];
        default: return strings[StaticString(key)];
    }
}

// The words of a text, as the wrap sees them: runs between spaces and line breaks.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == ' ' || text[i] == '\n') {
            if (i > start) words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return words;
}

bool IsCjk(Language l) { return l == Language::CN || l == Language::CHT || l == Language::JP || l == Language::KR; }

// Calls `measure(language index, strings, font, font name)` for every language in each font that can draw it
// (the pixel font draws no CJK), with the settings the text operations read the font kind and the language's
// line-breaking rules from; the settings are put back to their defaults afterwards.
template <class Measure>
void ForEveryLanguageAndFont(Measure measure) {
    BMFont::SetSettingsSource([] { return TextSettings{}; });
    const auto pixel = BMFont::Load("Fonts/pixelated", Content, {});
    const auto hd = BMFont::Load("Fonts/highdef", Content, {}, "Fonts/highdef_cjk");
    Localization strings(Content);
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        const Language language = Language(l);
        strings.Load(language);
        std::vector<std::pair<const char*, const BMFont*>> fonts{{"high definition", hd.get()}};
        if (!IsCjk(language)) fonts.emplace_back("pixel", pixel.get());
        for (const auto& [fontName, font] : fonts) {
            const TextSettings settings{font == hd.get(), language};
            BMFont::SetSettingsSource([settings] { return settings; });
            measure(l, strings, *font, fontName);
        }
    }
    BMFont::SetSettingsSource([] { return TextSettings{}; });
}

TEST(TextFit, EveryTextOfEveryLanguageFitsItsPlate) {
    int measured = 0;
    ForEveryLanguageAndFont([&](size_t l, const Localization& strings, const BMFont& font, const char* fontName) {
        const float line = font.MeasureString(std::string_view("A"), {0, 0}, 0, -1, false, 1).Y;
        for (const Plate& plate : Plates) {
            const auto keys = Keys(plate.Table);
            for (size_t k = 0; k < keys.size(); ++k) {
                if (keys[k].empty() || !plate.Holds(keys[k])) continue;
                const std::string& text = Text(strings, plate.Table, int32_t(k));
                if (text == Localization::_notLoadedString || text.empty()) continue;
                ++measured;
                const Vector2 size = font.MeasureString(std::string_view(text), {float(plate.Width), 0}, 0, -1, false, 1);
                const int lines = int(size.Y / line + 0.5f);
                const std::string where = std::string(LanguageCodes[l]) + " " + fontName + ", " + plate.Name + ": " +
                                          std::string(keys[k]) + " \"" + text + "\"";
                EXPECT_LE(size.X, float(plate.Width)) << where;
                if (plate.Lines > 0) { EXPECT_LE(lines, plate.Lines) << where << " takes " << lines << " lines"; }
                // The wrap breaks a word wider than the plate between two letters, and the text still measures
                // within the plate: each word on its own must fit. Chinese, Japanese and Korean lines break
                // between characters by their own rules.
                if (IsCjk(Language(l))) continue;
                for (std::string_view word : Words(text)) {
                    const float w = font.MeasureString(word, {0, 0}, 0, -1, false, 1).X;
                    EXPECT_LE(w, float(plate.Width)) << where << ": the word \"" << word << "\" is broken";
                }
            }
        }
    });
    EXPECT_GT(measured, 12 * 500);
}

// An options row: its label from x 18 of the 300-pixel panel, its value ending 17 pixels before the panel's edge,
// and the value's left arrow 20 pixels before the value: label and value together have 239 pixels.
struct OptionRow {
    SettingsString Label;
    std::vector<SettingsString> Values;
    int FixedValueWidth = 0;  // a value that is no text of the tables (a gauge, a percentage, a resolution)
};

TEST(TextFit, EveryOptionsRowHoldsItsLabelBesideItsWidestValue) {
    using K = SettingsString;
    const std::vector<K> onOff{K::ON, K::OFF};
    const std::vector<OptionRow> rows{
        {K::LANGUAGE, {K::LANGUAGE_NAME}},
        {K::SCREENSHAKE, onOff, 48},  // its third value, a name, is drawn as it is
        {K::VIBRATION, onOff},
        {K::GAMEOVERSTATS, onOff},
        {K::REPLAY_INTRO, {K::REPLAY_ALWAYS, K::REPLAY_ONCE, K::REPLAY_NEVER}},
        {K::TIMER, onOff},
        {K::ANALYTICS, onOff},
        {K::CHALLENGE_TOAST, onOff},
        {K::RESOLUTION, {}, 60},
        {K::FULLSCREEN, {K::FULLSCREEN_YES, K::FULLSCREEN_BORDERLESS, K::FULLSCREEN_NO}},
        {K::FRAMERATE, {K::FRAMERATE_VSYNC, K::FRAMERATE_60FPS, K::FRAMERATE_UNCAPPED}},
        {K::PIXELPERFECT, onOff},
        {K::MUSIC, {}, 59},
        {K::SFX, {}, 59},
        {K::MUSIC_STYLE, {K::MUSIC_STYLE_DYNAMIC, K::MUSIC_STYLE_EXPLORATION, K::MUSIC_STYLE_COMBAT}},
        {K::HOLD_MAP, {K::HOLD_MAP_ON, K::HOLD_MAP_OFF}},
        {K::RIGHT_STICK_XBOX, {K::RIGHT_STICK_AIM_OFF, K::RIGHT_STICK_AIM_ONLY, K::RIGHT_STICK_AIM_SHOOT}},
        {K::RIGHT_STICK_PS, {K::RIGHT_STICK_AIM_OFF, K::RIGHT_STICK_AIM_ONLY, K::RIGHT_STICK_AIM_SHOOT}},
        {K::PROMPTS, {}, 66},
        {K::MOUSE_AIM, {K::OFF, K::MOUSE_AIM_FIREONLY, K::MOUSE_AIM_FIRESLASH}},
        {K::AUTOMASH, onOff},
        {K::SPEED, {}, 24},
        {K::BULLETS_SPEED, {}, 24},
        {K::LOWHEALTH, onOff},
        {K::FONTTYPE, {K::FONTTYPE_PIXEL, K::FONTTYPE_HD}},
        {K::HP_REGEN, {K::HP_REGEN_NONE, K::HP_REGEN_MORE, K::HP_REGEN_GODMODE}},
        {K::ADAPTIVE_DIFFICULTY, onOff},
        {K::FLASH_REDUCTION, onOff},
    };
    ForEveryLanguageAndFont([&](size_t l, const Localization& strings, const BMFont& font, const char* fontName) {
        auto width = [&](K key) { return font.MeasureString(std::string_view(strings[key]), {0, 0}, 0, -1, false, 1).X; };
        for (const OptionRow& row : rows) {
            float widest = float(row.FixedValueWidth);
            for (K value : row.Values) widest = std::max(widest, width(value));
            EXPECT_LE(width(row.Label) + widest, 239.0f) << LanguageCodes[l] << " " << fontName << ": "
                                                         << strings[row.Label] << " beside a value " << widest
                                                         << " pixels wide";
        }
    });
}

// The options screen's tab strip runs from the panel's left edge: the five tab names 2 pixels either side of
// the slashes between them, then 2 pixels and the next-tab prompt (at most 21 pixels wide, a gamepad's), all
// short of the panel frame's outer edge 302 pixels on.
TEST(TextFit, TheOptionsTabStripEndsWithinThePanel) {
    using K = SettingsString;
    const std::array<K, 5> tabs{K::GAME, K::VIDEO, K::AUDIO, K::CONTROLS, K::ACCESSIBILITY};
    ForEveryLanguageAndFont([&](size_t l, const Localization& strings, const BMFont& font, const char* fontName) {
        auto width = [&](std::string_view text) { return int(font.MeasureString(text, {0, 0}, 0, -1, false, 1).X + 0.5f); };
        int end = 0;
        std::string strip;
        for (size_t i = 0; i < tabs.size(); ++i) {
            if (i > 0) end += 2 + width("/") + 2, strip += "/";
            end += width(strings[tabs[i]]);
            strip += strings[tabs[i]];
        }
        EXPECT_LE(end + 2 + 21, 302) << LanguageCodes[l] << " " << fontName << ": " << strip;
    });
}

// The bonus lists write a lowering bonus with the minus sign centred in the plus sign's slot: both fonts draw it,
// as wide as the plus, so that it stands against its figure as the plus does.
TEST(TextFit, BothFontsDrawAMinusSignAsWideAsThePlus) {
    ForEveryLanguageAndFont([&](size_t l, const Localization&, const BMFont& font, const char* fontName) {
        auto width = [&](std::string_view s) { return font.MeasureString(s, {0, 0}, 0, -1, false, 1).X; };
        EXPECT_NE(font.Glyph(u'\u2212'), nullptr) << fontName;
        EXPECT_NEAR(width("\xE2\x88\x92"), width("+"), 0.5f) << LanguageCodes[l] << " " << fontName;
    });
}

// The pause menu's note that leaving costs health stands 4 pixels right of the painted "save and quit" label,
// which is centred on the 480-pixel canvas; the play field ends at x 408, where the HUD column and its bonus
// list begin. Nothing else measures this note: it must end inside the room, whatever width each language's
// label is painted at.
TEST(TextFit, ThePauseNoteBesideSaveAndQuitEndsInsideTheRoom) {
    constexpr int CanvasWidth = 480, PlayFieldRight = 408;
    // The menu centres the word's letters, not its whole picture, and starts the note 4 px after them.
    InterfaceAtlas atlas;
    const TexturePixels& sheet = test::BuiltTexture(TextureManager::AssetName(TextureManager::PauseSettingsTextureId,
                                                                              TextureType::Common));
    atlas.MeasureLabels(sheet.Width, sheet.Height, sheet.Pixels);
    ForEveryLanguageAndFont([&](size_t l, const Localization& strings, const BMFont& font, const char* fontName) {
        const int label = atlas.LabelInk(Language(l), StaticTextType::SaveAndExit).Width;
        const std::string& note = strings[GameplayString::Exit_HP];
        const int start = (CanvasWidth - label) / 2 + label + 4;
        const float end = float(start) + font.MeasureString(std::string_view(note), {0, 0}, 0, -1, false, 1).X;
        EXPECT_LE(end, float(PlayFieldRight)) << LanguageCodes[l] << " " << fontName << ": \"" << note
                                              << "\" from x " << start << " beside a label " << label << " wide";
    });
}

// The warning that unsaved progress is lost, under the pause menu while Restart or Return to hub is chosen in a
// world (and under the question that follows): measured within the menu's bound of 470 pixels and centred on the
// 480-pixel canvas. The room lies between the side panels, x 72 to 408; a wider line runs over both walls.
TEST(TextFit, TheRestartWarningUnderThePauseMenuStaysInsideTheRoom) {
    constexpr float CanvasWidth = 480, WarningBound = 470;
    constexpr int PlayFieldLeft = 72, PlayFieldRight = 408;
    ForEveryLanguageAndFont([&](size_t l, const Localization& strings, const BMFont& font, const char* fontName) {
        const std::string& warning = strings[GameplayString::Pause_WARNING];
        const float width = font.MeasureString(std::string_view(warning), {WarningBound, 0}, 0, -1, false, 1).X;
        const int start = int((CanvasWidth - width) / 2);
        const std::string where = std::string(LanguageCodes[l]) + " " + fontName + ": \"" + warning + "\" " +
                                  std::to_string(int(width + 0.5f)) + " pixels wide";
        EXPECT_GE(start, PlayFieldLeft) << where;
        EXPECT_LE(float(start) + width, float(PlayFieldRight)) << where;
    });
}

}  // namespace
}  // namespace qv
