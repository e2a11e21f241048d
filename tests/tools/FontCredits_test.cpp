// The fonts the credits roll names. Every font file that content/fonts/fonts.json paints the game's text from
// stands in the roll the game draws, known by the family name the file itself holds, with its licence under it,
// the licence its package's copyright file gives it;
// the content build refuses credits that leave a painted font out or name one the game does not paint from; the
// game refuses a damaged credits file, naming it.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <set>
#include <unistd.h>

#include "gfx/Localization.h"
#include "notices/CopyrightFile.h"
#include "platform/FileSystem.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/Json.h"
#include "screens/CreditsManager.h"
#include "screens/FontCredits.h"
#include "world/CatalogContainer.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

// The source content, read here as JSON. The tests that need the built content take it from
// QV_CONTENT_DIR instead.
const fs::path GameContent = fs::path(QV_SOURCE_DIR) / "content";

// Every font file a fonts source names: each text of it, anywhere, that is the path of a file.
std::set<std::string> FilesNamedIn(const nlohmann::json& json) {
    std::set<std::string> files;
    // Held in a std::function captured by reference, because the lambda has to call itself for
    // nested values. A path named twice is kept once by the set.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& value) {
        if (value.is_string()) {
            const std::string text = value.get<std::string>();
            std::error_code error;
            // Only an absolute path to an existing regular file counts, so family names and other
            // texts fall through. The error_code overload makes a failed lookup answer false
            // instead of throwing.
            if (!text.empty() && text[0] == '/' && fs::is_regular_file(text, error)) files.insert(text);
        }
        // Covers arrays and objects alike. Iterating an object yields its values, so a path used
        // as a key is not collected.
        if (value.is_structured())
            for (const nlohmann::json& inner : value) walk(inner);
    };
    walk(json);
    return files;
}

// Letters and figures only, in lower case: "MisakiGothic2nd" is "Misaki Gothic 2nd".
std::string Folded(std::string_view text) {
    std::string folded;
    // The cast to unsigned char is needed because isalnum and tolower are undefined for negative
    // values, which the bytes of UTF-8 text can be where char is signed. Spaces and punctuation
    // drop out: "WenQuanYi Bitmap Song" folds to "wenquanyibitmapsong".
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) folded += char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The family name the font file holds, as FreeType reads it.
std::string FamilyOf(const std::string& file) {
    // Each call opens and closes its own FreeType library, so no state passes between fonts. Any
    // failure gives an empty name, which the caller reports together with the file.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return {};
    FT_Face face = nullptr;
    std::string family;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
        // The name may be null, and it belongs to the face, so it is copied into the string before
        // FT_Done_Face frees it.
        if (face->family_name) family = face->family_name;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return family;
}

TEST(FontCredits, EveryFontThatFontsJsonNamesStandsInTheRollWithItsLicence) {
    const std::set<std::string> files = FilesNamedIn(LoadJson(GameContent / "fonts" / "fonts.json"));
    // Without this an empty set would pass the test, as the loop would run no check and the final
    // count would compare 0 with 0.
    ASSERT_FALSE(files.empty());
    CreditsManager credits(false);
    // The font credits are loaded before the roll is taken, so that the copy in roll holds them.
    // The software test further down takes its roll without this call.
    credits.LoadFontCredits(QV_CONTENT_DIR);
    const auto roll = credits.Roll();
    Localization texts(QV_CONTENT_DIR);

    // Counts the fonts that pass every check. A font that fails one is reported and the loop goes
    // on, so a single run lists as many faults as it can.
    size_t judged = 0;
    for (const std::string& file : files) {
        const std::string family = FamilyOf(file);
        ASSERT_FALSE(family.empty()) << file << ": FreeType reads no family name";
        SCOPED_TRACE(file + " (" + family + ")");
        // roll.size() stands for "not found". Only untranslated lines can name a font, and the
        // folded family need only be part of the line, so the line may say more than the family.
        // The search does not stop at a match, so the last matching line wins.
        size_t at = roll.size();
        for (size_t i = 0; i < roll.size(); ++i)
            if (roll[i].Kind == CreditsElementKind::Line && roll[i].LeftKey == CreditsElement::Untranslated &&
                Folded(roll[i].Left).find(Folded(family)) != std::string::npos)
                at = i;
        if (at == roll.size()) {
            ADD_FAILURE() << "no line of the roll names the font";
            continue;
        }
        // The font's line could be the last element, and the next statement reads the one after
        // it. An ASSERT leaves the whole test here, before the index is used.
        ASSERT_LT(at + 1, roll.size());
        const CreditsElement& licence = roll[at + 1];
        ASSERT_EQ(licence.Kind, CreditsElementKind::Line);
        bool whole = true;
        // Its licence, as the roll says it in English, is the one its package's copyright file gives the file.
        texts.Load(Language::EN);
        const std::string english =
            licence.LeftKey == CreditsElement::Untranslated ? std::string(licence.Left) : texts[licence.LeftKey];
        const std::string package = test::PackageOf(file);
        if (package.empty()) {
            ADD_FAILURE() << "no installed package holds the font";
            whole = false;
        } else if (const std::string fault = test::LicenceDisagreement(test::ReadCopyright(package), english, file);
                   !fault.empty()) {
            ADD_FAILURE() << fault;
            whole = false;
        }
        // Its licence stands under it, in parentheses, in every language the game speaks.
        for (size_t l = 0; l < size_t(Language::Count); ++l) {
            // Loading replaces the language that texts answers in, so the line is looked up again
            // on each pass. A literal licence name reads the same in every language.
            texts.Load(Language(l));
            const std::string said = licence.LeftKey == CreditsElement::Untranslated
                                         ? std::string(licence.Left)
                                         : texts[licence.LeftKey];
            // Both the ASCII and the full-width parentheses are accepted. The full-width ones take
            // three bytes each in UTF-8, hence string prefixes and suffixes rather than single
            // characters.
            const bool open = said.starts_with("(") || said.starts_with("（");
            const bool close = said.ends_with(")") || said.ends_with("）");
            // The size is in bytes: "(MIT)" has exactly 5 and passes, while "()" has 2 and fails.
            // The last comparison catches a key that the loaded language has no text for.
            if (said.size() < 5 || !open || !close || said == Localization::_notLoadedString) {
                ADD_FAILURE() << LanguageCodes[l] << ": the line under the font is not a licence: \"" << said << "\"";
                whole = false;
            }
        }
        if (whole) ++judged;
    }
    std::printf("fonts that fonts.json names standing in the roll with their licence: %zu of %zu\n", judged,
                files.size());
    EXPECT_EQ(judged, files.size());
}

// The works NOTICES.md carries: each entry's name (in bold) and the licence it names, without its notes.
struct NoticesEntry {
    std::string Name, Licence;
    // Such works need not stand in the roll; the test below skips them when it looks from the
    // notices to the roll.
    bool Package = false;  // it comes from a Debian package
};
std::vector<NoticesEntry> NoticesEntries() {
    const std::vector<uint8_t> bytes = ReadAllBytes(fs::path(QV_SOURCE_DIR) / "NOTICES.md");
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> entries;
    for (std::string line; std::getline(lines, line);) {
        // An entry opens with "- **", and lines indented by two or three spaces are joined to it
        // with one space. Lines indented by four or more are passed over. An unindented line adds
        // an empty entry, so that indented text after it is not joined to the work before.
        if (line.starts_with("- **")) entries.push_back(line);
        else if (!entries.empty() && line.starts_with("  ") && !line.starts_with("    ")) entries.back() += " " + line.substr(2);
        else if (!line.starts_with("  ")) entries.emplace_back();
    }
    std::vector<NoticesEntry> out;
    for (const std::string& e : entries) {
        if (e.empty()) continue;
        NoticesEntry entry;
        // The name starts after the four characters "- **" and runs to the closing "**". In "-
        // **FreeType** (`x`)" the closing mark is at 12, so the name is the 8 characters from 4.
        entry.Name = e.substr(4, e.find("**", 4) - 4);
        // True only when a bracket with a backtick follows the name directly. In the same example
        // the bracket is at 15, which is 12 plus the two asterisks and a space; one further on in
        // the entry does not count.
        entry.Package = e.find("(`", 4) == e.find("**", 4) + 3;
        // The licence runs from after "Licence: " (9 characters) to the first ". ", or to the
        // entry's end when there is none, since substr clamps the length. Notes in parentheses are
        // then cut out, and an entry without the word keeps an empty licence.
        if (const size_t at = e.find("Licence: "); at != std::string::npos)
            entry.Licence = std::regex_replace(e.substr(at + 9, e.find(". ", at) - at - 9), std::regex(R"(\([^)]*\))"), "");
        out.push_back(entry);
    }
    return out;
}

// The software the roll credits and the works NOTICES.md carries are the same works under the same licences:
// each line of the roll's software names an entry of the notices, by the same licence, and each work the notices
// carry that is no package the game is built from (the published work our code follows) stands in the roll.
TEST(CreditsAndNotices, TheRollsSoftwareAndTheNoticesNameTheSameWorksUnderTheSameLicences) {
    CreditsManager credits(false);
    const auto roll = credits.Roll();
    const std::vector<NoticesEntry> notices = NoticesEntries();
    // A floor on what the parser found, as is the one on software below: if the layout of the
    // notices or the roll changed and little or nothing was read, the comparison would otherwise
    // pass on almost no works.
    ASSERT_GT(notices.size(), 10u);
    std::vector<std::string> software;
    bool inSoftware = false;
    for (const CreditsElement& e : roll) {
        if (e.Kind != CreditsElementKind::Line) continue;
        // Translated lines act as headings. The software heading switches collecting on, any other
        // translated line switches it off, and the untranslated lines between are the software.
        if (e.LeftKey != CreditsElement::Untranslated) inSoftware = e.LeftKey == GameplayString::Credits_SOFTWARE;
        else if (inSoftware) software.emplace_back(e.Left);
    }
    ASSERT_GT(software.size(), 5u);
    size_t judged = 0, works = 0;
    for (const std::string& line : software) {
        const size_t open = line.rfind(" (");
        const std::string name = Folded(line.substr(0, open));
        const NoticesEntry* found = nullptr;
        // The longest matching name wins, so that with entries "Foo" and "Foo Bar" the line "Foo
        // Bar 2 (MIT)" is held against "Foo Bar" whatever their order in the notices.
        for (const NoticesEntry& n : notices)
            if (name.find(Folded(n.Name)) != std::string::npos && (!found || n.Name.size() > found->Name.size()))
                found = &n;
        if (!found) {
            ADD_FAILURE() << "\"" << line << "\": NOTICES.md carries no such work";
            continue;
        }
        const auto rolled = test::LicenceTerms(line.substr(open)), noted = test::LicenceTerms(found->Licence);
        // Empty terms on the roll's side are refused even when the notices' are empty too, so two
        // licences from which no terms were read never count as agreeing.
        if (rolled.empty() || rolled != noted) {
            ADD_FAILURE() << "\"" << line << "\" " << test::Joined(rolled) << ", but NOTICES.md gives " << found->Name
                          << " \"" << found->Licence << "\" " << test::Joined(noted);
            continue;
        }
        ++judged;
    }
    for (const NoticesEntry& n : notices) {
        // The opposite direction: a work that is no package must be found in some software line.
        // Both directions add to judged, hence the total of software.size() + works.
        if (n.Package) continue;
        ++works;
        if (std::none_of(software.begin(), software.end(), [&](const std::string& l) {
                return Folded(l).find(Folded(n.Name)) != std::string::npos;
            }))
            ADD_FAILURE() << n.Name << ": NOTICES.md carries it, the roll does not";
        else
            ++judged;
    }
    std::printf("the roll's software and the notices' own works agreeing: %zu of %zu\n", judged,
                software.size() + works);
    EXPECT_EQ(judged, software.size() + works);
}

// A content folder of its own holding the shipped fonts.json and the credits as the case writes them.
class FontCreditStepTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folder. remove_all then clears what an earlier run with the same id may have left.
        _root = fs::temp_directory_path() / ("qv-fontcredits-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(_root / "content" / "fonts");
        fs::copy_file(GameContent / "fonts" / "fonts.json", _root / "content" / "fonts" / "fonts.json");
    }
    void TearDown() override { fs::remove_all(_root); }

    // The step's refusal, empty when it builds.
    std::string Build(const nlohmann::json& credits) const {
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The
        // layout of dump(2) matters: the test counts lines in the same dump to know where a
        // refusal should point.
        EXPECT_TRUE(WriteFileAtomic(_root / "content" / "fonts" / "credits.json", credits.dump(2)));
        for (const ContentStep& step : RegisteredContentSteps())
            if (step.Name == "FontCredits") {
                try {
                    step.Build({_root / "content", _root / "out"});
                } catch (const std::exception& e) {
                    return e.what();
                }
                return {};
            }
        // A missing step must not look like a successful build, which is the empty text, so it is
        // returned as a refusal of its own and fails the shipped case.
        return "no font credits step";
    }

    fs::path _root;
};

// The line a text first stands on in a file.
int LineOf(const std::string& text, const std::string& part) {
    const size_t at = text.find(part);
    // Lines count from 1, so 0 matches no real line and a text that is absent makes the check on
    // the refusal fail.
    if (at == std::string::npos) return 0;
    return 1 + int(std::count(text.begin(), text.begin() + ptrdiff_t(at), '\n'));
}

TEST_F(FontCreditStepTest, CreditsThatLeaveAPaintedFontOutOrNameOneTheGameDoesNotPaintFromAreRefusedAtTheirLine) {
    const nlohmann::json shipped = LoadJson(GameContent / "fonts" / "credits.json");
    // Kept as the raw text of the file, not a dump of the parsed JSON, because the refusals name
    // lines of fonts.json as it is written.
    const std::string fonts = [&] {
        const std::vector<uint8_t> bytes = ReadAllBytes(GameContent / "fonts" / "fonts.json");
        return std::string(bytes.begin(), bytes.end());
    }();
    // The return type is spelled out as a reference; a deduced one would return a copy, and the
    // cases' changes would be lost. Without a match it records a failure and returns the first
    // credit, only to have something to refer to.
    auto creditOf = [&](nlohmann::json& credits, const std::string& font) -> nlohmann::json& {
        for (nlohmann::json& c : credits)
            if (c["Font"] == font) return c;
        ADD_FAILURE() << "no credit for " << font;
        return credits[0];
    };
    const std::string misaki = "/usr/share/fonts/truetype/misaki/misaki_gothic_2nd.ttf";
    const std::string song = "/usr/share/fonts/X11/misc/wenquanyi_13px.pcf";
    struct Case {
        const char* Name;
        std::function<void(nlohmann::json&)> Change;
        const char* Refusal;     // nullptr: it builds
        std::string FontsLine;   // the refusal names this text's line of fonts.json; empty: a line of credits.json
        const char* CreditsText; // ... or the line of credits.json that holds this text
    };
    // Some cases depend on the order of the shipped credits.json: the last credit must be the one
    // holding the Misaki file, and the one at index 1 must be DejaVu Sans. Reordering that file
    // means changing these cases.
    const Case cases[] = {
        {"the shipped credits", [](nlohmann::json&) {}, nullptr, "", nullptr},
        {"a font left out", [&](nlohmann::json& c) { c.erase(c.size() - 1); },
         " stands in no credit of ", "\"" + misaki + "\"", nullptr},
        {"one strike of a font left out",
         [&](nlohmann::json& c) {
             // The credit keeps its name and its other files, so this case shows that the step
             // checks file by file and not merely that the font is credited.
             nlohmann::json& files = creditOf(c, "WenQuanYi Bitmap Song")["Files"];
             files.erase(std::find(files.begin(), files.end(), song));
         },
         " stands in no credit of ", "\"" + song + "\"", nullptr},
        {"a file the game does not paint from",
         [](nlohmann::json& c) { c[0]["Files"].push_back("/usr/share/fonts/X11/misc/9x15.pcf.gz"); },
         "is no font that fonts.json names", "", "9x15.pcf.gz"},
        {"a file credited twice", [&](nlohmann::json& c) { c[1]["Files"].push_back(misaki); },
         " is credited twice, to DejaVu Sans and Misaki Gothic 2nd", "", nullptr},
        {"a licence both named and in words",
         [&](nlohmann::json& c) { creditOf(c, "DejaVu Sans")["LicenceKey"] = "Credits_PUBLIC_DOMAIN"; },
         "DejaVu Sans needs either a Licence (its name) or a LicenceKey (its words), not both", "", nullptr},
        {"no licence", [&](nlohmann::json& c) { creditOf(c, "DejaVu Sans").erase("Licence"); },
         "not neither", "", nullptr},
        {"words that are not in the tables",
         [&](nlohmann::json& c) { creditOf(c, "Misaki Gothic 2nd")["LicenceKey"] = "Credits_FREE"; },
         "Credits_FREE is no key of the GAMEPLAY texts", "", "\"Credits_FREE\""},
        {"an empty name", [](nlohmann::json& c) { c[0]["Font"] = ""; }, "Font is not a text", "", nullptr},
        {"a misspelt field", [](nlohmann::json& c) { c[0]["License"] = "MIT"; }, "unknown field \"License\"", "",
         "\"License\""},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so one fault does not carry over into the next case.
        nlohmann::json credits = shipped;
        c.Change(credits);
        const std::string refusal = Build(credits);
        if (!c.Refusal) {
            EXPECT_EQ(refusal, "") << c.Name;
            continue;
        }
        EXPECT_NE(refusal.find(c.Refusal), std::string::npos) << c.Name << ": " << refusal;
        if (!c.FontsLine.empty()) {
            EXPECT_NE(refusal.find("fonts.json:" + std::to_string(LineOf(fonts, c.FontsLine)) + ": "),
                      std::string::npos)
                << c.Name << ": " << refusal;
        } else {
            EXPECT_NE(refusal.find("credits.json:"), std::string::npos) << c.Name << ": " << refusal;
            if (c.CreditsText) {
                const int line = LineOf(credits.dump(2), c.CreditsText);
                EXPECT_NE(refusal.find("credits.json:" + std::to_string(line) + ": "), std::string::npos)
                    << c.Name << ": " << refusal;
            }
        }
    }
}

TEST(FontCreditsFile, ADamagedFileIsRefusedNamingIt) {
    const fs::path root = fs::temp_directory_path() / ("qv-fontcredits-file-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    auto credit = [](std::string font, std::string licence, GameplayString key = FontCredit::NoKey) {
        return FontCredit{std::move(font), std::move(licence), key};
    };
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Refusal;  // nullptr: it reads
    };
    BinaryWriter outside;
    // Written by hand in the file's order: the number of credits, then font name, licence name and
    // key. The key is Count itself, the first value past the table, with everything before it well
    // formed.
    outside.WriteInt32(1);
    outside.WriteString("Some Font");
    outside.WriteString("");
    outside.WriteInt32(int32_t(GameplayString::Count));
    BinaryWriter huge;
    // Claims 1073741824 credits and holds none. The refusal expected is the one about the count,
    // so the reader must judge the count before it tries to read that many.
    huge.WriteInt32(1 << 30);
    // The two hand-written contents go through WriteCatalog, so the container around them is whole
    // and the refusal has to come from the credits inside.
    const Case cases[] = {
        {"a named licence", WriteFontCredits({credit("DejaVu Sans", "Bitstream Vera License")}), nullptr},
        {"a licence in words", WriteFontCredits({credit("Misaki", "", GameplayString::Credits_FREE_FONT)}), nullptr},
        {"no credit", WriteFontCredits({}), "no font is credited"},
        {"more credits than the roll holds", WriteCatalog(huge.Bytes()), "more than the roll holds"},
        {"a key outside the table", WriteCatalog(outside.Bytes()), "outside the table"},
        {"a licence both named and in words",
         WriteFontCredits({credit("Misaki", "MIT", GameplayString::Credits_FREE_FONT)}), "either a name or a key"},
        {"no licence", WriteFontCredits({credit("Misaki", "")}), "either a name or a key"},
        {"an empty name", WriteFontCredits({credit("", "MIT")}), "a font's name is empty"},
        {"cut short", [&] {
             std::vector<uint8_t> whole = WriteFontCredits({credit("DejaVu Sans", "Bitstream Vera License")});
             // Half of a valid file. Where the reader notices the cut is left open, so the case
             // asks only that the refusal names the file.
             whole.resize(whole.size() / 2);
             return whole;
         }(), "FontCredits"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(root / FontCreditsName, c.Bytes));
        std::string refusal;
        try {
            // The credits read are dropped; a case is judged only by whether this throws and with
            // what words.
            ReadFontCredits(root);
        } catch (const std::exception& e) {
            refusal = e.what();
        }
        if (!c.Refusal) {
            EXPECT_EQ(refusal, "") << c.Name;
            continue;
        }
        EXPECT_NE(refusal.find(c.Refusal), std::string::npos) << c.Name << ": " << refusal;
        EXPECT_NE(refusal.find("Content/FontCredits"), std::string::npos) << c.Name << ": " << refusal;
    }
    fs::remove_all(root);
}

}  // namespace
