// The boss sources as the content build reads them: a bestiary place the game could not list is refused here,
// where it names its file, instead of stopping the game at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "qvcontent/BossStep.h"

namespace qv::tools {
namespace {

namespace fs = std::filesystem;

// Edits copies of the boss sources and checks that LoadBossSources accepts the shipped ones and
// refuses broken ones with a std::runtime_error. Each case makes a new copy of content/bosses in a
// temporary folder, changes one file by text replacement, then loads from Root, the folder that
// holds "bosses". The destructor removes the copy, so an edit reaches neither the source tree nor
// the next case. The tests go from the bestiary order, through values that must be refused with
// the file named, to the exact line and wording of each refusal.
struct BossSourceCopy {
    fs::path Root;
    BossSourceCopy() {
        // mkdtemp writes the folder's real name over the X's, so it needs a mutable string that
        // ends in six of them. A unique name keeps test processes that run at once out of each
        // other's copies.
        std::string pattern = (fs::temp_directory_path() / "qv-bosses-XXXXXX").string();
        Root = ::mkdtemp(pattern.data());
        // Without the recursive option this creates Root/bosses and copies just the files directly
        // in the source folder.
        fs::copy(fs::path(QV_SOURCE_DIR) / "content" / "bosses", Root / "bosses");
    }
    ~BossSourceCopy() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the whole test program.
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
    // Replaces the first match of `pattern` in `file`.
    void Replace(const std::string& file, const std::string& pattern, const std::string& with) const {
        const fs::path path = Root / "bosses" / file;
        std::stringstream text;
        // The temporary stream closes at the end of this statement, before the same file is
        // truncated below.
        text << std::ifstream(path).rdbuf();
        // A pattern that matches nothing leaves the text as it was; the loader then accepts the
        // file and the calling case fails as "accepted".
        const std::string changed =
            std::regex_replace(text.str(), std::regex(pattern), with, std::regex_constants::format_first_only);
        std::ofstream(path, std::ios::trunc) << changed;
    }
    // Unlike Replace, this rewrites each match in the file, and the optional minus sign lets it
    // replace a negative order too.
    void SetOrder(const std::string& file, int order) const {
        const fs::path path = Root / "bosses" / file;
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        const std::string changed = std::regex_replace(text.str(), std::regex(R"("BestiaryOrder": *-?[0-9]+)"),
                                                       "\"BestiaryOrder\": " + std::to_string(order));
        std::ofstream(path, std::ios::trunc) << changed;
    }
};

TEST(BossSources, BestiaryPlacesAreEachOfTheBossesOnce) {
    {
        BossSourceCopy copy;
        EXPECT_EQ(LoadBossSources(copy.Root).size(), 7u);
    }
    // Seven bosses take the places 0 to 6, so 7 is the first one past the end, and 0 collides with
    // the boss that already holds it.
    for (const auto& [order, why] : {std::pair{7, "past the end"}, std::pair{-1, "negative"}, std::pair{0, "taken"}}) {
        BossSourceCopy copy;
        copy.SetOrder("1_mire_mother.json", order);
        try {
            LoadBossSources(copy.Root);
            ADD_FAILURE() << why << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("bestiary order " + std::to_string(order)), std::string::npos)
                << why << ": " << e.what();
        }
    }
}

// The values the game loads and checks where it uses them are refused here, naming the boss's file.
TEST(BossSources, EachBadValueTheGameWouldOnlyCheckInPlayIsRefusedByFile) {
    // The patterns are regular expressions, hence the escaped bracket. The comma in the "Id"
    // pattern keeps 1 from matching the start of 10, and the replacement puts it back.
    const struct {
        const char* name;
        const char* pattern;
        const char* with;
    } cases[] = {
        {"a phase without life", R"("Life": \[\s*75)", R"("Life": [ 0)"},
        {"an animation moving at speed 0", R"("MoveSpeed": 56)", R"("MoveSpeed": 0)"},
        {"a boss texture outside the family", R"("Id": 1,)", R"("Id": 9,)"},
        {"a weapon firing emitter -5", R"("Emitter": 1)", R"("Emitter": -5)"},
        {"an unknown hit sound", R"("HitSound": "[^"]*")", R"("HitSound": "event:/Nowhere")"},
        {"an unknown timeline kind", R"("SingleFrame")", R"("Sideways")"},
        {"an unknown screen-shake force", R"("Force": "SmallForce")", R"("Force": "HugeForce")"},
        {"an unknown screen-shake duration", R"("Duration": "ShortDuration")", R"("Duration": "Forever")"},
    };
    for (const auto& c : cases) {
        // A new copy for each case leaves one fault in the sources, so an earlier edit can't cause
        // the refusal.
        BossSourceCopy copy;
        copy.Replace("1_mire_mother.json", c.pattern, c.with);
        try {
            LoadBossSources(copy.Root);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("1_mire_mother.json"), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// Each refusal names the file and the line of the value it refuses: the line where the changed text stands.
TEST(BossSources, EachRefusalNamesTheLineOfItsValue) {
    // Id 9 breaks the range, while Id 0 lies inside it but repeats another boss's id, so the two
    // meet different checks. The "Size" edit puts an extra number in front, which makes three
    // where [x, y] takes two.
    const struct {
        const char* pattern;
        const char* with;
        const char* named;
    } cases[] = {
        {R"("Life": \[\s*75)", R"("Life": [ 0)", "Life is at least 1"},
        {R"("MoveSpeed": 56)", R"("MoveSpeed": 0)", "MoveSpeed is above 0"},
        {R"("Id": 1,)", R"("Id": 9,)", "Id is 0 to"},
        {R"("Id": 1,)", R"("Id": 0,)", "the boss ids are not 0 to 6"},
        {R"("BestiaryOrder": 1)", R"("BestiaryOrder": 0)", "bestiary order 0"},
        {R"("Emitter": 1)", R"("Emitter": -5)", "fires emitter below -1"},
        {R"("HitSound": "[^"]*")", R"("HitSound": "event:/Nowhere")", "unknown sound event"},
        {R"("SingleFrame")", R"("Sideways")", "timeline kind \"Sideways\""},
        {R"("Force": "SmallForce")", R"("Force": "HugeForce")", "Force \"HugeForce\""},
        {R"("Transition": "idle")", R"("Transition": "nowhere")", "Transition names no animation"},
        {R"("Particle": "GreenSmokeExplosion")", R"("Particle": "Glitter")", "no particle Glitter"},
        {R"("Size": \[)", R"("Size": [ 0.5,)", "Size is not [x, y]"},
    };
    const std::string file = "1_mire_mother.json";
    std::stringstream original;
    original << std::ifstream(fs::path(QV_SOURCE_DIR) / "content" / "bosses" / file).rdbuf();
    for (const auto& c : cases) {
        std::smatch match;
        // The match keeps iterators into this string, so it has to be a named variable that
        // outlives the match.
        const std::string text = original.str();
        ASSERT_TRUE(std::regex_search(text, match, std::regex(c.pattern))) << c.pattern;
        const auto line = 1 + std::count(text.begin(), text.begin() + match.position(0), '\n');
        BossSourceCopy copy;
        copy.Replace(file, c.pattern, c.with);
        try {
            LoadBossSources(copy.Root);
            ADD_FAILURE() << c.named << ": accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            const std::string at = "content/bosses/" + file + ":" + std::to_string(line) + ": ";
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the message begins with this text.
            EXPECT_EQ(what.rfind(at, 0), 0u) << what << "\n  expected it to start " << at;
            EXPECT_NE(what.find(c.named), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace qv::tools
