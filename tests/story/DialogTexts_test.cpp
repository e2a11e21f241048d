// The conversation texts as the content build wrote them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// The keeper of the camp is drawn as a bearded old man: what he says of himself, his name, and what the opening
// slideshow and the merchant say of him make him a man in every language. The forms below would make him a woman.
TEST(DialogTexts, TheKeeperIsAManInEveryLanguage) {
    const std::vector<std::pair<Language, std::vector<std::string>>> feminine{
        {Language::EN, {"she said", "She said", "she handed"}},
        {Language::FR, {"Veilleuse", "a-t-elle", "la Veilleuse"}},
        {Language::DE, {"Hüterin", "sagte sie", "die Hüter"}},
        {Language::SP, {"Custodia", "la Custodia", "dijo ella"}},
        {Language::IT, {"la Custode", "La Custode"}},
        {Language::PB, {"Zeladora", "disse ela"}},
        {Language::PL, {"Opiekunk", "powiedziała", "wręczyła", "obawiałam"}},
        {Language::RU, {"Хранительниц", "сказала", "вручила", "боялась"}},
        {Language::CN, {"她说"}},
        {Language::CHT, {"她說"}},
        {Language::JP, {"彼女"}},
        {Language::KR, {"그녀"}},
    };
    ASSERT_EQ(feminine.size(), size_t(Language::Count));
    // His own lines, his name, and the lines about him.
    auto speaksOfTheKeeper = [](std::string_view key) {
        return key.starts_with("Hub_") || key.starts_with("Intro_") || key == "Merchant_Random3";
    };
    Localization strings(QV_CONTENT_DIR);
    for (const auto& [language, forms] : feminine) {
        strings.Load(language);
        int read = 0;
        for (size_t k = 0; k < size_t(DialogsString::Count); ++k) {
            if (!speaksOfTheKeeper(DialogsStringNames[k])) continue;
            const std::string& text = strings[DialogsString(k)];
            ++read;
            for (const std::string& form : forms)
                EXPECT_EQ(text.find(form), std::string::npos)
                    << LanguageCodes[size_t(language)] << " " << DialogsStringNames[k] << ": \"" << text << "\"";
        }
        EXPECT_GT(read, 60) << LanguageCodes[size_t(language)];
    }
}

// The tutorial's altar shows no blessings to pick from: its panel holds its text and a Continue prompt, and
// Continue gives a skill point. Its text says so, in the words the skill tree uses, and asks for no choice.
TEST(DialogTexts, TheTutorialAltarSaysWhatItGives) {
    const struct {
        qv::Language Language;  // qualified: GCC refuses a member that changes what the name means
        const char* SkillPoint;
        const char* Choose;  // the request to pick one
    } cases[] = {
        {Language::EN, "skill point", "Choose one"},      {Language::FR, "point de compétence", "Prenez-en une"},
        {Language::DE, "Fähigkeitspunkt", "Wähle einen"},  {Language::SP, "punto de habilidad", "Elige una"},
        {Language::IT, "punto abilità", "Scegline una"},   {Language::PB, "ponto de habilidade", "Escolha uma"},
        {Language::PL, "punkt umiejętności", "Wybierz"},   {Language::RU, "очко навыков", "Выбери"},
        {Language::CN, "技能点", "选择一项"},              {Language::CHT, "技能點", "選擇一項"},
        {Language::JP, "スキルポイント", "一つ選び"},      {Language::KR, "스킬 포인트", "하나를 고르"},
    };
    static_assert(std::size(cases) == size_t(Language::Count));
    Localization strings(QV_CONTENT_DIR);
    for (const auto& c : cases) {
        strings.Load(c.Language);
        const std::string& text = strings[DialogsString::Tutorial_Altar];
        EXPECT_NE(text.find(c.SkillPoint), std::string::npos) << LanguageCodes[size_t(c.Language)] << ": " << text;
        EXPECT_EQ(text.find(c.Choose), std::string::npos) << LanguageCodes[size_t(c.Language)] << ": " << text;
    }
}

}  // namespace
}  // namespace qv::test
