// The enemies' art: every frame, blink row, portrait and overhead mark has a painter; each picture is a shape
// (not empty, not a box, a handful of colours) inside its rectangle; motions move; blink rows keep the shape;
// bodies stand on the collider's foot, and wall poses cling to the wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <unistd.h>

#include "platform/FileSystem.h"

#include "gfx/TextureManager.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/EnemyArt.h"

namespace qv::tools {
namespace {

// The macro must expand to a string literal, since it is joined with "/content" by literal
// concatenation.
const std::filesystem::path ContentRoot = QV_SOURCE_DIR "/content";

// The art book looks painters up by asset and sprite name together, so each sprite keeps the asset
// of the sheet it came from.
struct EnemySprite {
    std::string Asset;
    PlaceholderSprite Sprite;
};

// The member order matters: Enemies is loaded before the constructor body runs, and the body
// filters the sheets' sprites by the names in it.
struct Fixture {
    std::vector<EnemySource> Enemies = LoadEnemySources(ContentRoot);
    ArtBook Book = LoadArtBook(ContentRoot);
    std::vector<EnemySprite> Sprites;  // every enemy picture on every sheet

    Fixture() {
        std::set<std::string> assets;
        for (int t : EnemyArtTextures()) assets.insert("common_" + std::to_string(t));
        // The bestiary sheet is held apart because its portraits carry the bare enemy name, while
        // the other enemy sheets use the name followed by a pose.
        const std::string bestiary = "common_" + std::to_string(TextureManager::BestiaryTextureId);
        for (const AtlasSheet& sheet : GameAtlasSheets(ContentRoot)) {
            // A sheet is known by its first asset alone. One without assets gets the empty string,
            // which matches neither the enemy sheets nor the bestiary, so its sprites are skipped.
            const std::string asset = sheet.Assets.empty() ? "" : sheet.Assets.front();
            for (const PlaceholderSprite& s : sheet.Sprites)
                if ((assets.count(asset) && IsEnemyPicture(s.Name)) || (asset == bestiary && IsEnemyName(s.Name)))
                    Sprites.push_back({asset, s});
        }
    }
    bool IsEnemyName(const std::string& name) const {
        return std::any_of(Enemies.begin(), Enemies.end(), [&](const EnemySource& e) { return e.Name == name; });
    }
    // Accepts "Turret Idle", "Turret Idle hit" and "hit Turret Idle". The space after the name
    // keeps an enemy from claiming the sprites of another whose name merely begins the same way.
    // STUN and MARK belong to no single enemy and are matched whole.
    bool IsEnemyPicture(const std::string& name) const {
        if (name == "STUN" || name == "MARK") return true;
        return std::any_of(Enemies.begin(), Enemies.end(), [&](const EnemySource& e) {
            return name.starts_with(e.Name + " ") || name.starts_with("hit " + e.Name + " ");
        });
    }
};

// Built on first use and then shared by the tests, so the sources and sheets are read once. It is
// const, and the pointers Find returns into Sprites stay valid because the vector no longer grows.
const Fixture& Art() {
    static const Fixture fixture;
    return fixture;
}

// The sprite painted alone, with a margin round it to catch strays.
constexpr int Margin = 4;
// The sprite's copy is moved to (Margin, Margin) in an image larger by Margin on each side, so a
// 32x32 sprite gets a 40x40 image. The frame number is kept, so the painter draws that very frame.
Image PaintAlone(const EnemySprite& s, const std::string& name = "") {
    PlaceholderSprite sprite = s.Sprite;
    if (!name.empty()) sprite.Name = name;
    sprite.Bounds = {Margin, Margin, s.Sprite.Bounds.Width, s.Sprite.Bounds.Height};
    Image image(sprite.Bounds.Width + 2 * Margin, sprite.Bounds.Height + 2 * Margin);
    // Without a painter the image comes back as it was constructed, so callers see a picture with
    // nothing drawn instead of a crash.
    const SpritePainter* paint = Art().Book.Find(s.Asset, sprite.Name);
    if (paint) (*paint)(image, sprite);
    return image;
}

// Gives nullptr when the sheet has no such sprite. Callers assert on that where the picture is
// required and branch on it where it is optional, as with WallIdle.
const EnemySprite* Find(const std::string& asset, const std::string& name, int frame) {
    for (const EnemySprite& s : Art().Sprites)
        if (s.Asset == asset && s.Sprite.Name == name && s.Sprite.Frame == frame) return &s;
    return nullptr;
}

TEST(EnemyArt, EveryEnemyPictureHasAPainter) {
    const Fixture& art = Art();
    // Every world's enemy sheet and the bestiary hold some; none may be left a labelled box.
    std::map<std::string, int> perAsset;
    for (const EnemySprite& s : art.Sprites) {
        ++perAsset[s.Asset];
        EXPECT_NE(art.Book.Find(s.Asset, s.Sprite.Name), nullptr) << s.Asset << ": " << s.Sprite.Name;
    }
    // operator[] yields 0 for an asset that was never counted, so a sheet without enemy pictures
    // fails the comparison.
    for (const char* asset : {"common_4", "common_5", "common_7", "common_8", "common_9", "common_10", "common_12", "common_14"})
        EXPECT_GT(perAsset[asset], 0) << asset;
    // This list covers the sheets' other sprites too, so it need not be empty. Only a line with ":
    // ", an enemy's name and a space counts against the enemies.
    const std::vector<std::string> missing = MissingArt(GameAtlasSheets(ContentRoot), art.Book);
    for (const std::string& line : missing)
        for (const EnemySource& e : art.Enemies)
            EXPECT_EQ(line.find(": " + e.Name + " "), std::string::npos) << line;
}

TEST(EnemyArt, EveryPictureIsAShapeInsideItsRectangle) {
    for (const EnemySprite& s : Art().Sprites) {
        const Image image = PaintAlone(s);
        const Rectangle& r = s.Sprite.Bounds;
        // Each pixel falls into exactly one of the three counts. Outside the rectangle any alpha
        // above 0 counts as a stray, however faint.
        int opaque = 0, clear = 0, outside = 0;
        std::set<uint32_t> colours;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const Color c = image.At(x, y);
                const bool inside = x >= Margin && y >= Margin && x < Margin + r.Width && y < Margin + r.Height;
                if (!inside) outside += c.A != 0;
                else if (c.A == 0) ++clear;
                else ++opaque, colours.insert(c.PackedRGBA());
            }
        const std::string what = s.Asset + ": " + s.Sprite.Name + " " + std::to_string(s.Sprite.Frame);
        EXPECT_EQ(outside, 0) << what;
        // A teleporter's first forming frame is mostly air; everything else is a body of some size.
        EXPECT_GE(opaque, r.Width * r.Height / 40) << what;
        // For a 32x32 sprite the integer divisions ask for at least 25 opaque and 256 clear
        // pixels. The clear quarter is what rules out a filled box.
        EXPECT_GE(clear, r.Width * r.Height / 4) << what;
        // The white hit flash is a silhouette in its outline; everything else is shaded.
        EXPECT_GE(colours.size(), s.Sprite.Name.ends_with(" hit") ? 2u : 3u) << what;
    }
}

bool Same(const Image& a, const Image& b) { return a.Pixels() == b.Pixels(); }

// Motions in the set must change at each step, while other poses need only one frame that differs.
// Pose names are matched whole, so a new motion gets the strict check only once it is added to the
// set.
TEST(EnemyArt, MotionsMoveFromFrameToFrame) {
    // Frames next to each other in these motions must differ; idles must not stand frozen.
    const std::set<std::string> moving{"Walking", "WallWalking", "Charging", "ChargeBlinking", "Firing", "AltFiring",
                                       "Appearing", "Disappearing", "Turning", "StoppingFire", "AltCharging"};
    int checked = 0;
    for (const EnemySource& e : Art().Enemies) {
        const std::string asset = "common_" + std::to_string(e.Record.TextureId);
        for (int state = 0; state < EnemyAnimationCount; ++state) {
            const std::string pose = EnemyAnimationName(EnemyAnimationState(state));
            const int count = int(e.Record.FramesOf(EnemyAnimationState(state)).size());
            // With fewer than two frames there is nothing to compare.
            if (count < 2) continue;
            std::vector<Image> frames;
            for (int f = 0; f < count; ++f) {
                const EnemySprite* s = Find(asset, e.Name + " " + pose, f);
                // The frame count comes from the enemy's record and the pictures from the sheets,
                // so this also fails when the two disagree. It must be an ASSERT, as the pointer
                // is dereferenced next.
                ASSERT_NE(s, nullptr) << e.Name << " " << pose << " " << f;
                frames.push_back(PaintAlone(*s));
            }
            if (moving.count(pose)) {
                // Four frames give three comparisons; the step from the last frame back to the
                // first is not compared.
                for (int f = 1; f < count; ++f) EXPECT_FALSE(Same(frames[size_t(f - 1)], frames[size_t(f)])) << e.Name << " " << pose << " " << f;
                ++checked;
            } else {
                // Fails only if every frame equals the first: A A B A passes, A A A A does not.
                EXPECT_FALSE(std::all_of(frames.begin(), frames.end(), [&](const Image& i) { return Same(i, frames[0]); }))
                    << e.Name << " " << pose;
            }
        }
    }
    // Guards against an empty pass: if the pose names stopped matching the set, the strict check
    // would no longer run and nothing else here would notice.
    EXPECT_GT(checked, 100);
}

// Compares three pictures of the first idle frame: "X Idle", "X Idle hit" and "hit X Idle". Their
// colours must differ pairwise, but the same pixels must be covered.
TEST(EnemyArt, BlinkRowsFlashTheSameShape) {
    for (const EnemySource& e : Art().Enemies) {
        const std::string asset = "common_" + std::to_string(e.Record.TextureId);
        const std::string name = e.Name + " Idle";
        const EnemySprite* plain = Find(asset, name, 0);
        const EnemySprite* white = Find(asset, name + " hit", 0);
        const EnemySprite* tint = Find(asset, "hit " + name, 0);
        ASSERT_TRUE(plain && white && tint) << e.Name;
        const Image a = PaintAlone(*plain), b = PaintAlone(*white), c = PaintAlone(*tint);
        EXPECT_FALSE(Same(a, b)) << e.Name;
        EXPECT_FALSE(Same(a, c)) << e.Name;
        // Needed on its own, as two flashes that both differ from the plain picture could still be
        // identical to each other.
        EXPECT_FALSE(Same(b, c)) << e.Name;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                // Only covered or not covered is compared, so the strength of the alpha may differ
                // between rows. ASSERT stops at the first wrong pixel instead of reporting
                // hundreds.
                ASSERT_EQ(a.At(x, y).A != 0, b.At(x, y).A != 0) << e.Name << " " << x << "," << y;
                ASSERT_EQ(a.At(x, y).A != 0, c.At(x, y).A != 0) << e.Name << " " << x << "," << y;
            }
    }
}

// The lowest opaque row, and the rightmost opaque column, of a painted sprite (in the sprite's own pixels).
std::pair<int, int> Reach(const Image& image) {
    // An image with nothing painted gives -1 for both, which no foot line matches, so an empty
    // sprite fails the callers' checks.
    int bottom = -1, right = -1;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.At(x, y).A != 0) bottom = std::max(bottom, y - Margin), right = std::max(right, x - Margin);
    return {bottom, right};
}

TEST(EnemyArt, GroundedBodiesStandOnTheirFootAndWallPosesClingToTheWall) {
    // The game draws each sprite about its centre, its move collider's foot three quarters down: a body standing
    // higher floats, lower sinks into the floor. Wall poses are drawn against a wall to the right.
    const std::map<EnemyKind, const char*> grounded{{EnemyKind::Walker, "Walker"}, {EnemyKind::WallCrawler, "WallCrawler"},
                                                    {EnemyKind::Turret, "Turret"}};
    std::set<EnemyKind> seen;
    for (const EnemySource& e : Art().Enemies) {
        const EnemyKind kind = EnemyKindOf(e);
        // Kinds outside the map, such as flyers, have no floor to stand on and are skipped.
        if (!grounded.count(kind)) continue;
        seen.insert(kind);
        const std::string asset = "common_" + std::to_string(e.Record.TextureId);
        const EnemySprite* idle = Find(asset, e.Name + " Idle", 0);
        ASSERT_NE(idle, nullptr) << e.Name;
        // A sprite 32 pixels high has its foot at row 24, and the tolerance of 1 accepts a lowest
        // opaque row of 23, 24 or 25.
        const int foot = idle->Sprite.Bounds.Height * 3 / 4;
        EXPECT_NEAR(Reach(PaintAlone(*idle)).first, foot, 1) << e.Name;
        // Wall poses are optional, so enemies without a WallIdle picture pass on their floor pose
        // alone.
        if (const EnemySprite* wall = Find(asset, e.Name + " WallIdle", 0)) {
            const auto [bottom, right] = Reach(PaintAlone(*wall));
            // The foot distance is now measured along x: on the wall, the rightmost column takes
            // the part the lowest row plays on the floor.
            EXPECT_NEAR(right, foot, 1) << e.Name;
            // At a height of 32 the lowest opaque row may be 29 at most, which leaves the bottom
            // two rows clear.
            EXPECT_LT(bottom, idle->Sprite.Bounds.Height - 2) << e.Name;
        }
    }
    // Without this a kind that lost its last enemy would go untested and the loop would still
    // pass.
    EXPECT_EQ(seen.size(), grounded.size());
}

// The table fixes the kind that EnemyKindOf must derive for these named enemies. Renaming one in
// the sources stops the test at the lookup, so the table has to follow.
TEST(EnemyArt, EachEnemyTakesTheBodyPlanOfHowItFights) {
    struct Case {
        const char* name;
        EnemyKind kind;
    } cases[] = {{"Trotter", EnemyKind::Walker},       {"Snapper", EnemyKind::Walker},
                 {"Rover", EnemyKind::Flyer},          {"Chime", EnemyKind::Flyer},
                 {"Puffer", EnemyKind::Exploder},      {"Knell", EnemyKind::Exploder},
                 {"Splinter", EnemyKind::Exploder},    {"Creeper", EnemyKind::WallCrawler},
                 {"Leech", EnemyKind::WallCrawler},    {"Blinker", EnemyKind::Teleporter},
                 {"Turret", EnemyKind::Turret},        {"Sporecap", EnemyKind::Turret},
                 {"Warden", EnemyKind::MiniBoss},      {"Bailiff", EnemyKind::MiniBoss}};
    for (const Case& c : cases) {
        const auto it = std::find_if(Art().Enemies.begin(), Art().Enemies.end(),
                                     [&](const EnemySource& e) { return e.Name == c.name; });
        ASSERT_NE(it, Art().Enemies.end()) << c.name;
        EXPECT_EQ(EnemyKindOf(*it), c.kind) << c.name;
    }
}

// A second book is loaded from scratch and must paint the same pixels as the shared one, which
// catches painters that depend on anything besides the sources and the sprite.
TEST(EnemyArt, TheSameSourcesPaintTheSameBytes) {
    const ArtBook again = LoadArtBook(ContentRoot);
    for (const EnemySprite& s : Art().Sprites) {
        // The first frame of each picture is enough here and keeps the test short.
        if (s.Sprite.Frame > 0) continue;
        PlaceholderSprite sprite = s.Sprite;
        sprite.Bounds = {0, 0, sprite.Bounds.Width, sprite.Bounds.Height};
        // b is copied from a before either is painted, so both painters start from equal pixels.
        Image a(sprite.Bounds.Width, sprite.Bounds.Height), b = a;
        (*Art().Book.Find(s.Asset, sprite.Name))(a, sprite);
        (*again.Find(s.Asset, sprite.Name))(b, sprite);
        ASSERT_TRUE(Same(a, b)) << s.Asset << ": " << s.Sprite.Name;
    }
}

TEST(EnemyArt, AFaultyColourSourceStopsTheBuildNamingItsFile) {
    namespace fs = std::filesystem;
    // The process id keeps runs side by side apart. The root is the inner "content" folder, so
    // cleaning up has to remove its parent.
    const fs::path root = fs::temp_directory_path() / ("qv-enemyart-" + std::to_string(::getpid())) / "content";
    fs::remove_all(root.parent_path());
    fs::create_directories(root / "art" / "enemies");
    // The enemy sources are copied unchanged, so the colour file is the only thing at fault in
    // each case.
    fs::copy(ContentRoot / "enemies", root / "enemies");
    std::string good;
    {
        const std::vector<uint8_t> bytes = ReadAllBytes(ContentRoot / "art" / "enemies" / "enemies.json");
        good.assign(bytes.begin(), bytes.end());
    }
    // Changes the first match in a copy and leaves the good text as it was, so faults do not add
    // up from case to case. If the text is not found it returns an empty string, which the
    // ASSERT_FALSE below reports.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    // The first case leaves five hex digits after the #, the second drops the third colour of a
    // ramp. Renaming the key "10" to "11" leaves world 10 without colours, and "Tower" leaves the
    // Turret kind without a plan.
    struct Case {
        const char* fault;
        std::string text;
    } cases[] = {{"a colour that is no #rrggbb", replaced("\"#1b1a2b\"", "\"#1b1a2\"")},
                 {"a ramp of two colours", replaced("[\"#4f6d7a\", \"#7fa7b3\", \"#c4e0e5\"]", "[\"#4f6d7a\", \"#7fa7b3\"]")},
                 {"a world without colours", replaced("\"10\": {", "\"11\": {")},
                 {"a plan without its kind", replaced("\"Turret\":", "\"Tower\":")},
                 {"no JSON at all", "{"}};
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.fault << ": the sample no longer holds the text the case changes";
        ASSERT_TRUE(WriteFileAtomic(root / "art" / "enemies" / "enemies.json", c.text));
        try {
            // A new book for each case, so nothing added before an earlier refusal carries over.
            ArtBook book;
            AddEnemyArt(book, root);
            ADD_FAILURE() << c.fault << " was taken";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The message may name either the file or its folder.
            EXPECT_TRUE(message.find("enemies.json") != std::string::npos || message.find("art/enemies") != std::string::npos)
                << c.fault << ": " << message;
        }
    }
    fs::remove_all(root.parent_path());
}

}  // namespace
}  // namespace qv::tools
