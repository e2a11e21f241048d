// The story captions of both slideshows as the shipped tables and the high-definition font lay them out in their
// bounds. Chinese and Japanese are written without spaces and the wrap breaks them between any two characters that
// its rules allow: where a caption runs a little past a line, the wrap leaves the last few characters of a word
// alone below it ("差し出し" / "た。"). The captions are display text, read one at a time over a picture, and
// their translators end each line where a phrase ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "screens/IntroManager.h"
#include "screens/OutroManager.h"

namespace qv {
namespace {

const std::filesystem::path Content = QV_CONTENT_DIR;

struct CaptionLine {
    std::u16string Text;
    bool EndsAtNewline = false;  // the translator's own break, not the wrap's
};

// The characters of each line as the wrap breaks the text in `bound` (the spaces a wrap drops left out).
std::vector<CaptionLine> Lines(const BMFont& font, const std::u16string& text, float bound) {
    const float line = font.MeasureString(std::u16string_view(u"A"), {0, 0}, 0, -1, false, 1).Y;
    std::vector<CaptionLine> lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // A prefix lies out as it does in the whole text: a break is decided at the character it moves.
        const float height = font.MeasureString(std::u16string_view(text), {bound, 0}, 0, int(i + 1), false, 1).Y;
        const size_t at = size_t(height / line + 0.5f) - 1;
        if (lines.size() <= at) lines.resize(at + 1);
        if (text[i] == u'\n') lines[at - 1].EndsAtNewline = true;
        else if (!(text[i] == u' ' && lines[at].Text.empty())) lines[at].Text += text[i];
    }
    return lines;
}

// What closes a phrase in Chinese and Japanese text, the full-width forms and the closing quotes included.
bool ClosesAPhrase(char16_t c) {
    return std::u16string_view(u"、。，．！？：；」』）”’…—,.!?:;)").find(c) != std::u16string_view::npos;
}

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<SlideCaption> EveryCaption() {
    std::vector<SlideCaption> captions(IntroManager::_scenes.begin(), IntroManager::_scenes.end());
    for (const auto& ending : OutroManager::_scenes) captions.insert(captions.end(), ending.begin(), ending.end());
    return captions;
}

// Korean is written in words between spaces and wraps between them, as the languages of Latin and Cyrillic
// letters do: its last line is always whole words.
TEST(SlideCaptionLines, InChineseAndJapaneseEveryLineEndsWhereAPhraseEnds) {
    const auto hd = BMFont::Load("Fonts/highdef", Content, {}, "Fonts/highdef_cjk");
    Localization strings(Content);
    const std::vector<SlideCaption> captions = EveryCaption();
    int judged = 0, expected = 0;
    for (Language language : {Language::CN, Language::CHT, Language::JP}) {
        strings.Load(language);
        const TextSettings settings{true, language};
        BMFont::SetSettingsSource([settings] { return settings; });
        for (const SlideCaption& caption : captions) {
            ++expected;
            const std::string& text = strings[caption.Text];
            ASSERT_FALSE(text.empty() || text == Localization::_notLoadedString) << DialogsStringNames[size_t(caption.Text)];
            const std::vector<CaptionLine> lines = Lines(*hd, BMFont::ToUtf16(text), caption.TextBound.X);
            bool whole = true;
            for (size_t i = 0; i + 1 < lines.size(); ++i) {
                const CaptionLine& line = lines[i];
                if (line.EndsAtNewline || (!line.Text.empty() && ClosesAPhrase(line.Text.back()))) continue;
                whole = false;
                ADD_FAILURE() << LanguageCodes[size_t(language)] << " " << DialogsStringNames[size_t(caption.Text)]
                              << " in " << caption.TextBound.X << " pixels: the wrap cuts \"" << Utf8(line.Text)
                              << "\" from \"" << Utf8(lines[i + 1].Text) << "\"";
            }
            judged += whole;
        }
    }
    BMFont::SetSettingsSource([] { return TextSettings{}; });
    std::printf("%d of %d Chinese and Japanese captions break only where a phrase ends\n", judged, expected);
    EXPECT_EQ(judged, expected);
    EXPECT_EQ(expected, 3 * int(captions.size()));
}

}  // namespace
}  // namespace qv
