// The characters' art as the content build paints it: every picture of the player, its drone, the people met
// between fights (and their faces in the conversation box), the player in the title, death and portal scenes
// and the bosses is claimed, painted inside its rectangle, shaped (not a box, not blank), and the frames of a
// motion move.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "qvcontent/AtlasSheets.h"
#include "qvcontent/CharacterCanvas.h"

namespace qv::tools {
namespace {

const std::filesystem::path ContentRoot = QV_SOURCE_DIR "/content";

constexpr const char* PlayerNames[] = {"STAND", "JUMP", "FALL", "RUN", "CLIMB UP", "CLIMB DOWN", "CLING",
                                       "AIR JUMP", "PUSH", "CROUCH", "LAND", "SMASH UP", "SMASH DOWN", "SLASH",
                                       "AIR SLASH", "RUN SLASH", "SWIM"};
constexpr const char* BossNames[] = {"FORGE_WARDEN", "MIRE_MOTHER",  "BELL_TYRANT", "THORN_CHOIR",
                                     "GLASS_REGENT", "HOLLOW_JUDGE", "GREED"};

// "asset: name" of every picture the family owns.
std::set<std::string> FamilyLines() {
    std::set<std::string> lines;
    for (const char* name : PlayerNames)
        for (const char* look : {"", " HIT", " LIT"}) lines.insert(std::string("common_0: ") + name + look);
    for (const char* name : {"DRONE", "DRONE RELOAD", "DRONE EMPTY", "PLAYER SPIN", "DRONE SPIN"})
        lines.insert(std::string("common_0: ") + name);
    lines.insert("common_6: HairTrail");
    lines.insert("common_6: SmashDashHairTrail");
    for (const char* name : {"MERCHANT", "MERCHANT 2", "MERCHANT 3", "HUB NPC", "HUB NPC SLEEPING", "HELP NPC", "DRONE", "TALK"})
        lines.insert(std::string("Doors/door_0: ") + name);
    for (const char* name : BossNames) lines.insert(std::string("common_14: ") + name);
    for (const char* name : {"MERCH", "ZZZ", "DRONE", "KEEPER", "HELP", "MERCH2", "MERCH3"})
        lines.insert(std::string("common_3: ") + name);
    for (const char* name : {"HERO", "DRONE"}) lines.insert(std::string("common_2: ") + name);
    for (const char* name : {"GAME OVER", "NEXT LEVEL"}) lines.insert(std::string("common_0: ") + name);
    return lines;
}

bool OnBossSheet(const std::string& asset) { return asset.starts_with("Bosses/boss_"); }

ArtBook CharactersOnly() {
    ArtBook book;
    AddCharacterArt(book, ContentRoot);
    return book;
}

struct Fixture {
    std::vector<AtlasSheet> Sheets = GameAtlasSheets(ContentRoot);
    ArtBook Book = LoadArtBook(ContentRoot);  // every family's, as the build paints
    ArtBook Characters = CharactersOnly();    // this family's alone, whatever the others claim
};

const Fixture& Art() {
    static const Fixture fixture;
    return fixture;
}

std::string AssetOf(const AtlasSheet& s) { return s.Assets.empty() ? std::string() : s.Assets.front(); }

bool Mine(const AtlasSheet& sheet, const PlaceholderSprite& s) {
    const std::string asset = AssetOf(sheet);
    return OnBossSheet(asset) || FamilyLines().contains(asset + ": " + s.Name);
}

TEST(CharacterArt, EveryPictureOfTheFamilyIsClaimed) {
    std::set<std::string> present;
    for (const AtlasSheet& sheet : Art().Sheets)
        for (const PlaceholderSprite& s : sheet.Sprites) present.insert(AssetOf(sheet) + ": " + s.Name);
    // The names must still be the tables' own, or this test would pass on nothing.
    for (const std::string& line : FamilyLines()) EXPECT_TRUE(present.contains(line)) << line;
    for (int boss = 0; boss < 7; ++boss)
        EXPECT_TRUE(present.contains("Bosses/boss_" + std::to_string(boss) + ": body")) << boss;

    const std::set<std::string> family = FamilyLines();
    for (const std::string& line : MissingArt(Art().Sheets, Art().Book)) {
        EXPECT_FALSE(family.contains(line)) << line;
        EXPECT_FALSE(OnBossSheet(line)) << line;
    }
}

// What the HUD shares common 0 with stays someone else's: a claim on "SLASH" must not catch "SLASHES".
TEST(CharacterArt, NamesBesideThePlayersAreNotClaimed) {
    for (const char* name : {"SLASHES", "SMASH", "SWORD", "HIT", "HIT WIDE", "AMMO"})
        EXPECT_EQ(Art().Characters.Find("common_0", name), nullptr) << name;
    for (const char* name : {"SLASH", "SMASH", "SLASH HIT"})
        EXPECT_EQ(Art().Characters.Find("common_3", name), nullptr) << name;
    // The title's drone and the speaking drone's face are pictures of their own, not the drone of play.
    const SpritePainter* playing = Art().Characters.Find("common_0", "DRONE");
    EXPECT_NE(Art().Characters.Find("common_2", "DRONE"), playing) << "the title screen's drone";
    EXPECT_NE(Art().Characters.Find("common_3", "DRONE"), playing) << "the drone's face";
}

struct Painted {
    Image Sheet;
    std::vector<PlaceholderSprite> Sprites;
};

// The family's pictures of one sheet, each painted alone on a clear sheet.
Painted PaintFamily(const AtlasSheet& sheet) {
    Painted p{Image(sheet.Width, sheet.Height), {}};
    for (const PlaceholderSprite& s : sheet.Sprites)
        if (Mine(sheet, s)) {
            const SpritePainter* paint = Art().Characters.Find(AssetOf(sheet), s.Name);
            if (!paint) continue;  // reported by the test above
            (*paint)(p.Sheet, s);
            p.Sprites.push_back(s);
        }
    return p;
}

TEST(CharacterArt, PicturesStayInsideTheirRectanglesAndAreShaped) {
    for (const AtlasSheet& sheet : Art().Sheets) {
        const Painted p = PaintFamily(sheet);
        if (p.Sprites.empty()) continue;
        std::vector<bool> inside(size_t(sheet.Width) * size_t(sheet.Height), false);
        for (const PlaceholderSprite& s : p.Sprites)
            for (int y = std::max(s.Bounds.Y, 0); y < std::min(s.Bounds.Bottom(), sheet.Height); ++y)
                for (int x = std::max(s.Bounds.X, 0); x < std::min(s.Bounds.Right(), sheet.Width); ++x)
                    inside[size_t(y) * size_t(sheet.Width) + size_t(x)] = true;
        int outside = 0;
        for (int y = 0; y < sheet.Height; ++y)
            for (int x = 0; x < sheet.Width; ++x)
                outside += p.Sheet.At(x, y).A > 0 && !inside[size_t(y) * size_t(sheet.Width) + size_t(x)];
        EXPECT_EQ(outside, 0) << AssetOf(sheet) << ": pixels painted outside every rectangle of the family";

        for (const PlaceholderSprite& s : p.Sprites) {
            int clear = 0, drawn = 0;
            std::set<uint32_t> colours;
            for (int y = s.Bounds.Y; y < s.Bounds.Bottom(); ++y)
                for (int x = s.Bounds.X; x < s.Bounds.Right(); ++x) {
                    const Color c = p.Sheet.At(x, y);
                    if (c.A == 0) ++clear;
                    else ++drawn, colours.insert(c.PackedRGBA());
                }
            const std::string line = AssetOf(sheet) + ": " + s.Name, what = line + " " + std::to_string(s.Frame);
            // The scenes played round the player leave it room to fall and its light room to spread: a
            // body's worth of pixels is enough there.
            const bool roundThePlayer = line == "common_0: GAME OVER" || line == "common_0: NEXT LEVEL";
            EXPECT_GT(drawn, roundThePlayer ? 60 : s.Bounds.Width * s.Bounds.Height / 40) << what << ": next to nothing drawn";
            EXPECT_GT(clear, 0) << what << ": a solid box";
            EXPECT_GE(colours.size(), 3u) << what << ": flat";
        }
    }
}

// The game puts a frame of the death and of the portal's departure so that one point of it lands on the
// player's position: the player's body must be drawn over that point, or it would fall or leave elsewhere.
TEST(CharacterArt, ThePlayersScenesStandWhereThePlayerStood) {
    struct Case {
        const char* Name;
        int Frame;
        Point Position;  // of the player, in the frame
    };
    for (const Case& c : {Case{"GAME OVER", 0, {64, 116}}, Case{"GAME OVER", 5, {64, 116}}, Case{"NEXT LEVEL", 6, {48, 56}}}) {
        const AtlasSheet* common0 = nullptr;
        for (const AtlasSheet& sheet : Art().Sheets)
            if (AssetOf(sheet) == "common_0") common0 = &sheet;
        ASSERT_NE(common0, nullptr);
        const Painted p = PaintFamily(*common0);
        const auto it = std::find_if(p.Sprites.begin(), p.Sprites.end(),
                                     [&](const PlaceholderSprite& s) { return s.Name == c.Name && s.Frame == c.Frame; });
        ASSERT_NE(it, p.Sprites.end()) << c.Name << " " << c.Frame;
        // Drawn pixels in a row of the frame, from `dx0` to `dx1` across the position, `dy` below it.
        auto drawn = [&](int dy, int dx0, int dx1) {
            int n = 0;
            for (int x = dx0; x <= dx1; ++x)
                n += p.Sheet.At(it->Bounds.X + c.Position.X + x, it->Bounds.Y + c.Position.Y + dy).A > 0;
            return n;
        };
        const std::string what = std::string(c.Name) + " " + std::to_string(c.Frame);
        EXPECT_GT(drawn(-6, -4, 4), 0) << what << ": nothing at the head";
        EXPECT_GT(drawn(5, -4, 4), 0) << what << ": nothing at the legs";
        for (int dy = -6; dy <= 5; ++dy)
            EXPECT_EQ(drawn(dy, -40, -30) + drawn(dy, 30, 40), 0) << what << ": the body is not centred there";
    }
}

// Enemy bullets and beams are drawn over the player: every body frame, plain or with the lit sword, wears the
// pale rim all round its outline (beside and above it), so its shape stays in sight around what covers it.
TEST(CharacterArt, ThePlayersBodyIsRimmedToReadUnderBullets) {
    const AtlasSheet* common0 = nullptr;
    for (const AtlasSheet& sheet : Art().Sheets)
        if (AssetOf(sheet) == "common_0") common0 = &sheet;
    ASSERT_NE(common0, nullptr);
    const Painted p = PaintFamily(*common0);
    std::set<std::string> bodies;
    for (const char* name : PlayerNames)
        for (const char* look : {"", " LIT"}) bodies.insert(std::string(name) + look);
    int checked = 0;
    for (const PlaceholderSprite& s : p.Sprites) {
        if (!bodies.contains(s.Name)) continue;
        const Rectangle& b = s.Bounds;
        // The frame's edge leaves no room for a rim: only clear pixels inside it need one.
        auto clear = [&](int x, int y) { return b.Contains(x, y) && p.Sheet.At(x, y).A == 0; };
        int rim = 0, bare = 0;
        for (int y = b.Y; y < b.Bottom(); ++y)
            for (int x = b.X; x < b.Right(); ++x) {
                const Color c = p.Sheet.At(x, y);
                if (c.A == 0) continue;
                if (c == PlayerRim) {
                    ++rim;
                    continue;
                }
                bare += clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1);
            }
        EXPECT_GT(rim, 20) << s.Name << " " << s.Frame << ": no rim";
        EXPECT_EQ(bare, 0) << s.Name << " " << s.Frame << ": outline pixels without the rim beside them";
        ++checked;
    }
    EXPECT_GE(checked, 17 * 2) << "every body animation, plain and lit";
}

std::vector<Color> Pixels(const Image& image, const Rectangle& r) {
    std::vector<Color> out;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) out.push_back(image.At(x, y));
    return out;
}

// Motions whose every frame is a different picture (running, turning, circling, ...); every other
// animation of the family has at least two different frames, and a hit flash differs from its picture.
TEST(CharacterArt, FramesOfAMotionMove) {
    const std::set<std::string> everyFrame{"common_0: RUN", "common_0: AIR JUMP", "common_0: DRONE",
                                           "common_0: CROUCH", "common_0: SWIM", "common_0: PLAYER SPIN", "common_0: DRONE SPIN", "Doors/door_0: TALK",
                                           "common_0: GAME OVER", "common_0: NEXT LEVEL", "common_2: HERO", "common_2: DRONE",
                                           "Bosses/boss_0: STUN", "Bosses/boss_0: MARK"};
    for (const AtlasSheet& sheet : Art().Sheets) {
        const Painted p = PaintFamily(sheet);
        std::map<std::string, std::vector<std::vector<Color>>> frames;
        std::map<std::pair<std::string, int>, std::vector<Color>> byFrame;
        for (const PlaceholderSprite& s : p.Sprites) {
            const std::string line = AssetOf(sheet) + ": " + s.Name;
            byFrame[{line, s.Frame}] = Pixels(p.Sheet, s.Bounds);
            if (s.Frame >= 0) frames[line].push_back(byFrame[{line, s.Frame}]);
        }
        for (const auto& [line, list] : frames) {
            if (list.size() < 2) continue;
            std::set<std::vector<uint32_t>> distinct;
            for (const auto& f : list) {
                std::vector<uint32_t> packed;
                for (Color c : f) packed.push_back(c.PackedRGBA());
                distinct.insert(packed);
            }
            if (everyFrame.contains(line)) EXPECT_EQ(distinct.size(), list.size()) << line;
            else EXPECT_GE(distinct.size(), 2u) << line;
        }
        for (const auto& [key, pixels] : byFrame) {
            for (const char* flash : {" HIT", " HIT1", " HIT2", " LIT"}) {
                auto it = byFrame.find({key.first + flash, key.second});
                if (it == byFrame.end()) continue;
                EXPECT_NE(it->second, pixels) << key.first << flash << " " << key.second;
            }
        }
    }
}

}  // namespace
}  // namespace qv::tools

namespace qv::tools {
namespace {

// The room draws each standing person with the bottom of its frame on the floor it stands on: the soles must be
// the frame's last row, or the person floats above the floor by the empty rows under them.
TEST(CharacterArt, StandingPeopleRestOnTheBottomOfTheirFrame) {
    const std::set<std::string> standing{"MERCHANT", "MERCHANT 2", "MERCHANT 3", "HUB NPC", "HUB NPC SLEEPING"};
    int checked = 0;
    for (const AtlasSheet& sheet : Art().Sheets) {
        if (AssetOf(sheet) != "Doors/door_0") continue;
        const Painted p = PaintFamily(sheet);
        for (const PlaceholderSprite& s : p.Sprites) {
            if (!standing.contains(s.Name)) continue;
            int lowest = -1;
            for (int y = s.Bounds.Y; y < s.Bounds.Bottom(); ++y)
                for (int x = s.Bounds.X; x < s.Bounds.Right(); ++x)
                    if (p.Sheet.At(x, y).A > 0) lowest = y;
            EXPECT_EQ(lowest, s.Bounds.Bottom() - 1) << s.Name << " " << s.Frame << " stands "
                                                     << s.Bounds.Bottom() - 1 - lowest << " pixels above the floor";
            ++checked;
        }
    }
    EXPECT_GE(checked, 5 * 6) << "every frame of the merchants and the keeper";
}

}  // namespace
}  // namespace qv::tools
