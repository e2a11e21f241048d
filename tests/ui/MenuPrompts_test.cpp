/*
 * Checks the button and key prompts the UI draws: how wide they measure, which sprites they place
 * and in which order, how they are tinted and when the pointer hits them. A test sets up a rig
 * with an input device, asks the UI for the measured width, then draws inside Record and compares
 * the returned sprites with positions worked out from the right edge or the centre. Sprites are
 * picked out by index, so draw order is part of what is pinned. Text glyphs do not come back with
 * the sprites; they are read afterwards from the shared text queue.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"

#include <algorithm>
#include <cmath>

using namespace qv;
using namespace qv::test;

namespace {

// Text colour on the white bar under the pointer; a key cap's plate takes it there too.
constexpr Color Ink{31, 24, 51, 255};
// The bar's tint in a standard prompt away from the pointer. DrawMenuPrompt takes its bar colour
// from the caller instead.
constexpr Color Bar{201, 48, 56, 255};

// None leaves the rig with no device chosen, which is a case of its own: the standard prompt then
// falls back on the preferred pad style.
enum class DeviceKind { None, Pad, Keyboard };

struct PromptCase {
    const char* What;
    ButtonPromptsType Style;
    DeviceKind Device;
    ActionPromptType Prompt;
    // First index into ButtonPrompts(). The table below uses 0 for PlayStation, 1 for Xbox, 2 for
    // Nintendo and 3 for the keyboard.
    int GlyphSet;    // -1: no glyph
    int GlyphIndex;  // in that set
};

// The style preference is set whatever the device, so a keyboard case can show that a Nintendo
// preference neither changes its glyph set nor swaps its buttons.
void Use(UIRig& rig, DeviceKind device, ButtonPromptsType style) {
    rig.Preferences.SetButtonPrompts(style);
    if (device == DeviceKind::Pad) rig.UsePad(style);
    if (device == DeviceKind::Keyboard) rig.UseKeyboard();
}

}  // namespace

// The box, the pieces and the glyph of a standard prompt, by style, device and prompt.
TEST(MenuPrompts, StandardPromptLayout) {
    // The Nintendo swap needs a Nintendo pad in use: Select takes glyph 1 there, but glyph 0 when
    // the same style is only the preference. The last two rows reach the text-only layout in two
    // ways, by a prompt of None and by a glyph the keyboard set lacks.
    const PromptCase cases[] = {
        {"Xbox pad select", ButtonPromptsType::Xbox, DeviceKind::Pad, ActionPromptType::Select, 1, 0},
        {"PlayStation pad option", ButtonPromptsType::PlayStation, DeviceKind::Pad, ActionPromptType::Option, 0, 2},
        {"Nintendo pad select swaps to B", ButtonPromptsType::Nintendo, DeviceKind::Pad, ActionPromptType::Select, 2, 1},
        {"Nintendo pad cancel swaps to A", ButtonPromptsType::Nintendo, DeviceKind::Pad, ActionPromptType::Cancel, 2, 0},
        {"Nintendo keyboard: no swap", ButtonPromptsType::Nintendo, DeviceKind::Keyboard, ActionPromptType::Select, 3, 0},
        {"keyboard cancel", ButtonPromptsType::Xbox, DeviceKind::Keyboard, ActionPromptType::Cancel, 3, 1},
        {"no device: the preferred pad, no swap", ButtonPromptsType::Nintendo, DeviceKind::None,
         ActionPromptType::Select, 2, 0},
        {"none: text alone", ButtonPromptsType::Xbox, DeviceKind::Pad, ActionPromptType::None, -1, 0},
        {"keyboard has no Option2 glyph", ButtonPromptsType::Xbox, DeviceKind::Keyboard, ActionPromptType::Option2, -1, 0},
    };
    for (const PromptCase& c : cases) {
        for (const std::string text : {"OK", "Start new"}) {
            // A new rig for each text, so no device or preference carries over from the case
            // before.
            UIRig rig;
            Use(rig, c.Device, c.Style);
            const int endX = 300, y = 100;
            const int textWidth = rig.Width(text);
            // The test on GlyphSet must come first, since -1 cast to size_t would index far
            // outside the sets. The empty rectangle adds no width to the sums below.
            const Rectangle glyph = c.GlyphSet >= 0 ? rig.Atlas().ButtonPrompts()[size_t(c.GlyphSet)][size_t(c.GlyphIndex)]
                                                    : Rectangle();
            // The 8 is two 3-pixel caps and a 3-pixel gap between glyph and text, less 1 because
            // the text takes up textWidth - 1. With a text of 10 and a glyph of 12, W is 30 and
            // the box runs from 270 to 300.
            const int W = textWidth + glyph.Width + 8;
            EXPECT_EQ(rig.UI->MeasureStandardMenuPrompt(c.Prompt, text), W) << c.What;
            MenuPromptProperty result;
            auto sprites = rig.Record([&](SpriteBatch& sb) {
                result = rig.UI->DrawStandardMenuPrompt(sb, endX, y, c.Prompt, text, std::nullopt);
            });
            const bool hasGlyph = c.GlyphSet >= 0;
            // Without a glyph the drawn box is one pixel wider than MeasureStandardMenuPrompt
            // reports: a text of 10 measures 18 and draws 19.
            EXPECT_EQ(result.Width, hasGlyph ? W : W + 1) << c.What;
            EXPECT_FALSE(result.IsMouseSelected);
            // Draw order is right cap, middle, glyph if there is one, left cap. The left cap is
            // therefore taken with back() below, not by a fixed index.
            ASSERT_EQ(sprites.size(), hasGlyph ? 4u : 3u) << c.What;
            const auto& bar = rig.Atlas().HighlightRectangles();
            EXPECT_EQ(sprites[0].Destination, Rectangle(endX - 3, y, 3, 14)) << c.What;
            EXPECT_EQ(sprites[0].Source, bar[2]);
            // The middle reaches one column under each 3-pixel cap. For W = 30 it covers 272 to
            // 298, while the right cap starts at 297.
            EXPECT_EQ(sprites[1].Destination, Rectangle(endX - W + 2, y, W - 4, 14)) << c.What;
            EXPECT_EQ(sprites[1].Tint, Bar);
            if (hasGlyph) {
                // Keyboard glyphs sit one row lower than pad glyphs.
                const int row = c.Device == DeviceKind::Keyboard ? y + 1 : y;
                EXPECT_EQ(sprites[2].Source, glyph) << c.What;
                // Counted leftward from endX: cap, text, gap, glyph. With a text of 10 and a glyph
                // of 12 the glyph starts at 300 - 3 - 9 - 12 - 3 = 273 and ends at 285, three
                // pixels before the text at 288.
                EXPECT_EQ(sprites[2].Destination, Rectangle(endX - 3 - (textWidth - 1) - glyph.Width - 3, row,
                                                            glyph.Width, glyph.Height)) << c.What;
                EXPECT_EQ(sprites[2].Tint, Color::White()) << "dark ink cannot be read on the red bar";
            }
            const SpriteRecord& left = sprites.back();
            EXPECT_EQ(left.Source, bar[0]);
            EXPECT_EQ(left.Destination->X, endX - result.Width) << c.What;
            // The text's first glyph: one pixel further left without a glyph.
            const auto chars = UIRig::Chars();
            ASSERT_FALSE(chars.empty());
            const float textX = float(endX - 3 - (textWidth - 1) - (hasGlyph ? 0 : 1));
            // On the bar's top row, where the tallest letters begin (this font's glyphs sit a row lower).
            EXPECT_EQ(chars[0].Position, Vector2(textX, float(y + 1))) << c.What;
            EXPECT_EQ(chars[0].Tint, Color::White()) << c.What;
        }
    }
}

// The hit box is half open: the left and top edges belong to it, the right and bottom edges do
// not. With endX 200 and y 50, the point (199, 63) hits, while x = 200 or y = 64 misses.
TEST(MenuPrompts, PointerHitsTheBoxEdges) {
    struct Case {
        Point P;
        bool Inside;
    };
    UIRig rig;
    rig.UseKeyboard();
    const int endX = 200, y = 50;
    // The measured width can stand for the drawn box here because this prompt has a glyph; a
    // text-only one is drawn a pixel wider.
    const int W = rig.UI->MeasureStandardMenuPrompt(ActionPromptType::Select, "Yes");
    for (Case c : {Case{{endX, y}, false}, Case{{endX - W, y}, true}, Case{{endX - W, y + 14}, false},
                   Case{{endX - 1, y + 13}, true}, Case{{endX - W - 1, y + 5}, false}, Case{{endX - 5, y - 1}, false}}) {
        MenuPromptProperty result;
        auto sprites = rig.Record([&](SpriteBatch& sb) {
            result = rig.UI->DrawStandardMenuPrompt(sb, endX, y, ActionPromptType::Select, "Yes", c.P);
        });
        EXPECT_EQ(result.IsMouseSelected, c.Inside) << c.P.X << "," << c.P.Y;
        EXPECT_EQ(sprites[0].Tint, c.Inside ? Color::White() : Bar);
        // Dark ink on the white bar under the pointer, white on the red one, where dark ink reads at barely 3:1.
        EXPECT_EQ(UIRig::Chars()[0].Tint, c.Inside ? Ink : Color::White());
    }
}

TEST(MenuPrompts, KeyCapHoldsTheBindingsName) {
    // A control prompt shows the key cap even with no device chosen, unlike the standard prompt,
    // which turns to the preferred pad.
    for (bool noDevice : {true, false}) {
        UIRig rig;
        if (!noDevice) rig.UseKeyboard();
        ASSERT_EQ(rig.Input.SlashKey.Name, "LMB");
        const int N = rig.Width("LMB");
        // Two 4-pixel ends around a middle of N - 1. The flag changes nothing for a key cap; only
        // a pad glyph grows with it.
        EXPECT_EQ(rig.UI->MeasureControlPrompt(OptionEntry::Slash, false), 2 * 4 - 1 + N);
        EXPECT_EQ(rig.UI->MeasureControlPrompt(OptionEntry::Slash, true), 2 * 4 - 1 + N);
        const Color frame{10, 20, 30, 255}, name{40, 50, 60, 255};
        auto sprites = rig.Record([&](SpriteBatch& sb) {
            rig.UI->DrawControlPrompt(sb, OptionEntry::Slash, 100, 60, frame, name, false);
        });
        // Right edge of a cap centred on x = 100, the half width rounded down. For N = 12 the cap
        // is 19 wide, so R is 109 and the pieces cover 105 to 109, 94 to 105 and 90 to 94.
        const int R = 100 + (2 * 4 + N - 1) / 2;
        ASSERT_EQ(sprites.size(), 3u);
        const auto& cap = rig.Atlas().KeyboardGenericPrompt();
        EXPECT_EQ(sprites[0].Destination, Rectangle(R - 4, 54, 4, 12));
        EXPECT_EQ(sprites[0].Source, cap[2]);
        EXPECT_EQ(sprites[1].Destination, Rectangle(R - 4 - N + 1, 54, N - 1, 12));
        EXPECT_EQ(sprites[2].Destination, Rectangle(R - 8 - N + 1, 54, 4, 12));
        for (const auto& s : sprites) EXPECT_EQ(s.Tint, frame);
        EXPECT_EQ(UIRig::CharText(), "LMB");
        // The name's line (10 high) centred in the plate's 12 rows; the glyph sits 1 below its line's top.
        EXPECT_EQ(UIRig::Chars()[0].Position, Vector2(float(R - 4 - N + 1), 54 + 1 + 1));
        EXPECT_EQ(UIRig::Chars()[0].Tint, name);
    }
}

// The game's own fonts on every key cap: each glyph lies wholly inside the cap's plate, the name's line centred
// in it top to bottom, for names with capitals, descenders and one as long as "L.Shift".
TEST(MenuPrompts, KeyNamesLieInsideTheirCapsInTheGamesFonts) {
    const std::filesystem::path content = QV_CONTENT_DIR;
    // The fonts are owned here and the rigs get plain pointers, so both must outlive the loops
    // below.
    const auto pixel = BMFont::Load("Fonts/pixelated", content, {});
    const auto hd = BMFont::Load("Fonts/highdef", content, {}, "Fonts/highdef_cjk");
    struct Font {
        const char* What;
        const BMFont* Font;
        bool HD;
    };
    for (const Font& font : {Font{"pixel font", pixel.get(), false}, Font{"high-definition font", hd.get(), true}}) {
        const float k = font.HD ? 4.0f : 1.0f;  // text positions are in the font's own units
        for (const char* name : {"LMB", "Tab", "Space", "L.Shift", "W", "Up", "Num 9"}) {
            for (bool inMenuPrompt : {false, true}) {
                UIRig rig;
                // Must come after the rig, whose own settings it overrides; being declared later,
                // it is also destroyed first.
                ScopedTextSettings text{TextSettings{font.HD, Language::EN}};  // over the rig's own
                rig.UseKeyboard();
                rig.GameFont = font.Font;
                rig.Input.SlashKey.Name = name;
                auto sprites = rig.Record([&](SpriteBatch& sb) {
                    if (inMenuPrompt) rig.UI->DrawMenuPrompt(sb, 300, 100, OptionEntry::Slash, "Back", Bar);
                    else rig.UI->DrawControlPrompt(sb, OptionEntry::Slash, 100, 60, Bar, Ink, false);
                });
                // Also keeps the unsigned size() - 3 below from wrapping round.
                ASSERT_GE(sprites.size(), 3u);
                // The cap's three pieces are the last three sprites; its name the last glyphs queued.
                float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
                for (size_t i = sprites.size() - 3; i < sprites.size(); ++i) {
                    const Rectangle d = *sprites[i].Destination;
                    left = std::min(left, float(d.X)), right = std::max(right, float(d.Right()));
                    top = std::min(top, float(d.Y)), bottom = std::max(bottom, float(d.Bottom()));
                }
                const TextRenderer& queue = TextRenderer::Instance();
                // Counts bytes as glyphs, which holds because these names are plain ASCII. A name
                // with multi-byte characters would reach back into glyphs queued before it.
                const int count = int(std::string_view(name).size());
                ASSERT_GE(queue.QueuedCount(), count);
                float inkTop = 1e9f, inkBottom = -1e9f;
                for (int i = queue.QueuedCount() - count; i < queue.QueuedCount(); ++i) {
                    const CharDrawInfo& c = queue.Queued(i);
                    if (c.Source().Width == 0 || c.Source().Height == 0) continue;  // a space
                    // Dividing by k brings glyph positions and sizes to the canvas pixels the
                    // sprites use: 400 in the high-definition font is 100 on the canvas.
                    const float x0 = c.Position().X / k, y0 = c.Position().Y / k;
                    const float x1 = x0 + float(c.Source().Width) * c.Scale() / k;
                    const float y1 = y0 + float(c.Source().Height) * c.Scale() / k;
                    const std::string where = std::string(font.What) + " \"" + name + "\"" +
                                              (inMenuPrompt ? " in a menu prompt" : "") + " glyph " + std::to_string(i);
                    EXPECT_GE(x0, left) << where;
                    EXPECT_LE(x1, right) << where;
                    EXPECT_GE(y0, top) << where;
                    EXPECT_LE(y1, bottom) << where;
                    inkTop = std::min(inkTop, y0), inkBottom = std::max(inkBottom, y1);
                }
                // Compares the free rows above and below the ink. A difference of 2, such as 2
                // above and 4 below, means the name is one pixel off centre.
                EXPECT_LE(std::abs((inkTop - top) - (bottom - inkBottom)), 2.0f)
                    << font.What << " \"" << name << "\": the name is not centred in its cap: " << inkTop - top
                    << " above, " << bottom - inkBottom << " below";
            }
        }
    }
}

TEST(MenuPrompts, PadGlyphOfABindingWithItsShadow) {
    UIRig rig;
    rig.UsePad(ButtonPromptsType::Nintendo);
    ASSERT_EQ(rig.Input.MapButton.Button(), GamePadButton::Back);
    const Rectangle back = rig.Atlas().ButtonPrompts()[2][size_t(GamePadButton::Back)];
    // The two flags run opposite ways: true here adds the shadow's extra column, while true in
    // DrawControlPrompt leaves the shadow out.
    EXPECT_EQ(rig.UI->MeasureControlPrompt(OptionEntry::Map, false), back.Width);
    EXPECT_EQ(rig.UI->MeasureControlPrompt(OptionEntry::Map, true), back.Width + 1);
    const Color glyphColor{1, 2, 3, 255};
    auto shadowed = rig.Record([&](SpriteBatch& sb) {
        rig.UI->DrawControlPrompt(sb, OptionEntry::Map, 101, 51, glyphColor, Color::White(), false);
    });
    ASSERT_EQ(shadowed.size(), 4u);
    // Integer halves, so an odd size leans right and down: a width of 13 centred on 101 covers 95
    // to 108.
    const int left = 101 - back.Width / 2, top = 51 - back.Height / 2;
    // The shadow is three copies, right, diagonal and below, drawn before the glyph so that it
    // lies on top of them.
    EXPECT_EQ(shadowed[0].Destination, Rectangle(left + 1, top, back.Width, back.Height));
    EXPECT_EQ(shadowed[1].Destination, Rectangle(left + 1, top + 1, back.Width, back.Height));
    EXPECT_EQ(shadowed[2].Destination, Rectangle(left, top + 1, back.Width, back.Height));
    // The shadow is the dark ground's colour, not the text colour passed in.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shadowed[size_t(i)].Tint, TextureManager::BackgroundColor());
    EXPECT_EQ(shadowed[3].Destination, Rectangle(left, top, back.Width, back.Height));
    EXPECT_EQ(shadowed[3].Tint, glyphColor);
    EXPECT_EQ(shadowed[3].Source, back);
    auto inMenu = rig.Record([&](SpriteBatch& sb) {
        rig.UI->DrawControlPrompt(sb, OptionEntry::Map, 101, 51, glyphColor, Color::White(), true);
    });
    EXPECT_EQ(inMenu.size(), 1u) << "no shadow on a bar";
}

TEST(MenuPrompts, OnlyTheRebindableActionsHaveAGlyph) {
    UIRig rig;
    rig.UseKeyboard();
    for (int option : {0, 19, 32, -1}) {
        EXPECT_EQ(rig.UI->MeasureControlPrompt(OptionEntry(option), true), 0) << option;
        // Starts as true so that the false expected below has to come from DrawMenuPrompt. The
        // pointer at (95, 12) would lie on a bar ending at x = 100 if one were drawn.
        bool hit = true;
        auto sprites = rig.Record([&](SpriteBatch& sb) {
            rig.UI->DrawControlPrompt(sb, OptionEntry(option), 10, 10, Ink, Ink, false);
            hit = rig.UI->DrawMenuPrompt(sb, 100, 10, OptionEntry(option), "Jump", Bar, Point(95, 12));
        });
        EXPECT_TRUE(sprites.empty()) << option;
        EXPECT_FALSE(hit);
    }
}

TEST(MenuPrompts, MenuPromptWithAControl) {
    UIRig rig;
    rig.UseKeyboard();
    const int endX = 400, y = 80;
    // Measured without the shadow column, as a control on a bar is drawn without one.
    const int C = rig.UI->MeasureControlPrompt(OptionEntry::Jump, false);
    const int tw = rig.Width("Jump");
    const int W = tw + C + 8;
    const Color callerColor{9, 9, 9, 255};
    bool inside = false;
    auto sprites = rig.Record([&](SpriteBatch& sb) {
        inside = rig.UI->DrawMenuPrompt(sb, endX, y, OptionEntry::Jump, "Jump", callerColor, Point(endX - W, y));
    });
    EXPECT_TRUE(inside);
    ASSERT_EQ(sprites.size(), 6u);  // bar end, middle, left cap, then the key cap's three pieces
    EXPECT_EQ(sprites[1].Destination, Rectangle(endX - W + 2, y, W - 4, 14));
    EXPECT_EQ(sprites[0].Tint, Color::White()) << "under the pointer";
    // Left edge of the slot kept for the control, found with the same steps as the glyph of a
    // standard prompt.
    const int pen = endX - 3 - (tw - 1) - C - 3;
    EXPECT_EQ(sprites[2].Destination->X, pen - 3);
    // The key cap is centred on the pen's slot, one pixel lower for the keyboard, in the ink; its name in
    // the bar's colour.
    const int centre = pen + C / 2, R = centre + C / 2;
    // From the slot's top at y + 1, down 6 to the cap's centre and back up half its 12 rows,
    // giving 81.
    EXPECT_EQ(sprites[3].Destination, Rectangle(R - 4, y + 1 + 6 - 6, 4, 12));
    EXPECT_EQ(sprites[3].Tint, Ink);
    const auto chars = UIRig::Chars();
    ASSERT_EQ(UIRig::CharText(), "Jump" + rig.Input.JumpKey.Name);
    EXPECT_EQ(chars.back().Tint, Color::White());

    // The pointer is now on endX, the first column outside the box, so the bar takes the caller's
    // colour. inside is still true from the first drawing, so the call has to clear it.
    auto away = rig.Record([&](SpriteBatch& sb) {
        inside = rig.UI->DrawMenuPrompt(sb, endX, y, OptionEntry::Jump, "Jump", callerColor, Point(endX, y));
    });
    EXPECT_FALSE(inside);
    EXPECT_EQ(away[0].Tint, callerColor);
}
