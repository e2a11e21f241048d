/*
 * Checks text measuring against a small test font whose glyph sizes are simple enough to add up by
 * hand. In the line-breaking table each row puts its settings in place, makes one MeasureString
 * call and compares the size: the width is that of the widest line, and the height is 10 per line.
 * The later tests cover what the table leaves out: high-definition units, null text, the char16_t
 * buffer form, integers, characters the font lacks, and UTF-8 decoding. The settings are not
 * passed to the font, so they must be in place before a measurement.
 */
#include <gtest/gtest.h>

#include "gfx/TestFont.h"

namespace qv {
namespace {

using test::ScopedTextSettings;

// Widths below follow the test font: advance 6 and right edge 5 for ASCII, 10 and 10 for the CJK glyphs.
struct MeasureCase {
    const char* name;
    // A std::string, since one row has U+0000 inside its text; a plain C string would end there
    // and lose the characters after it.
    std::string text;
    // 0 sets no bound, so only newlines break lines.
    float boundX;
    // The end is exclusive, and 0 stands for the end of the text: "ab" with end 1 measures just
    // the "a".
    int start, end;
    // Ends the measurement at a wrap too, not only at a newline.
    bool stopAtNewLine;
    Language language;
    Vector2 expected;
};

TEST(TextMeasure, LineBreakingRules) {
    // The last character adds its right edge, those before it their advances: "ab" is 6 + 5 = 11.
    // "ab cdef" wraps at bound 26, which leaves "cdef" as the widest line with 3 * 6 + 5 = 23.
    // Stopping at that wrap gives 2 * 6 = 12 instead, advances only.
    const MeasureCase cases[] = {
        {"last character counts its right edge", "ab", 0, 0, 0, false, Language::EN, {11, 10}},
        {"one character is its right edge", "a", 0, 0, 0, false, Language::EN, {5, 10}},
        {"a range short of the end counts advances", "ab", 0, 0, 1, false, Language::EN, {6, 10}},
        {"narrow glyph right edge is offset plus width", "ai", 0, 0, 0, false, Language::EN, {8, 10}},
        {"kerning moves the pen", "AV", 0, 0, 0, false, Language::EN, {9, 10}},
        {"only newlines break without a bound", "ab\ncd", 0, 0, 0, false, Language::EN, {11, 20}},
        {"stop at newline gives the first line", "ab\ncd", 0, 0, 0, true, Language::EN, {11, 10}},
        {"carriage returns are ignored", "a\rb", 0, 0, 0, false, Language::EN, {11, 10}},
        {"U+0000 ends the text", std::string("ab\0cd", 5), 0, 0, 0, false, Language::EN, {12, 10}},
        {"a word that does not fit moves down, its space dropped", "ab cdef", 26, 0, 0, false, Language::EN, {23, 20}},
        {"a word that fits stays", "ab cd", 40, 0, 0, false, Language::EN, {29, 10}},
        {"a long word breaks between characters", "abcdef", 15, 0, 0, false, Language::EN, {11, 30}},
        {"characters 0 and 1 never break", "abc", 1, 0, 0, false, Language::EN, {11, 20}},
        {"stop at a wrap gives the first line by advances", "ab cdef", 26, 0, 0, true, Language::EN, {12, 10}},
        {"empty range", "abc", 0, 2, 1, false, Language::EN, {0, 10}},
        {"end beyond the text is cut", "ab", 0, 0, 99, false, Language::EN, {11, 10}},
        // Japanese: the line through the next character overflows; a following U+3002 may not begin a line, so
        // the current character goes down with it; a U+300C may not end a line, so it goes down itself.
        {"JP start rule", "あああ。", 35, 0, 0, false, Language::JP, {20, 20}},
        {"JP end rule", "ああ「あ", 35, 0, 0, false, Language::JP, {20, 20}},
        {"EN ignores the start set", "あああ。", 35, 0, 0, false, Language::EN, {30, 20}},
        {"EN ignores the end set", "ああ「あ", 35, 0, 0, false, Language::EN, {30, 20}},
        {"CN start rule", "あああ！", 35, 0, 0, false, Language::CN, {20, 20}},
        {"CHT start rule", "あああ！", 35, 0, 0, false, Language::CHT, {20, 20}},
        {"KR start rule", "あああ！", 35, 0, 0, false, Language::KR, {20, 20}},
        {"JP lacks the full-width exclamation", "あああ！", 35, 0, 0, false, Language::JP, {30, 20}},
        {"KR plus sign may not end a line", "ああ+あ", 35, 0, 0, false, Language::KR, {20, 20}},
        {"CN plus sign may not end a line", "ああ+あ", 35, 0, 0, false, Language::CN, {20, 20}},
        {"EN plus sign ends a line", "ああ+あ", 35, 0, 0, false, Language::EN, {25, 20}},
        {"a line that fits never applies the sets", "ああ。", 99, 0, 0, false, Language::JP, {30, 10}},
    };
    BMFont font = test::LoadFont(test::TestFontFile());
    for (const MeasureCase& c : cases) {
        // Lives for one case, so each row is measured under its own language with high definition
        // off.
        ScopedTextSettings settings({false, c.language});
        EXPECT_EQ(font.MeasureString(c.text, {c.boundX, 0}, c.start, c.end, c.stopAtNewLine, 1), c.expected)
            << c.name;
    }
}

TEST(TextMeasure, HighDefinitionMetricsAreQuarterCanvasUnits) {
    BMFont font = test::LoadFont(test::TestFontFile());
    ScopedTextSettings settings({true, Language::EN});
    // The end stops one character short of the text, so four advances count in full: 24 / 4 = 6,
    // and the line height 10 / 4 = 2.5.
    EXPECT_EQ(font.MeasureString("aaaaa", {}, 0, 4, false, 1), Vector2(6, 2.5f));  // 24 font pixels
    EXPECT_EQ(font.MeasureString("aaaaa", {}, 0, 4, false, 2), Vector2(12, 5));
    // The bound is canvas units: 4 characters are 5.75 canvas units wide.
    EXPECT_EQ(font.MeasureString("aaaa", {5.5f, 0}, 0, 0, false, 1).Y, 5.0f);
    // 3 * 6 + 5 = 23 font pixels make up the 5.75, so 6.0 holds everything on one line where 5.5
    // forces a second.
    EXPECT_EQ(font.MeasureString("aaaa", {6.0f, 0}, 0, 0, false, 1).Y, 2.5f);
}

TEST(TextMeasure, NullTextMeasuresNothing) {
    BMFont font = test::LoadFont(test::TestFontFile());
    // A default string_view has a null data pointer, while one made from "" points at a
    // terminator. Both have length 0, so only the pointer separates no height at all from the
    // height of one empty line.
    EXPECT_EQ(font.MeasureString(std::string_view(), {}, 0, 0, false, 1), Vector2(0, 0));
    EXPECT_EQ(font.MeasureString(std::string_view(""), {}, 0, 0, false, 1), Vector2(0, 10));
}

TEST(TextMeasure, BufferFormHasNoRightEdgeRuleAndNoLanguageRules) {
    BMFont font = test::LoadFont(test::TestFontFile());
    ScopedTextSettings settings({false, Language::JP});
    std::u16string ab = u"ab";
    // Both characters count by advance, 6 + 6 = 12, where the string form gives 11.
    EXPECT_EQ(font.MeasureString(std::span<const char16_t>(ab), {}, 0, 0, 1), Vector2(12, 10));
    std::u16string jp = u"あああ。";
    // Three glyphs stay on the first line even under JP; the string form moves the third down and
    // gives 20.
    EXPECT_EQ(font.MeasureString(std::span<const char16_t>(jp), {35, 0}, 0, 0, 1), Vector2(30, 20));
}

TEST(TextMeasure, Integers) {
    BMFont font = test::LoadFont(test::TestFontFile());
    struct Case { int value; float scale; bool hd; Vector2 expected; };
    // Digits count by advance, the last one too: 120 is 3 * 6 - 2 = 16. Scale changes the width
    // alone. The smallest int has no positive counterpart in an int, so it checks that the sign is
    // split off without overflow: 11 characters * 6 = 66.
    const Case cases[] = {
        {0, 1, false, {6, 10}},
        {120, 1, false, {16, 10}},  // 1-2 and 2-0 kerned by -1
        {2024, 1, false, {21, 10}},  // 2-0 by -1, 0-2 by -2
        {7, 2, false, {12, 10}},
        {0, 1, true, {1.5f, 10}},  // height stays in font pixels
        {-5, 1, false, {12, 10}},  // a minus sign, then the digits
        {std::numeric_limits<int>::min(), 1, false, {66, 10}},
    };
    for (const Case& c : cases) {
        ScopedTextSettings settings({c.hd, Language::EN});
        EXPECT_EQ(font.MeasureInt32(c.value, c.scale), c.expected) << c.value;
    }
}

TEST(TextMeasure, MissingCharactersMeasureAsQuestionMarks) {
    BMFont font = test::LoadFont(test::TestFontFile());
    EXPECT_EQ(font.MeasureString("é", {}, 0, 0, false, 1), font.MeasureString("?", {}, 0, 0, false, 1));
    EXPECT_EQ(font.MeasureString("a 😀b", {100, 0}, 0, 0, false, 1).Y, 10.0f);  // the pair is two "?"

    // With no "?" glyph there is nothing to fall back on, so measuring has to throw.
    BMFontFile noQuestionMark;
    noQuestionMark.LineHeight = 10;
    noQuestionMark.PageNames = {"p"};
    noQuestionMark.Chars = {test::MakeGlyph('a', 5, 0, 6), test::MakeGlyph(' ', 5, 0, 6)};
    BMFont bare = test::LoadFont(noQuestionMark);
    // The unknown "b" stands first, right after a space, and later in the word after a space, so
    // the error is expected wherever the character is met.
    for (const char* text : {"b", "a b", "a ab"}) {
        try {
            bare.MeasureString(text, {8, 0}, 0, 0, false, 1);
            ADD_FAILURE() << text;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Character is not supported by the font.");
        }
    }
}

TEST(TextMeasure, Utf8DecodesToUtf16Units) {
    struct Case { std::string utf8; std::u16string units; };
    // "\xFF" is split from "b" because a hex escape takes every hex digit that follows and would
    // swallow the b. A broken sequence gives one U+FFFD for each of its bytes: two for the cut
    // one, three for the encoded surrogate.
    const Case cases[] = {
        {"aé", u"a\u00E9"},
        {"。", u"\u3002"},
        {"😀", u"\xD83D\xDE00"},              // outside the basic plane: a surrogate pair
        {"a\xFF" "b", u"a\uFFFDb"},            // a byte that starts nothing
        {"\xE3\x80", u"\uFFFD\uFFFD"},        // cut short
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(BMFont::ToUtf16(c.utf8), c.units) << c.utf8;
}

}  // namespace
}  // namespace qv
