#include "qvcontent/PlateContrast.h"

#include <cstdio>

#include "gfx/InterfaceAtlas.h"
#include "gfx/TextContrast.h"
#include "qvcontent/StoryArt.h"
#include "screens/SettingsManager.h"
#include "screens/TitleScreenManager.h"
#include "story/DialogManager.h"
#include "ui/SkillTreeAtlas.h"
#include "ui/UIManager.h"

namespace qv::tools {

namespace {

constexpr const char* Menus = "common_2";
constexpr const char* Drops = "common_3";
constexpr Color White(255, 255, 255);

std::string Describe(Color c) {
    return "(" + std::to_string(c.R) + ", " + std::to_string(c.G) + ", " + std::to_string(c.B) + ")";
}

Color Multiply(Color art, Color tint) {
    return {art.R * tint.R / 255, art.G * tint.G / 255, art.B * tint.B / 255};
}

// Key caps and pad or mouse glyphs carry text (a key's name, or the letter the glyph cuts out of itself, which
// shows what lies behind): the cap's middle piece and every glyph, tinted `plate`, under `text`.
void AddKeys(std::vector<TextPlate>& plates, const std::string& where, Color plate, Color text) {
    const InterfaceAtlas atlas;
    plates.push_back({"key cap " + where, Menus, atlas.KeyboardGenericPrompt()[1], plate, text});
    for (const auto& row : atlas.ButtonPrompts())
        for (const Rectangle& glyph : row) plates.push_back({"glyph " + where, Menus, glyph, plate, text});
}

}  // namespace

std::vector<TextPlate> GameTextPlates() {
    const InterfaceAtlas atlas;
    const Rectangle barMiddle = atlas.HighlightRectangles()[1];
    std::vector<TextPlate> plates;
    // Prompt bars (Back, Continue, OK, Apply, Unlock, ...): red at rest, white under the pointer; the key or
    // glyph on a bar is drawn in the text's ink with the bar's colour through it.
    for (Color bar : {UIManager::_mapPromptColor, White}) {
        const std::string where = bar == White ? "on a prompt bar under the pointer" : "on a prompt bar";
        plates.push_back({"prompt bar" + std::string(bar == White ? " under the pointer" : ""), Menus, barMiddle, bar,
                          ReadableInk(bar)});
        AddKeys(plates, where, ReadableInk(bar), bar);
    }
    // Prompts in the world (fixtures, drops, the conversation box, the tutorial): cyan, or white while lit.
    AddKeys(plates, "in the world", TextureManager::PromptColor(), TextureManager::BackgroundColor());
    AddKeys(plates, "in the world, lit", White, TextureManager::BackgroundColor());
    AddKeys(plates, "on a skill's plate", UIManager::_mapPromptColor, ReadableInk(UIManager::_mapPromptColor));
    // The options' rows: the selected row's white bar, and the key caps of the others, of the selected one and
    // of a key bound twice.
    using S = SettingsManager;
    plates.push_back({"options highlight bar", Menus, barMiddle, White, S::_highlightColor});
    plates.push_back({"options key cap", Menus, atlas.KeyboardGenericPrompt()[1], S::_selectedColor,
                      ReadableInk(S::_selectedColor)});
    plates.push_back({"options key cap, selected row", Menus, atlas.KeyboardGenericPrompt()[1], S::_highlightColor,
                      White});
    plates.push_back({"options key cap, bound twice", Menus, atlas.KeyboardGenericPrompt()[1], S::_errorColor,
                      ReadableInk(S::_errorColor)});
    // Boxes of one stretched white pixel: the title's community link (teal, orange when chosen) and the
    // terminal's title bar.
    plates.push_back({"community link", Menus, TextureManager::TitleWhitePixel(), TitleScreenManager::_socialColor,
                      ReadableInk(TitleScreenManager::_socialColor)});
    plates.push_back({"community link, chosen", Menus, TextureManager::TitleWhitePixel(),
                      TitleScreenManager::_selectedColor, ReadableInk(TitleScreenManager::_selectedColor)});
    plates.push_back({"terminal title bar", "common_0", TextureManager::WhitePixel(), UIManager::_mapPromptColor,
                      ReadableInk(UIManager::_mapPromptColor)});
    // The open conversation box, inside its rim, with each colour a line is written in.
    const Rectangle box = DialogManager::_frames[size_t(DialogManager::_visibleFrame)];
    const int rim = ConversationBoxEdgeInset + 3;
    const Rectangle inside(box.X + rim, box.Y + rim, box.Width - 2 * rim, box.Height - 2 * rim);
    for (Color line : {DialogManager::_textColor, DialogManager::_warningTextColor, DialogManager::_logTextColor})
        plates.push_back({"conversation box", Drops, inside, White, line});
    return plates;
}

std::vector<std::string> UnreadablePlates(const std::vector<TextPlate>& plates, const std::string& asset,
                                          const Image& sheet) {
    std::vector<std::string> faults;
    for (const TextPlate& p : plates) {
        if (p.Asset != asset) continue;
        const std::string where = p.Asset + " (" + std::to_string(p.Piece.X) + ", " + std::to_string(p.Piece.Y) + ", " +
                                  std::to_string(p.Piece.Width) + "×" + std::to_string(p.Piece.Height) + ")";
        bool painted = false;
        double worst = 21.0;
        Color worstPlate;
        for (int y = p.Piece.Y; y < p.Piece.Bottom(); ++y)
            for (int x = p.Piece.X; x < p.Piece.Right(); ++x) {
                if (x < 0 || y < 0 || x >= sheet.Width() || y >= sheet.Height()) continue;
                const Color art = sheet.At(x, y);
                if (art.A < 255) continue;
                painted = true;
                const Color shown = Multiply(art, p.Tint);
                const double ratio = ContrastRatio(shown, p.Text);
                if (ratio < worst) worst = ratio, worstPlate = shown;
            }
        if (!painted) {
            faults.push_back(p.Name + " at " + where + ": no opaque pixel for the text " + Describe(p.Text) + " to stand on");
        } else if (worst < ReadableContrast) {
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.2f", worst);
            faults.push_back(p.Name + " at " + where + ": text " + Describe(p.Text) + " on " + Describe(worstPlate) +
                             " is " + ratio + ":1, below 4.5:1");
        }
    }
    return faults;
}

std::vector<TextArt> GameTextArt() {
    using U = UIManager;
    const InterfaceAtlas atlas;
    const Color navy = TextureManager::BackgroundColor();
    std::vector<TextArt> pieces;
    // The health bar's digits stand on the bar's changing colours: they carry their own outline.
    for (const Rectangle& r : U::_lifeBarFont) pieces.push_back({"health digit", "common_0", r, std::nullopt});
    // The money and skill point counters (padding zeros, digits, the blink's looks) stand side by side, each
    // cell its own dark ground.
    for (size_t row = 0; row <= 3; ++row)  // the last row is the price tag's appearing coin, no digit
        for (const Rectangle& r : atlas.MoneyFont()[row]) pieces.push_back({"money digit", "common_0", r, std::nullopt});
    // The pending amount's small digits lean on the outline of the glyph beside them.
    for (int row = 0; row < U::BonusMoneyRows; ++row)
        for (int k = 0; k < 12; ++k) pieces.push_back({"pending digit", "common_0", U::BonusMoneyGlyph(row, k), navy});
    // The skill tree's counter the same way, on the veil the tree lays over the hub (its row 0 is row 1's 0).
    using A = SkillTreeAtlas;
    for (size_t row = 1; row <= 3; ++row)
        for (const Rectangle& r : atlas.MoneyFontSkillTree()[row])
            pieces.push_back({"skill tree digit", Drops, r, navy});
    for (int row = 0; row < A::SkillBonusMoneyRows; ++row)
        for (int k = 0; k < 12; ++k)
            pieces.push_back({"skill tree pending digit", Drops, A::SkillBonusMoneyGlyph(row, k), navy});
    // The boss's letters over the room's top, as they appear and blink (their last frames dissolve them).
    for (int letter = 0; letter < 26; ++letter)
        for (int frame = 0; frame < U::_bossMaxAfterBlinkFrame; ++frame)
            pieces.push_back({std::string("boss letter ") + char('A' + letter), Drops, U::BossBigNameFont(letter, frame),
                              std::nullopt});
    return pieces;
}

std::vector<std::string> UnreadableTextArt(const std::vector<TextArt>& pieces, const std::string& asset,
                                           const Image& sheet) {
    std::vector<std::string> faults;
    for (const TextArt& p : pieces) {
        if (p.Asset != asset) continue;
        const Rectangle r = p.Piece;
        const std::string where = p.Asset + " (" + std::to_string(r.X) + ", " + std::to_string(r.Y) + ", " +
                                  std::to_string(r.Width) + "×" + std::to_string(r.Height) + ")";
        auto inside = [&](int x, int y) { return x >= r.X && y >= r.Y && x < r.Right() && y < r.Bottom(); };
        auto pixel = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < sheet.Width() && y < sheet.Height() ? sheet.At(x, y) : Color(0, 0, 0, 0);
        };
        std::optional<Color> ink;
        for (int y = r.Y; y < r.Bottom(); ++y)
            for (int x = r.X; x < r.Right(); ++x) {
                const Color c = pixel(x, y);
                if (c.A == 255 && (!ink || RelativeLuminance(c) > RelativeLuminance(*ink))) ink = c;
            }
        if (!ink) {
            faults.push_back(p.Name + " at " + where + ": no opaque pixel");
            continue;
        }
        double worst = 21.0;
        std::string worstAt;
        for (int y = r.Y; y < r.Bottom(); ++y)
            for (int x = r.X; x < r.Right(); ++x) {
                if (pixel(x, y) != *ink) continue;
                for (const Point d : {Point(1, 0), Point(-1, 0), Point(0, 1), Point(0, -1)}) {
                    const int nx = x + d.X, ny = y + d.Y;
                    const Color beside = pixel(nx, ny);
                    if (beside == *ink) continue;
                    std::optional<Color> shown;
                    if (inside(nx, ny) && beside.A == 255) shown = beside;
                    else shown = p.Under;
                    const double ratio = shown ? ContrastRatio(*ink, *shown) : 1.0;
                    if (ratio >= worst) continue;
                    worst = ratio;
                    worstAt = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + Describe(*ink) +
                              (shown ? " beside " + Describe(*shown) : " beside a clear pixel, on the room's picture");
                }
            }
        if (worst < ReadableContrast) {
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.2f", worst);
            faults.push_back(p.Name + " at " + where + ": stroke at " + worstAt + " is " + ratio + ":1, below 4.5:1");
        }
    }
    return faults;
}

}  // namespace qv::tools
