#include <gtest/gtest.h>

#include "qvcontent/ArtBook.h"

namespace qv::tools {
namespace {

SpritePainter Marks(int& calls, int mark) {
    return [&calls, mark](Image&, const PlaceholderSprite&) { calls = mark; };
}

TEST(ArtBook, TheLongestClaimingNameWins) {
    int painted = 0;
    ArtBook book;
    book.Add("W", Marks(painted, 1));
    book.Add("W OPEN", Marks(painted, 2));
    book.Add("W OPENING", Marks(painted, 3));
    book.Add("WALL", Marks(painted, 4));
    Image image(4, 4);
    struct Case {
        const char* name;
        int painter;  // 0: nobody claims it
    } cases[] = {{"W OPENING", 3}, {"W OPEN", 2}, {"W OPENX", 2}, {"W CLOSING", 1}, {"WALL 3", 4},
                 {"WA", 1},        {"V", 0},      {"", 0},        {"X OPEN", 0}};
    for (const Case& c : cases) {
        painted = 0;
        const SpritePainter* p = book.Find("common_0", c.name);
        if (c.painter == 0) {
            EXPECT_EQ(p, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.name;
        (*p)(image, {c.name, {0, 0, 1, 1}, -1});
        EXPECT_EQ(painted, c.painter) << c.name;
    }
}

TEST(ArtBook, ASheetsOwnNameWinsOverThePlainOne) {
    int painted = 0;
    ArtBook book;
    book.Add("DRONE", Marks(painted, 1));
    book.Add("common_2:DRONE", Marks(painted, 2));
    book.Add("common_1:", Marks(painted, 3));
    Image image(4, 4);
    struct Case {
        const char* asset;
        const char* name;
        int painter;
    } cases[] = {{"common_2", "DRONE", 2}, {"common_0", "DRONE", 1}, {"Doors/door_0", "DRONE SLEEPING", 1},
                 {"common_1", "ANYTHING", 3}, {"common_14", "ANYTHING", 0}, {"common_14", "DRONE", 1}};
    for (const Case& c : cases) {
        painted = 0;
        const SpritePainter* p = book.Find(c.asset, c.name);
        if (c.painter == 0) {
            EXPECT_EQ(p, nullptr) << c.asset << ":" << c.name;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.asset << ":" << c.name;
        (*p)(image, {c.name, {0, 0, 1, 1}, -1});
        EXPECT_EQ(painted, c.painter) << c.asset << ":" << c.name;
    }
}

// A short name claimed exactly ("S", the shield's letter) paints only itself: the longer names it begins
// ("STAND", the player's) stay with their own painters, and other sheets' "S" too.
TEST(ArtBook, AnExactClaimTakesOnlyItsOwnName) {
    int painted = 0;
    ArtBook book;
    book.AddExact("common_0:S", Marks(painted, 1));
    book.Add("STAND", Marks(painted, 2));
    book.Add("common_0:SP", Marks(painted, 3));
    Image image(4, 4);
    struct Case {
        const char* asset;
        const char* name;
        int painter;
    } cases[] = {{"common_0", "S", 1}, {"common_0", "STAND", 2}, {"common_0", "SPARKLE", 3}, {"common_2", "S", 0},
                 {"common_0", "SH", 0}};
    for (const Case& c : cases) {
        painted = 0;
        const SpritePainter* p = book.Find(c.asset, c.name);
        if (c.painter == 0) {
            EXPECT_EQ(p, nullptr) << c.asset << ":" << c.name;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.asset << ":" << c.name;
        (*p)(image, {c.name, {0, 0, 1, 1}, -1});
        EXPECT_EQ(painted, c.painter) << c.asset << ":" << c.name;
    }
    EXPECT_THROW(book.AddExact("common_0:S", Marks(painted, 4)), std::invalid_argument);
    EXPECT_THROW(book.AddExact("", Marks(painted, 4)), std::invalid_argument);
}

TEST(ArtBook, TwoFamiliesClaimingOneNameIsAnError) {
    ArtBook book;
    book.Add("DOOR", [](Image&, const PlaceholderSprite&) {});
    EXPECT_THROW(book.Add("DOOR", [](Image&, const PlaceholderSprite&) {}), std::invalid_argument);
    EXPECT_THROW(book.Add("", [](Image&, const PlaceholderSprite&) {}), std::invalid_argument);
}

}  // namespace
}  // namespace qv::tools
