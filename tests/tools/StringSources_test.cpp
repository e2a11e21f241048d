// The string tables' sources: a description that only repeats its name is refused, a language that leaves a key
// of the English table to English is refused while the switch asks for every key, a Russian text that writes hit
// points "ОЗ" is refused, and a character that a font drawing the language lacks stops the font build.
// Each refusal names the file, the language and the key. The shipped texts: the credits count the languages the game
// speaks, and the slips players have read stay mended.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/StringTableStep.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

using Texts = std::map<std::string, std::string>;  // "TABLE.KEY" -> text

// A strings folder of twelve files: English with the texts given, every other language with its own texts or,
// when it has none, based on English with nothing of its own.
class StringSourcesTest : public testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() /
                ("qv-strings-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(Folder());
    }
    void TearDown() override { fs::remove_all(_root); }

    fs::path Folder() const { return _root / "content" / "strings"; }

    void Write(const std::string& language, const Texts& texts, bool basedOnEnglish = true) const {
        std::map<std::string, std::map<std::string, std::string>> tables;
        for (const auto& [qualified, text] : texts) {
            const size_t dot = qualified.find('.');
            tables[qualified.substr(0, dot)][qualified.substr(dot + 1)] = text;
        }
        std::string json = "{\n";
        if (basedOnEnglish && language != "EN") json += "  \"BasedOn\": \"EN\"" + std::string(tables.empty() ? "" : ",") + "\n";
        for (auto t = tables.begin(); t != tables.end(); ++t) {
            json += "  \"" + t->first + "\": {\n";
            for (auto e = t->second.begin(); e != t->second.end(); ++e)
                json += "    \"" + e->first + "\": \"" + e->second + "\"" + (std::next(e) == t->second.end() ? "" : ",") + "\n";
            json += std::string("  }") + (std::next(t) == tables.end() ? "" : ",") + "\n";
        }
        json += "}\n";
        ASSERT_TRUE(WriteFileAtomic(Folder() / (language + ".json"), json));
    }

    // English and every other language with the same texts (a translation that happens to match).
    void WriteAll(const Texts& english, const std::map<std::string, Texts>& others = {}) const {
        Write("EN", english);
        for (std::string_view code : LanguageCodes) {
            if (code == "EN") continue;
            const auto own = others.find(std::string(code));
            Write(std::string(code), own != others.end() ? own->second : english);
        }
    }

    void Switch(const std::string& json) const { ASSERT_TRUE(WriteFileAtomic(Folder() / "checks.json", json)); }

    std::string Refusal() const {
        try {
            ReadStringSources(Folder());
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    fs::path _root;
};

const Texts Sample{
    {"SKILLS.Thornhide_NAME", "Thornhide"},
    {"SKILLS.Thornhide_DESCRIPTION", "+1 maximum HP."},
    {"SETTINGS.BACK", "Back"},
};

TEST(PlaceholderDescriptions, ANameWithAtMostALabelAroundItIsAPlaceholder) {
    struct Case {
        const char* Name;
        const char* Description;
        bool Placeholder;
    };
    const Case cases[] = {
        {"Thornhide", "Skill: thornhide.", true},
        {"Fusion Core", "Blessing: fusion core.", true},
        {"Big Spender", "Unlock \"Big Spender\".", true},
        {"World 1 Cleared", "Unlock \"World 1 Cleared\".", true},
        {"Key", "Key", true},
        {"Шипы", "Навык: шипы.", true},        // upper and lower case compare in Cyrillic too
        {"Cœur", "Bénédiction : CŒUR.", true},  // and in the Latin letters beyond ASCII
        {"コンボ", "スキル：コンボ。", true},    // a label of three characters of a script without spaces
        {"Thornhide", "+1 maximum HP.", false},
        {"Combo", "Chain hits into a combo that multiplies your blood.", false},
        {"Sixth World", "On: a sixth world waits after the fifth.", false},
        {"Key", "Opens a locked door or chest.", false},
        {"コンボ", "コンボの倍率で血が増える。", false},
        {"", "Anything at all.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlaceholderDescription(c.Name, c.Description), c.Placeholder) << c.Name << " / " << c.Description;
}

TEST_F(StringSourcesTest, TablesThatSayWhatEachThingDoesAreRead) {
    WriteAll(Sample);
    const StringSources sources = ReadStringSources(Folder());
    const auto& skills = *sources.Tables[size_t(Language::DE)][size_t(StringType::SKILLS)];
    EXPECT_EQ(skills[size_t(SkillsString::Thornhide_DESCRIPTION)], "+1 maximum HP.");
    const TextOrigin& origin =
        sources.Origins[size_t(Language::DE)][size_t(StringType::SKILLS)][size_t(SkillsString::Thornhide_DESCRIPTION)];
    EXPECT_EQ(origin.File, (Folder() / "DE.json").string());
    EXPECT_GT(origin.Line, 1);
}

TEST_F(StringSourcesTest, ADescriptionThatOnlyRepeatsItsNameIsRefusedWithItsFileLineAndKey) {
    Texts french = Sample;
    french["SKILLS.Thornhide_NAME"] = "Peau d'épines";
    french["SKILLS.Thornhide_DESCRIPTION"] = "Compétence : peau d'épines.";
    WriteAll(Sample, {{"FR", french}});
    const std::string refusal = Refusal();
    EXPECT_NE(refusal.find((Folder() / "FR.json").string() + ", line "), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("SKILLS.Thornhide_DESCRIPTION"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("only repeats its name"), std::string::npos) << refusal;
}

TEST_F(StringSourcesTest, AnAchievementDescribedByItsNameAloneIsRefused) {
    Texts english = Sample;
    english["PLATFORMS.ACHIEVEMENTS_NAME_6"] = "Big Spender";
    english["PLATFORMS.ACHIEVEMENTS_DESC_6"] = "Unlock \\\"Big Spender\\\".";
    WriteAll(english);
    const std::string refusal = Refusal();
    EXPECT_NE(refusal.find("PLATFORMS.ACHIEVEMENTS_DESC_6"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find((Folder() / "EN.json").string()), std::string::npos) << refusal;
}

TEST_F(StringSourcesTest, ALanguageThatLeavesAnEnglishKeyToEnglishIsRefusedNamingLanguageAndKey) {
    Texts polish = Sample;
    polish.erase("SETTINGS.BACK");
    WriteAll(Sample, {{"PL", polish}});
    const std::string refusal = Refusal();
    EXPECT_NE(refusal.find((Folder() / "PL.json").string()), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("PL table lacks 1 key"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("SETTINGS.BACK"), std::string::npos) << refusal;
}

TEST_F(StringSourcesTest, TheSwitchLetsTablesThatAreStillBeingTranslatedThrough) {
    WriteAll(Sample, {{"KR", {}}});
    struct Case {
        const char* Checks;  // nullptr: no checks.json
        bool Refused;
    };
    const Case cases[] = {
        {nullptr, true},
        {"{\"EveryLanguageHasEveryEnglishKey\": true}", true},
        {"{}", true},
        {"{\"EveryLanguageHasEveryEnglishKey\": false}", false},
    };
    for (const Case& c : cases) {
        fs::remove(Folder() / "checks.json");
        if (c.Checks) Switch(c.Checks);
        const std::string refusal = Refusal();
        EXPECT_EQ(!refusal.empty(), c.Refused) << (c.Checks ? c.Checks : "no checks.json") << ": " << refusal;
        if (c.Refused) { EXPECT_NE(refusal.find("KR table lacks 3 keys"), std::string::npos) << refusal; }
    }
}

TEST_F(StringSourcesTest, AMistypedSwitchIsRefused) {
    WriteAll(Sample);
    for (const char* checks : {"{\"EveryLanguageHasEveryKey\": false}", "{\"EveryLanguageHasEveryEnglishKey\": 0}"}) {
        Switch(checks);
        EXPECT_NE(Refusal().find("checks.json"), std::string::npos) << checks;
    }
}

// The pixel font draws О and З as the shapes of 0 and 3: "максимум ОЗ на 1" reads "максимум 03 на 1", and "2 ОЗ"
// reads "2 03". Health is said in words; "ОЗ" stands in no Russian text, after a figure, a word or in a word of
// capitals. The same letters in small type are other shapes, and stay.
TEST_F(StringSourcesTest, ARussianTextThatWritesHitPointsIsRefusedWithItsFileLineAndKey) {
    struct Case {
        const char* Text;
        bool Refused;
    };
    const Case cases[] = {
        {"Восполняет 2 ОЗ.", true},
        {"Раз обмануть смерть: 1/3 ОЗ, без благословений.", true},
        {"Смените благословения алтаря за 2 ОЗ", true},
        {"Восполняет 2\u00a0ОЗ.", true},  // a space that does not break is still a space
        {"Восполняет ½ ОЗ.", true},
        {"Восполняет 2ОЗ.", true},
        {"Повышает максимум ОЗ на 2.", true},
        {"+2 к максимуму ОЗ.", true},
        {"ОЗ полны.", true},
        {"Хрустящий. Восстанавливает немного ОЗ", true},
        {"2 ОЗЕРА.", true},
        {"Восполняет 2 единицы здоровья.", false},
        {"Повышает максимум здоровья на 2.", false},
        {"Озёра у старого моста.", false},
        {"Возле озера.", false},
    };
    int judged = 0;
    for (const Case& c : cases) {
        Texts russian = Sample;
        russian["ITEMS.Plus2HP_DESCRIPTION"] = c.Text;
        WriteAll(Sample, {{"RU", russian}});
        const std::string refusal = Refusal();
        bool right = !refusal.empty() == c.Refused;
        EXPECT_EQ(!refusal.empty(), c.Refused) << c.Text << ": " << refusal;
        if (c.Refused) {
            right = right && refusal.find((Folder() / "RU.json").string() + ", line ") != std::string::npos &&
                    refusal.find("RU ITEMS.Plus2HP_DESCRIPTION") != std::string::npos &&
                    refusal.find("reads as 03") != std::string::npos;
            EXPECT_NE(refusal.find((Folder() / "RU.json").string() + ", line "), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("RU ITEMS.Plus2HP_DESCRIPTION"), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("reads as 03"), std::string::npos) << refusal;
        }
        judged += right;
    }
    std::printf("%d of %zu Russian texts judged as they read\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

TEST(ShippedStrings, HoldNoPlaceholderAndReadWithTheirOwnSwitches) {
    EXPECT_NO_THROW(ReadStringSources(fs::path(QV_SOURCE_DIR) / "content" / "strings"));
}

// The font step over a folder of the game's fonts and the fixture's tables.
class FontCoverageTest : public StringSourcesTest {
protected:
    std::string BuildFonts() const {
        fs::remove_all(_root / "content" / "fonts");
        fs::create_directories(_root / "content" / "fonts");
        fs::copy_file(fs::path(QV_SOURCE_DIR) / "content" / "fonts" / "fonts.json", _root / "content" / "fonts" / "fonts.json");
        for (const ContentStep& step : RegisteredContentSteps())
            if (step.Name == "Fonts") {
                try {
                    step.Build({_root / "content", _root / "out"});
                } catch (const std::exception& e) {
                    return e.what();
                }
                return {};
            }
        return "no font step";
    }
};

TEST_F(FontCoverageTest, ACharacterAFontOfTheLanguageLacksStopsTheBuildNamingItAndTheLanguage) {
    struct Case {
        const char* Language;
        const char* Text;  // the Japanese or Russian word for "back", with or without a character no font has
        const char* Refusal;
    };
    const Case cases[] = {
        {"JP", "戻る", nullptr},
        {"RU", "Назад", nullptr},
        {"JP", "戻る\xee\x80\x80", "JP SETTINGS.BACK uses U+E000"},
        {"RU", "Наза\xee\x80\x81", "RU SETTINGS.BACK uses U+E001"},
    };
    for (const Case& c : cases) {
        Texts own = Sample;
        own["SETTINGS.BACK"] = c.Text;
        WriteAll(Sample, {{c.Language, own}});
        const std::string refusal = BuildFonts();
        if (!c.Refusal) {
            EXPECT_EQ(refusal, "") << c.Language;
            continue;
        }
        EXPECT_NE(refusal.find(c.Refusal), std::string::npos) << refusal;
        EXPECT_NE(refusal.find((Folder() / (std::string(c.Language) + ".json")).string() + ", line "), std::string::npos)
            << refusal;
        EXPECT_NE(refusal.find("lacks"), std::string::npos) << refusal;
    }
}

}  // namespace

namespace {

// The end-of-game messages as English shows them: each answer follows from the choice it answers, and the true
// ending's opening claims nothing the run may not have done (reading the stelae is a skill few runs have).
TEST(ShippedEndings, EachAnswerFollowsFromItsChoiceAndNoLineAssumesWhatTheRunDid) {
    const StringSources sources = ReadStringSources(fs::path(QV_SOURCE_DIR) / "content" / "strings");
    const auto& dialogs = *sources.Tables[size_t(Language::EN)][size_t(StringType::DIALOGS)];
    auto text = [&](DialogsString key) {
        std::string t = dialogs[size_t(key)].value_or("");
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    struct Follows {
        DialogsString Choice, Answer;
        const char* Shared;  // the word both speak of
    };
    const Follows follows[] = {
        {DialogsString::Ending_Choice1, DialogsString::Message_Judgment_ChoiceA, "throne"},
        {DialogsString::Ending_Choice1, DialogsString::EndingA_1, "seat"},
        {DialogsString::Message_Truth2, DialogsString::Message_Truth_ChoiceA, "give yourself"},
        {DialogsString::Message_Truth_ChoiceA, DialogsString::EndingB_1, "gave them yourself"},
        {DialogsString::Message_Truth_ChoiceB, DialogsString::EndingC_1, "heart"},
    };
    for (const Follows& f : follows) {
        const std::string answer = text(f.Answer);
        EXPECT_NE(answer.find(f.Shared), std::string::npos) << DialogsStringNames[size_t(f.Answer)] << ": " << answer;
    }
    EXPECT_NE(text(DialogsString::Ending_Choice1).find("throne"), std::string::npos);
    EXPECT_NE(text(DialogsString::Message_Truth_ChoiceA).find("give yourself"), std::string::npos);
    for (DialogsString line : {DialogsString::Message_Truth1, DialogsString::Message_Truth2,
                               DialogsString::Message_Truth_ChoiceA, DialogsString::Message_Truth_ChoiceB,
                               DialogsString::EndingB_1, DialogsString::EndingB_2, DialogsString::EndingC_1,
                               DialogsString::EndingC_2, DialogsString::EndingA_1, DialogsString::EndingA_2})
        for (const char* unearned : {"stone", "stela", "judgment", "truth"})
            EXPECT_EQ(text(line).find(unearned), std::string::npos) << DialogsStringNames[size_t(line)] << ": " << unearned;
}

}  // namespace

namespace {

const StringSources& Shipped() {
    static const StringSources sources = ReadStringSources(fs::path(QV_SOURCE_DIR) / "content" / "strings");
    return sources;
}

// The credits thank the translators of every language but English; each language counts them in its own words.
TEST(ShippedCredits, EachLanguageCountsEveryLanguageTheGameSpeaksBesidesEnglish) {
    const size_t others = LanguageCodes.size() - 1;
    ASSERT_EQ(others, 11u) << "the words below count eleven";
    struct Case {
        Language In;
        const char* Eleven;
    };
    const Case cases[] = {
        {Language::EN, "eleven"},  {Language::FR, "onze"},     {Language::IT, "undici"},
        {Language::DE, "elf"},     {Language::SP, "once"},     {Language::RU, "одиннадцать"},
        {Language::PB, "onze"},    {Language::CN, "十一"},     {Language::JP, "11"},
        {Language::KR, "11"},      {Language::PL, "Jedenaście"}, {Language::CHT, "十一"},
    };
    ASSERT_EQ(std::size(cases), size_t(Language::Count));
    for (const Case& c : cases) {
        const auto& gameplay = *Shipped().Tables[size_t(c.In)][size_t(StringType::GAMEPLAY)];
        const std::string text = gameplay[size_t(GameplayString::Credits_LANGUAGES)].value_or("");
        EXPECT_NE(text.find(c.Eleven), std::string::npos) << LanguageCodes[size_t(c.In)] << ": " << text;
    }
}

// Slips players have read in the shipped texts: each stays mended, its wrong words gone and the right ones read.
TEST(ShippedStrings, TheSlipsPlayersReadStayMended) {
    struct Case {
        Language In;
        StringType Table;
        size_t Key;
        const char* Wrong;
        const char* Right;
    };
    constexpr auto Dialogs = StringType::DIALOGS, Gameplay = StringType::GAMEPLAY, Settings = StringType::SETTINGS;
    constexpr size_t Teleport = size_t(GameplayString::Map_TELEPORT), LowHealth = size_t(SettingsString::LOWHEALTH);
    const Case cases[] = {
        // An expedition sets out to climb them: "partie pour les gravir", not "partie les gravir".
        {Language::FR, Dialogs, size_t(DialogsString::Intro_2), "partie les gravir", "partie pour les gravir"},
        // The full map's prompt does the travel: a verb, not the name of a device or a gate.
        {Language::FR, Gameplay, Teleport, "Téléporteur", "Se téléporter"},
        {Language::DE, Gameplay, Teleport, "Teleporter", "Teleportieren"},
        {Language::SP, Gameplay, Teleport, "Portal", "Teletransportarse"},
        {Language::IT, Gameplay, Teleport, "Portale", "Teletrasportati"},
        {Language::PB, Gameplay, Teleport, "Teleporte", "Teletransportar"},
        // The warning sounds when health runs low, not at every change of health.
        {Language::RU, Settings, LowHealth, "Сигнал о здоровье", "низком здоровье"},
        {Language::PL, Settings, LowHealth, "Ostrzeżenie o zdrowiu", "niskim zdrowiu"},
    };
    for (const Case& c : cases) {
        const auto& table = *Shipped().Tables[size_t(c.In)][size_t(c.Table)];
        const std::string text = table[c.Key].value_or("");
        const std::string where = std::string(LanguageCodes[size_t(c.In)]) + " " +
                                  std::string(StringKeyName(c.Table, c.Key)) + ": " + text;
        EXPECT_EQ(text.find(c.Wrong), std::string::npos) << where;
        EXPECT_NE(text.find(c.Right), std::string::npos) << where;
    }
}

// The pause menu's note that leaving an uncleared room costs health stands alone beside its label, after a figure:
// there "1 ОЗ" reads "1 03" in the pixel font, whose О and З are the shapes of 0 and 3 to a glance. It says "health"
// in full.
TEST(ShippedStrings, TheRussianExitNoteSaysHealthInFull) {
    const auto& gameplay = *Shipped().Tables[size_t(Language::RU)][size_t(StringType::GAMEPLAY)];
    const std::string note = gameplay[size_t(GameplayString::Exit_HP)].value_or("");
    EXPECT_EQ(note.find("\u041E\u0417"), std::string::npos) << note;
    EXPECT_NE(note.find("\u0437\u0434\u043E\u0440\u043E\u0432"), std::string::npos) << note;  // "здоров"
}

}  // namespace
