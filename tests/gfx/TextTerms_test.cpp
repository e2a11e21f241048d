// The same thing goes by the same word wherever a language names it: the options' names of the moves are the
// words the skill tree builds its skills' names from, and each option's values say what they do.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gfx/Localization.h"

namespace qv {
namespace {

// The text after its first character (a capital in one place is a small letter in another).
std::string AfterFirstCharacter(const std::string& text) {
    size_t i = 1;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return text.substr(i);
}

TEST(TextTerms, TheOptionsNameEachMoveAsTheSkillTreeDoes) {
    const struct {
        SettingsString Move;
        std::function<std::string(const Localization&)> Skill;  // a name built from the move's word
        const char* What;
    } terms[] = {
        {SettingsString::SLASH, [](const Localization& s) { return s[SettingsString::SUPER]; }, "the super slash"},
        {SettingsString::SMASH, [](const Localization& s) { return s[SkillsString::StrikingSmash_NAME]; },
         "a smash skill"},
        {SettingsString::DASH, [](const Localization& s) { return s[SkillsString::ChainDash_NAME]; }, "a dash skill"},
    };
    Localization strings(QV_CONTENT_DIR);
    for (size_t l = 0; l < size_t(Language::Count); ++l) {
        strings.Load(Language(l));
        for (const auto& term : terms) {
            const std::string& move = strings[term.Move];
            const std::string skill = term.Skill(strings);
            EXPECT_NE(skill.find(AfterFirstCharacter(move)), std::string::npos)
                << LanguageCodes[l] << ": the move \"" << move << "\" and " << term.What << " \"" << skill << "\"";
        }
    }
}

// The map button's second way works as a switch; a word for a press would say it must be held down for a moment.
TEST(TextTerms, TheMapButtonsToggleSaysToggle) {
    const struct {
        qv::Language Language;  // qualified: GCC refuses a member that changes what the name means
        const char* Press;
    } cases[] = {
        {Language::EN, "Press"},   {Language::FR, "Appuyer"},    {Language::DE, "Drücken"},  {Language::SP, "Pulsar"},
        {Language::IT, "Premi"},   {Language::PB, "Pressionar"}, {Language::PL, "Naciśnij"}, {Language::RU, "Нажать"},
        {Language::CN, "按下"},    {Language::CHT, "按下"},      {Language::JP, "押す"},     {Language::KR, "누르기"},
    };
    static_assert(std::size(cases) == size_t(Language::Count));
    Localization strings(QV_CONTENT_DIR);
    for (const auto& c : cases) {
        strings.Load(c.Language);
        const std::string& toggle = strings[SettingsString::HOLD_MAP_OFF];
        EXPECT_EQ(toggle.find(c.Press), std::string::npos) << LanguageCodes[size_t(c.Language)] << ": " << toggle;
        EXPECT_NE(toggle, strings[SettingsString::HOLD_MAP_ON]) << LanguageCodes[size_t(c.Language)];
    }
}

}  // namespace
}  // namespace qv
