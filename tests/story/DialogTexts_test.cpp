// The conversation texts as the content build wrote them.
#include <gtest/gtest.h>

#include "gfx/Localization.h"

namespace qv::test {
namespace {

// Every line any conversation, slideshow or pop-up can show has a text in every language: a language not yet
// translated reads the English one, never the missing-text marker.
TEST(DialogTexts, EveryKeyHasATextInEveryLanguage) {
    Localization strings(QV_CONTENT_DIR);
    for (int l = 0; l < int(Language::Count); ++l) {
        strings.Load(Language(l));
        for (int k = 0; k < int(DialogsString::Count); ++k) {
            const std::string& text = strings[DialogsString(k)];
            EXPECT_NE(text, Localization::_notLoadedString) << LanguageCodes[size_t(l)] << " " << DialogsStringNames[size_t(k)];
            EXPECT_FALSE(text.empty()) << LanguageCodes[size_t(l)] << " " << DialogsStringNames[size_t(k)];
        }
    }
}

}  // namespace
}  // namespace qv::test
