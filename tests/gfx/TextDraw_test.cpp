/*
 * Checks where text lands by reading back the sprites that a recording back end was asked to draw.
 * DrawString and DrawInt32 only queue glyphs in the shared TextRenderer; drawing one of its layers
 * then sends them through the sprite batch to a render target, and the tests compare the recorded
 * positions, source rows and textures with figures worked out from the synthetic font. Shadow
 * boxes take another path, straight into a begun batch. The renderer's queue and layer and
 * BMFont's settings source and shadow pixel outlive a single test, so fixture and tests put them
 * back. The last test needs no device and checks disposal of a font's pages alone.
 */
#include <gtest/gtest.h>

#include <map>

#include "gfx/TestFont.h"
#include "gfx/TextRenderer.h"
#include "platform/Graphics.h"
#include "platform/RecordingBackend.h"

namespace qv {
namespace {

using test::ScopedTextSettings;

// Text drawn through the glyph queue into a 1920×1080 text target of the recording back end.
class TextDraw : public ::testing::Test {
protected:
    // The recorder's address is taken before ownership moves to the device, so _rec stays usable
    // for as long as _device lives. The page loader hands back _page whatever name it is asked
    // for, which lets tests recognise glyph sprites by that pointer. The renderer is a singleton,
    // so glyphs or a layer left by an earlier test are cleared here; DrawnGlyphs reads the
    // Gameplay layer unless told otherwise.
    TextDraw() {
        auto recorder = std::make_unique<RecordingBackend>(1920, 1080);
        _rec = recorder.get();
        _device = std::make_unique<GraphicsDevice>(std::move(recorder));
        _batch = std::make_unique<SpriteBatch>(*_device);
        _target = std::make_unique<RenderTarget2D>(*_device, 1920, 1080, "TextTarget");
        _page = Texture2D::SolidColor(256, 64, Color::White(), "Fonts/test_00");
        _white = Texture2D::SolidColor(4, 4, Color::White(), "common_0");
        _font = std::make_unique<BMFont>(test::LoadFont(test::TestFontFile(), [this](const std::string&) { return _page; }));
        TextRenderer::Instance().Flush();
        TextRenderer::Instance().SetLayer(CharDrawLayer::Gameplay);
    }
    // The queue and the shadow pixel were given raw pointers to textures this fixture owns. Both
    // are cleared before the members are destroyed, so that no later test meets a dangling
    // pointer.
    ~TextDraw() override {
        TextRenderer::Instance().Flush();
        BMFont::SetShadowPixel(nullptr, {});
    }

    // What the gameplay layer's draw puts on the text target.
    std::vector<SpriteRecord> DrawnGlyphs(CharDrawLayer layer = CharDrawLayer::Gameplay) {
        // Forgets earlier records first, so that the result holds this draw alone. The queue
        // itself is not flushed here, so a test can draw several layers from one filling.
        _rec->Reset();
        _device->SetRenderTarget(_target.get());
        TextRenderer::Instance().Draw(*_batch, layer);
        _device->SetRenderTarget(nullptr);
        return _rec->SpritesOn(_target.get());
    }

    std::vector<SpriteRecord> Draw(std::string_view text, Vector2 position, Vector2 bound = {},
                                   TextAlignment alignment = TextAlignment::Left, float time = -1,
                                   float scrolling = 0) {
        // Without this flush the glyphs of the previous case in a loop would be drawn again with
        // the new ones.
        TextRenderer::Instance().Flush();
        _font->DrawString(*_batch, text, position, Color::White(), bound, alignment, time, scrolling, 1);
        return DrawnGlyphs();
    }

    // Not owned: it points into the back end held by _device. Members are destroyed in reverse
    // order, so the font, textures, target and batch go before the device they were made with.
    RecordingBackend* _rec;
    std::unique_ptr<GraphicsDevice> _device;
    std::unique_ptr<SpriteBatch> _batch;
    std::unique_ptr<RenderTarget2D> _target;
    std::shared_ptr<Texture2D> _page, _white;
    std::unique_ptr<BMFont> _font;
};

// Gives the true code only below 8000, because MakeGlyph takes the id modulo 8000: 0x3042 (12354)
// would come back as 4354.
char16_t CharOf(const SpriteRecord& s) { return char16_t(s.Source.X / 8); }  // the test font's source x is code × 8

// Position and bound are canvas units, while the expected places are text target pixels, four to a
// canvas unit when hd is set. A negative time turns the typewriter effect off.
struct PlacementCase {
    const char* name;
    std::string text;
    Vector2 position, bound;
    TextAlignment alignment;
    float time;
    bool hd;
    std::vector<Vector2> expected;  // top-left of each queued glyph, in order
};

TEST_F(TextDraw, GlyphPlacement) {
    const std::string a17(17, 'a');  // 101 wide: 16 advances of 6 and a right edge of 5
    // Alignment halves what the line leaves free and drops the fraction: (200 - 101) / 2 = 49.5
    // gives 49, and in high definition (800 - 101) / 2 = 349.5 gives 349. In the 40-wide box "aaa"
    // is 17 wide and starts at 11, "aaaaa" is 29 wide and starts at 5; the space at the wrap
    // leaves no glyph. With the typewriter the newest glyph stands 3 units above its place, the
    // one before it 1 and older ones 0, so at 0.09 the tops are 21, 20 and 18. High definition
    // multiplies these lifts by four, but not the glyph advances.
    const PlacementCase cases[] = {
        {"pen advances", "ab", {10, 20}, {}, TextAlignment::Left, -1, false, {{10, 21}, {16, 21}}},
        {"kerning", "AV", {0, 0}, {}, TextAlignment::Left, -1, false, {{0, 1}, {4, 1}}},
        {"high definition works in four-times units", "ab", {10, 20}, {}, TextAlignment::Left, -1, true,
         {{40, 81}, {46, 81}}},
        {"typewriter at 0.06 shows two, popped", "abc", {10, 20}, {}, TextAlignment::Left, 0.06f, false,
         {{10, 20}, {16, 18}}},
        {"typewriter at 0.09", "abc", {10, 20}, {}, TextAlignment::Left, 0.09f, false, {{10, 21}, {16, 20}, {22, 18}}},
        {"typewriter pop in four-times units", "ab", {0, 0}, {}, TextAlignment::Left, 0.06f, true, {{0, -3}, {6, -11}}},
        {"typewriter counts newlines", "a\nb", {0, 0}, {}, TextAlignment::Left, 0.06f, false, {{0, 0}}},
        {"negative time shows everything in place", "abc", {10, 20}, {}, TextAlignment::Left, -1, false,
         {{10, 21}, {16, 21}, {22, 21}}},
        {"centred offset is truncated", a17, {0, 0}, {200, 0}, TextAlignment::Centered, -1, false, {{49, 1}}},
        {"right aligned", a17, {0, 0}, {200, 0}, TextAlignment::Right, -1, false, {{99, 1}}},
        {"centred in four-times units", a17, {0, 0}, {200, 0}, TextAlignment::Centered, -1, true, {{349, 1}}},
        {"each wrapped line centres on its own width", "aaa aaaaa", {0, 0}, {40, 0}, TextAlignment::Centered, -1,
         false, {{11, 1}, {17, 1}, {23, 1}, {5, 11}, {11, 11}, {17, 11}, {23, 11}, {29, 11}}},
        {"a line ended by a newline is measured to it", "aaa\naaaaa", {0, 0}, {40, 0}, TextAlignment::Centered, -1,
         false, {{11, 1}, {17, 1}, {23, 1}, {5, 11}, {11, 11}, {17, 11}, {23, 11}, {29, 11}}},
    };
    for (const PlacementCase& c : cases) {
        // Lives for one pass of the loop, so each case starts again from the default settings.
        ScopedTextSettings settings({c.hd, Language::EN});
        std::vector<SpriteRecord> glyphs = Draw(c.text, c.position, c.bound, c.alignment, c.time);
        std::vector<Vector2> positions;
        for (const SpriteRecord& g : glyphs) positions.push_back(g.Position);
        std::vector<Vector2> expected = c.expected;
        // For the long run only the first glyph is compared, since it alone shows the alignment
        // offset.
        if (c.text == a17) positions.resize(1);
        EXPECT_EQ(positions, expected) << c.name;
    }
}

TEST_F(TextDraw, GlyphsGoToTheirPageWithTheCallersScaleAndTint) {
    TextRenderer::Instance().Flush();
    // Calls the font directly because the Draw helper fixes the tint to white and the scale to 1.
    _font->DrawString(*_batch, "a", {0, 0}, Color(255, 0, 0), {}, TextAlignment::Left, -1, 0, 2);
    std::vector<SpriteRecord> glyphs = DrawnGlyphs();
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].Texture, _page.get());
    EXPECT_EQ(glyphs[0].Scale, Vector2(2, 2));
    EXPECT_EQ(glyphs[0].Tint, Color(255, 0, 0));
    // The glyph's y offset grows with the scale: 0 + 1 × 2 = 2.
    EXPECT_EQ(glyphs[0].Position, Vector2(0, 2));
    EXPECT_EQ(glyphs[0].State.Sampler, SamplerMode::PointClamp);
}

// Lines are 10 apart; glyphs are 8 rows high at offset 1. The box is [100, 100 + bound y] after scrolling.
TEST_F(TextDraw, VerticalClipping) {
    struct Case {
        const char* name;
        std::string text;
        float boundY, scrolling;
        std::vector<std::pair<float, Rectangle>> expected;  // glyph top and source rows (y, height) as x, width
        int visible;
    };
    // Scrolling by 6 moves the glyph's top from 101 to 95, so 5 rows lie above the box: it is
    // drawn at 100 from source row 5 with 3 rows left. At 9 its rows end exactly at 100, which
    // still queues a glyph of height 0; at 10 they end at 99 and nothing is queued. With a bound
    // of 15 the box ends at 115, so the line at 111 keeps 4 rows and the one at 121 is dropped.
    const Case cases[] = {
        {"inside the box", "a", 20, 0, {{101, {0, 0, 8, 0}}}, 1},
        {"top cut by scrolling", "a", 20, 6, {{100, {5, 0, 3, 0}}}, 1},
        {"rows ending exactly at the top still count", "a", 20, 9, {{100, {8, 0, 0, 0}}}, 1},
        {"rows ending above the top are hidden", "a", 20, 10, {}, 0},
        {"bottom cut, below the box hidden", "a\na\na", 15, 0, {{101, {0, 0, 8, 0}}, {111, {0, 0, 4, 0}}}, 2},
        {"no bound height, no clipping", "a\na\na", 0, 0,
         {{101, {0, 0, 8, 0}}, {111, {0, 0, 8, 0}}, {121, {0, 0, 8, 0}}}, 3},
    };
    for (const Case& c : cases) {
        std::vector<SpriteRecord> glyphs = Draw(c.text, {0, 100}, {0, c.boundY}, TextAlignment::Left, -1, c.scrolling);
        std::vector<std::pair<float, Rectangle>> got;
        for (const SpriteRecord& g : glyphs) got.push_back({g.Position.Y, {g.Source.Y, 0, g.Source.Height, 0}});
        EXPECT_EQ(got, c.expected) << c.name;
        // Counting must apply the same clipping as drawing: in each case the count equals the
        // number of glyphs queued, including the one cut to height 0.
        EXPECT_EQ(_font->GetVisibleCharCount(c.text, {0, c.boundY}, c.scrolling, 1), c.visible) << c.name;
    }
}

TEST_F(TextDraw, HiddenGlyphsStillAdvanceThePen) {
    // The box ends at 112, so the second line, whose top is 111, keeps a single row. Its "d" must
    // still stand one advance of 6 to the right of "c".
    std::vector<SpriteRecord> glyphs = Draw("ab\ncd", {0, 100}, {0, 12}, TextAlignment::Left, -1, 0);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[3].Position, Vector2(6, 111));
    EXPECT_EQ(glyphs[3].Source.Height, 1);
}

TEST_F(TextDraw, VisibleCharactersSkipDroppedSpacesAndNewlines) {
    // "ab cdef" would be 41 wide, so it wraps at 26 and loses its space: 6 of 7 characters count.
    // "ab cd" is 29 wide and fits in 40, so there the space counts too. Carriage returns and
    // newlines do not count, and a view with a null pointer gives 0.
    EXPECT_EQ(_font->GetVisibleCharCount("ab cdef", {26, 0}, 0, 1), 6);
    EXPECT_EQ(_font->GetVisibleCharCount("ab cd", {40, 0}, 0, 1), 5);
    EXPECT_EQ(_font->GetVisibleCharCount("a\r\nb", {}, 0, 1), 2);
    EXPECT_EQ(_font->GetVisibleCharCount(std::string_view(), {}, 0, 1), 0);
}

TEST_F(TextDraw, Integers) {
    struct Case { int value; std::u16string chars; std::vector<float> xs; };
    // The smallest int is here because its magnitude does not fit in an int, so plain negation
    // would overflow. No pair of its digits is kerned, hence the even steps of 6.
    const Case cases[] = {
        {2024, u"2024", {0, 5, 9, 15}},  // 2-0 kerned by -1, 0-2 by -2
        {0, u"0", {0}},
        {-7, u"-7", {0, 6}},
        {std::numeric_limits<int>::min(), u"-2147483648", {0, 6, 12, 18, 24, 30, 36, 42, 48, 54, 60}},
    };
    for (const Case& c : cases) {
        TextRenderer::Instance().Flush();
        _font->DrawInt32(*_batch, c.value, {0, 0}, Color::White(), 1);
        std::vector<SpriteRecord> glyphs = DrawnGlyphs();
        std::u16string chars;
        std::vector<float> xs;
        for (const SpriteRecord& g : glyphs) {
            chars.push_back(CharOf(g));
            xs.push_back(g.Position.X);
        }
        EXPECT_EQ(chars, c.chars) << c.value;
        EXPECT_EQ(xs, c.xs) << c.value;
    }
    // Stays in force to the end of the test: the position is multiplied by four, then the glyph's
    // y offset is added, 20 × 4 + 1 = 81.
    ScopedTextSettings hd({true, Language::EN});
    TextRenderer::Instance().Flush();
    _font->DrawInt32(*_batch, 5, {10, 20}, Color::White(), 1);
    EXPECT_EQ(DrawnGlyphs().at(0).Position, Vector2(40, 81));
}

TEST_F(TextDraw, MissingCharactersDrawAsQuestionMarks) {
    // The accented letter takes two bytes in UTF-8 but must give one glyph. The question mark
    // standing in for it advances by 6, which puts "b" at 12.
    std::vector<SpriteRecord> glyphs = Draw("aéb", {0, 0});
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(CharOf(glyphs[1]), u'?');
    EXPECT_EQ(glyphs[2].Position.X, 12);
}

// What is drawn takes exactly the lines and the width that measuring announces.
TEST_F(TextDraw, MeasuringAndDrawingAgree) {
    struct Case { std::string text; float boundX; Language language; bool hd; };
    const Case cases[] = {
        {"ab cdef", 26, Language::EN, false},           {"abcdefgh ijk lmnopq rs", 20, Language::EN, false},
        {"one two\nthree four five", 30, Language::EN, false}, {"あああ。ああ「ああ+あ", 35, Language::JP, false},
        {"あああ！ああ", 35, Language::KR, false},         {"abcdefgh ijk lmnopq rs", 20, Language::EN, true},
        {"あああ。ああ「ああ+あ", 9, Language::JP, true},
    };
    for (const Case& c : cases) {
        ScopedTextSettings settings({c.hd, c.language});
        // Measuring answers in canvas units and drawing queues in target pixels, so the measure is
        // brought to the drawn scale before comparing. Multiplying by four is exact in floating
        // point, which allows strict equality.
        float k = c.hd ? 4.0f : 1.0f;
        Vector2 measured = _font->MeasureString(c.text, {c.boundX, 0}, 0, 0, false, 1) * k;
        std::vector<SpriteRecord> glyphs = Draw(c.text, {0, 0}, {c.boundX, 0});
        // Glyphs of one line share their top because the test font gives them all the same y
        // offset. A line without glyphs would have no entry, so the texts here contain no empty
        // line. For "ab cdef" at 26 the map holds two lines with right edges 11 and 23, matching a
        // measure of 23 by 20.
        std::map<float, float> lineRight;  // line top -> right edge of its glyphs
        for (const SpriteRecord& g : glyphs)
            lineRight[g.Position.Y] = std::max(lineRight[g.Position.Y], g.Position.X + float(g.Source.Width));
        float widest = 0;
        for (const auto& [top, right] : lineRight) widest = std::max(widest, right);
        EXPECT_EQ(float(lineRight.size()) * 10.0f, measured.Y) << c.text;
        EXPECT_EQ(widest, measured.X) << c.text;
    }
}

TEST_F(TextDraw, ShadowBoxesFollowTheLines) {
    BMFont::SetShadowPixel(_white.get(), {0, 0, 1, 1});
    struct Case { const char* name; std::string text; float time; bool hd; std::vector<Rectangle> boxes; };
    // A box starts 3 units left of the text and is 6 wider than it: "ab" is 11 wide, giving x 7
    // and width 17. The empty line still takes its height, so "b" is painted at 40. In high
    // definition the same text is 2.75 canvas units wide and 2.5 high, and the box comes out 8 by
    // 2.
    const Case cases[] = {
        {"one box per line, 3 units of margin", "ab\ncd", -1, false, {{7, 20, 17, 10}, {7, 30, 17, 10}}},
        {"the typewriter paints what is revealed", "abc", 0.06f, false, {{7, 20, 17, 10}}},
        {"an empty line paints nothing", "a\n\nb", -1, false, {{7, 20, 11, 10}, {7, 40, 11, 10}}},
        {"high definition boxes are canvas units", "ab", -1, true, {{7, 20, 8, 2}}},
    };
    for (const Case& c : cases) {
        ScopedTextSettings settings({c.hd, Language::EN});
        _rec->Reset();
        // Unlike queued text, the shadow is drawn at once, so the batch has to be begun around the
        // call. The boxes land on the back buffer, read below as the null target, and the glyph
        // queue must stay empty.
        _batch->Begin();
        _font->DrawStringShadow(*_batch, c.text, {10, 20}, Color(0, 0, 0, 128), {}, TextAlignment::Left, c.time, 0, 1);
        _batch->End();
        std::vector<Rectangle> boxes;
        for (const SpriteRecord& s : _rec->SpritesOn(nullptr)) {
            EXPECT_EQ(s.Texture, _white.get());
            EXPECT_EQ(s.Source, Rectangle(0, 0, 1, 1));
            EXPECT_EQ(s.Tint, Color(0, 0, 0, 128));
            // A sprite drawn without a destination becomes an empty box, which fails the
            // comparison instead of throwing.
            boxes.push_back(s.Destination.value_or(Rectangle()));
        }
        EXPECT_EQ(boxes, c.boxes) << c.name;
        EXPECT_EQ(TextRenderer::Instance().QueuedCount(), 0) << c.name;
    }
}

TEST_F(TextDraw, QueueDrawsOneLayerInQueueOrder) {
    auto& renderer = TextRenderer::Instance();
    for (CharDrawLayer layer : {CharDrawLayer::Gameplay, CharDrawLayer::Menus, CharDrawLayer::Settings,
                                CharDrawLayer::Menus, CharDrawLayer::Feedback}) {
        renderer.SetLayer(layer);
        // Each glyph's position records its layer in x and its place in the queue in y, so the
        // Menus glyphs, queued second and fourth, must come back as (1, 1) and (1, 3).
        renderer.AddChar(_page.get(), {float(int(layer)), float(renderer.QueuedCount())}, {}, Color::White(), 1);
    }
    std::vector<SpriteRecord> menus = DrawnGlyphs(CharDrawLayer::Menus);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].Position, Vector2(1, 1));
    EXPECT_EQ(menus[1].Position, Vector2(1, 3));
    // Glyphs of other layers lying between the two do not split the batch.
    EXPECT_EQ(_rec->Batches().size(), 1u);
    // Drawing the Menus layer has left the other layers' glyphs in the queue; only Flush below
    // removes them.
    EXPECT_EQ(DrawnGlyphs(CharDrawLayer::Settings).size(), 1u);

    renderer.Flush();
    for (CharDrawLayer layer : {CharDrawLayer::Gameplay, CharDrawLayer::Menus, CharDrawLayer::Settings}) {
        EXPECT_TRUE(DrawnGlyphs(layer).empty());
        EXPECT_TRUE(_rec->Batches().empty());  // an empty queue neither begins nor ends the batch
        EXPECT_FALSE(_batch->IsBegun());
    }
}

TEST_F(TextDraw, QueueGrowsByDoublingAndKeepsOrder) {
    auto& renderer = TextRenderer::Instance();
    // The renderer is shared by the whole run, so the test starts from whatever size the pool has
    // now instead of assuming the default.
    size_t before = renderer.PoolSize();
    ASSERT_GE(before, size_t(TextRenderer::_defaultCharPoolSize));
    // Queues one glyph more than the pool holds, which forces exactly one doubling. This counts on
    // the queue being empty, as the constructor leaves it.
    for (int i = 0; i <= int(before); ++i) renderer.AddChar(_page.get(), {float(i), 0}, {}, Color::White(), 1);
    EXPECT_EQ(renderer.PoolSize(), before * 2);
    ASSERT_EQ(renderer.QueuedCount(), int(before) + 1);
    for (int i = 0; i <= int(before); ++i) ASSERT_EQ(renderer.Queued(i).Position().X, float(i));
}

TEST_F(TextDraw, ADisposedFontDrawsNothing) {
    _font->Dispose();
    // Disposing the font disposes its page textures as well, even though the fixture still shares
    // ownership of this one.
    EXPECT_TRUE(_page->IsDisposed());
    EXPECT_TRUE(Draw("ab", {0, 0}).empty());
    _font->Dispose();  // a second dispose does nothing
}

// A glyph whose page picture was not loaded draws nothing, and the pen moves past it as the measure does: the
// glyphs around it keep their places, in a string and in a number.
TEST_F(TextDraw, AGlyphWhosePageWasNotLoadedDrawsNothing) {
    BMFontFile file = test::TestFontFile();
    file.PageNames = {"test_0.png", "test_1.png"};
    // Moves two glyphs of the ordinary set to the second page, one for the string and one for the
    // number; the glyph added below is the only one with a code beyond ASCII on that page.
    for (CharInfo& glyph : file.Chars)
        if (glyph.Id == 'x' || glyph.Id == '7') glyph.Page = 1;
    file.Chars.push_back(test::MakeGlyph(0x5000, 5, 0, 6, 1));
    // Loads the first page only. The failed page keeps its slot in PageTextures, so the glyphs'
    // page numbers still match their positions in that list.
    _font = std::make_unique<BMFont>(test::LoadFont(file, [this](const std::string& name) {
        return name.ends_with("_00") ? _page : nullptr;
    }));
    ASSERT_EQ(_font->PageTextures().size(), 2u);
    for (const char* text : {"axb", "a\u5000b"}) {
        SCOPED_TRACE(text);
        const std::vector<SpriteRecord> glyphs = Draw(text, {10, 20});
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_EQ(CharOf(glyphs[0]), u'a');
        EXPECT_EQ(CharOf(glyphs[1]), u'b');
        EXPECT_EQ(glyphs[0].Position, Vector2(10, 21));
        EXPECT_EQ(glyphs[1].Position, Vector2(22, 21));
        for (const SpriteRecord& g : glyphs) EXPECT_EQ(g.Texture, _page.get());
        EXPECT_EQ(_font->MeasureString(text, {}, 0, 0, false, 1).X, 17.0f);  // 6 + 6 + 5, as drawn
    }
    TextRenderer::Instance().Flush();
    // The middle digit lies on the page that was not loaded, so two ones remain, two advances of 6
    // apart.
    _font->DrawInt32(*_batch, 171, {0, 0}, Color::White(), 1);
    const std::vector<SpriteRecord> digits = DrawnGlyphs();
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_EQ(CharOf(digits[0]), u'1');
    EXPECT_EQ(CharOf(digits[1]), u'1');
    EXPECT_EQ(digits[1].Position.X - digits[0].Position.X, 12.0f);
}

TEST(BMFontDispose, SkipsTexturesDisposedElsewhere) {
    auto page0 = Texture2D::SolidColor(2, 2, Color::White(), "p0");
    auto page1 = Texture2D::SolidColor(2, 2, Color::White(), "p1");
    BMFontFile file = test::TestFontFile();
    file.PageNames = {"a", "b"};
    int n = 0;
    // The counter hands out page0 for the first request and page1 for the second, whatever the
    // names are.
    BMFont font = test::LoadFont(file, [&](const std::string&) { return n++ == 0 ? page0 : page1; });
    // Disposed before the font, so the font's Dispose meets a page that is already gone and must
    // still go on to the next. Afterwards both slots remain in the list but hold null.
    page0->Dispose();
    font.Dispose();
    EXPECT_TRUE(page1->IsDisposed());
    ASSERT_EQ(font.PageTextures().size(), 2u);
    EXPECT_EQ(font.PageTextures()[0], nullptr);
    EXPECT_EQ(font.PageTextures()[1], nullptr);
}

}  // namespace
}  // namespace qv
