/*
 * Checks how a book of painters picks one for a sheet and picture name, and how the build's art
 * check reports pictures nobody claims. Painters can't be compared directly, so the lookup tests
 * register ones that differ by a mark, run whichever the book finds and read the mark back from a
 * shared int. Each row of a claim table is thus a lookup, a run and a comparison.
 */
#include <gtest/gtest.h>

#include "qvcontent/ArtBook.h"
#include "qvcontent/AtlasSheets.h"

#include <stdexcept>

namespace qv::tools {
namespace {

// The painter keeps a reference to `calls`, so that int must outlive the book. It receives the
// mark, not a count, and marks start at 1 because 0 stands for no painter in a claim.
SpritePainter Marks(int& calls, int mark) {
    return [&calls, mark](Image&, const PlaceholderSprite&) { calls = mark; };
}

// Which painter (by its mark, 0 for none) each sheet and name finds in the book.
struct Claim {
    const char* asset;
    const char* name;
    int painter;
};

void ExpectClaims(const ArtBook& book, int& painted, std::initializer_list<Claim> claims) {
    Image image(4, 4);
    for (const Claim& c : claims) {
        // Cleared for each row, so that a mark left by the row before can't pass for this one's.
        painted = 0;
        const SpritePainter* p = book.Find(c.asset, c.name);
        if (c.painter == 0) {
            EXPECT_EQ(p, nullptr) << c.asset << ":" << c.name;
            continue;
        }
        // A failed assertion leaves this helper only: the remaining rows are skipped, but the
        // calling test goes on.
        ASSERT_NE(p, nullptr) << c.asset << ":" << c.name;
        (*p)(image, {c.name, {0, 0, 1, 1}, -1});
        EXPECT_EQ(painted, c.painter) << c.asset << ":" << c.name;
    }
}

TEST(ArtBook, TheLongestClaimingNameWins) {
    int painted = 0;
    ArtBook book;
    book.Add("W", Marks(painted, 1));
    book.Add("W OPEN", Marks(painted, 2));
    book.Add("W OPENING", Marks(painted, 3));
    book.Add("WALL", Marks(painted, 4));
    // "W OPENX" starts with "W" and "W OPEN" but not "W OPENING", so the longer match, 2, wins.
    // "WA" is too short for "WALL" and falls back to "W".
    ExpectClaims(book, painted,
                 {{"common_0", "W OPENING", 3}, {"common_0", "W OPEN", 2}, {"common_0", "W OPENX", 2},
                  {"common_0", "W CLOSING", 1}, {"common_0", "WALL 3", 4}, {"common_0", "WA", 1},
                  {"common_0", "V", 0}, {"common_0", "", 0}, {"common_0", "X OPEN", 0}});
}

TEST(ArtBook, ASheetsOwnNameWinsOverThePlainOne) {
    int painted = 0;
    ArtBook book;
    book.Add("DRONE", Marks(painted, 1));
    book.Add("common_2:DRONE", Marks(painted, 2));
    book.Add("common_1:", Marks(painted, 3));
    // The colon ends the sheet's name: "common_1:" takes any picture of common_1 but nothing of
    // common_14.
    ExpectClaims(book, painted,
                 {{"common_2", "DRONE", 2}, {"common_0", "DRONE", 1}, {"Doors/door_0", "DRONE SLEEPING", 1},
                  {"common_1", "ANYTHING", 3}, {"common_14", "ANYTHING", 0}, {"common_14", "DRONE", 1}});
}

// A whole-name claim leaves longer names that start with it to their own painters (or to nobody), and wins
// over any prefix claim of its own name.
TEST(ArtBook, AWholeNameClaimsOnlyThatName) {
    int painted = 0;
    ArtBook book;
    book.AddExact("common_0:SLASH", Marks(painted, 1));
    book.Add("SLASHES", Marks(painted, 2));
    book.Add("common_0:SL", Marks(painted, 3));
    book.AddExact("DOT", Marks(painted, 4));
    book.Add("DO", Marks(painted, 5));
    // On common_0 "SLASHES" goes to 3: the sheet's short "SL" beats the longer plain claim.
    ExpectClaims(book, painted,
                 {{"common_0", "SLASH", 1}, {"common_0", "SLASHES", 3}, {"common_3", "SLASHES", 2},
                  {"common_3", "SLASH", 0}, {"common_0", "SLASH HIT", 3}, {"common_9", "DOT", 4},
                  {"common_9", "DOTS", 5}});
    EXPECT_THROW(book.AddExact("DOT", Marks(painted, 6)), std::invalid_argument);
    EXPECT_THROW(book.AddExact("", Marks(painted, 6)), std::invalid_argument);
}

TEST(ArtBook, TwoFamiliesClaimingOneNameIsAnError) {
    ArtBook book;
    book.Add("DOOR", [](Image&, const PlaceholderSprite&) {});
    EXPECT_THROW(book.Add("DOOR", [](Image&, const PlaceholderSprite&) {}), std::invalid_argument);
    EXPECT_THROW(book.Add("", [](Image&, const PlaceholderSprite&) {}), std::invalid_argument);
}

// The content build refuses a sheet with a rectangle no painter claims, naming the sheet and the picture, and
// accepts it once every rectangle has art.
TEST(ArtBook, APictureWithoutArtStopsTheBuildNamingIt) {
    AtlasSheet sheet;
    sheet.Assets = {"common_9"};
    sheet.Sprites = {{"DOOR", {0, 0, 8, 8}, -1}, {"LAMP", {8, 0, 4, 4}, 0}, {"LAMP", {12, 0, 4, 4}, 1}};
    ArtBook book;
    book.Add("DOOR", [](Image&, const PlaceholderSprite&) {});
    try {
        RequireArt({sheet}, book);
        FAIL() << "a picture without art was accepted";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("common_9: LAMP"), std::string::npos) << message;
        EXPECT_EQ(message.find("DOOR"), std::string::npos) << message;
        // First and last positions agree only if the name occurs once; its absence is already
        // ruled out above.
        EXPECT_EQ(message.find("LAMP"), message.rfind("LAMP")) << "each picture once, not each frame: " << message;
    }
    book.Add("common_9:LAMP", [](Image&, const PlaceholderSprite&) {});
    EXPECT_NO_THROW(RequireArt({sheet}, book));
}

}  // namespace
}  // namespace qv::tools
