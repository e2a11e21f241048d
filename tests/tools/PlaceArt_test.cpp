// The places' art: every picture of the tilesets, backgrounds and the door texture (bar the characters') has
// art that stays in its rectangle and is a shape, not a box; what the game draws from those textures without a
// table (special tiles, the hub's portal and stone, the background's fill texel) is there too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "qvcontent/ArtBook.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/Json.h"
#include "qvcontent/PlaceArt.h"
#include "qvcontent/RoomStep.h"
#include "gfx/WorldAtlas.h"
#include "rooms/Room.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

const fs::path Content = QV_SOURCE_DIR "/content";

const std::vector<AtlasSheet>& Sheets() {
    static const std::vector<AtlasSheet> sheets = GameAtlasSheets(Content);
    return sheets;
}

const ArtBook& Book() {
    static const ArtBook book = LoadArtBook(Content);
    return book;
}

const AtlasSheet& SheetOf(const std::string& asset) {
    for (const AtlasSheet& sheet : Sheets())
        if (std::find(sheet.Assets.begin(), sheet.Assets.end(), asset) != sheet.Assets.end()) return sheet;
    throw std::runtime_error("no sheet for " + asset);
}

bool IsPlaceSheet(const std::string& asset) {
    return asset.starts_with("Tilesets/") || asset.starts_with("Backgrounds/") || asset.starts_with("Doors/");
}

// The door texture's pictures that are the characters' (another family paints them).
bool IsCharacter(const std::string& name) {
    for (const char* prefix : {"MERCHANT", "HUB NPC", "HELP NPC", "DRONE", "TALK"})
        if (name.starts_with(prefix)) return true;
    return false;
}

const Image& Painted(const std::string& asset) {
    static std::map<std::string, Image> painted;
    auto it = painted.find(asset);
    if (it == painted.end()) it = painted.emplace(asset, PaintAtlasSheet(SheetOf(asset), Book())).first;
    return it->second;
}

TEST(PlaceArt, NoPlacePictureIsLeftWithoutArt) {
    for (const std::string& line : MissingArt(Sheets(), Book())) {
        const std::string asset = line.substr(0, line.find(':'));
        const std::string name = line.substr(line.find(':') + 2);
        if (IsPlaceSheet(asset)) {
            EXPECT_TRUE(asset.starts_with("Doors/") && IsCharacter(name)) << line;
        }
    }
}

struct Look {
    int Outside = 0, Opaque = 0, Clear = 0;
    std::set<uint32_t> Colours;
};

// Paints one picture alone and looks at it and at a margin round it.
Look PaintAlone(Image& canvas, const PlaceholderSprite& s, const SpritePainter& paint) {
    constexpr int Margin = 12;
    const Rectangle window = Rectangle::Intersect(
        {s.Bounds.X - Margin, s.Bounds.Y - Margin, s.Bounds.Width + 2 * Margin, s.Bounds.Height + 2 * Margin},
        {0, 0, canvas.Width(), canvas.Height()});
    paint(canvas, s);
    Look look;
    for (int y = window.Y; y < window.Bottom(); ++y)
        for (int x = window.X; x < window.Right(); ++x) {
            const Color c = canvas.At(x, y);
            const bool inside = s.Bounds.Contains(Point(x, y));
            if (!inside)
                look.Outside += c.A > 0;
            else if (c.A == 0)
                ++look.Clear;
            else {
                ++look.Opaque;
                look.Colours.insert(uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | c.B);
            }
        }
    canvas.Fill(window, Color(0, 0, 0, 0));
    return look;
}

// Full pictures: the backgrounds, a breakable block and a boss door's shut leaf fill their rectangles on purpose.
bool FillsItsRectangle(const std::string& name) {
    return name == "BACKGROUND" || name.ends_with(" LEAF LOCKED") || name.starts_with("SPECIAL DESTRUCTIBLE") ||
           name.starts_with("HUB PART") || name.find(" BG") != std::string::npos;
}

TEST(PlaceArt, EveryPictureStaysInsideItsRectangleAndIsAShapeNotABox) {
    for (const AtlasSheet& sheet : Sheets()) {
        const std::string asset = sheet.Assets.front();
        if (!IsPlaceSheet(asset)) continue;
        Image canvas(sheet.Width, sheet.Height);
        for (const PlaceholderSprite& s : sheet.Sprites) {
            const SpritePainter* paint = Book().Find(asset, s.Name);
            if (!paint) continue;
            const Look look = PaintAlone(canvas, s, *paint);
            const std::string what = asset + ": " + s.Name + " " + std::to_string(s.Frame);
            EXPECT_EQ(look.Outside, 0) << what << " paints outside its rectangle";
            EXPECT_GT(look.Opaque, 0) << what << " is empty";
            EXPECT_GT(look.Colours.size(), 2u) << what << " is a flat box";
            if (!FillsItsRectangle(s.Name)) {
                EXPECT_GT(look.Clear, 0) << what << " fills its whole rectangle";
            }
        }
    }
}

// The pixels of one frame, to tell frames apart.
std::vector<uint8_t> PixelsOf(const Image& image, const Rectangle& r) {
    std::vector<uint8_t> out;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const Color c = image.At(x, y);
            out.insert(out.end(), {c.R, c.G, c.B, c.A});
        }
    return out;
}

TEST(PlaceArt, AnimationsMoveFromFrameToFrame) {
    const std::pair<const char*, const char*> moving[] = {
        {"Doors/door_0", "W OPENING"},
        {"Doors/door_0", "N CLOSING"},
        {"Doors/door_0", "PORTAL APPEARING"},
        {"Doors/door_0", "POST GAME PORTAL"},
        {"Doors/door_0", "ALTAR ACTIVATING"},
        {"Doors/door_0", "BLOOD ACTIVATING"},
        {"Doors/door_0", "WATER"},
        {"Doors/door_0", "ARROW NS"},
        {"Doors/door_0", "BOSS NS LEAF OPENING"},
        {"Doors/door_0", "BOSS W TOP UNLOCKING"},
        {"Tilesets/tileset_0", "SPECIAL TRAP"},
        {"Tilesets/tileset_1", "SPECIAL BELL"},
        {"Tilesets/tileset_2", "SPECIAL TURRET"},
        {"Tilesets/tileset_3", "CHEST LID"},
        {"Tilesets/tileset_5", "STELA"},
        {"Tilesets/tileset_6", "COMPUTER"},
        {"Backgrounds/background_0", "SPIKES"},
    };
    for (const auto& [asset, name] : moving) {
        const AtlasSheet& sheet = SheetOf(asset);
        std::vector<const PlaceholderSprite*> frames;
        for (const PlaceholderSprite& s : sheet.Sprites)
            if (s.Name == name) frames.push_back(&s);
        ASSERT_GT(frames.size(), 1u) << asset << ": " << name;
        std::sort(frames.begin(), frames.end(), [](auto* a, auto* b) { return a->Frame < b->Frame; });
        for (size_t f = 1; f < frames.size(); ++f)
            if (frames[f]->Bounds.Width == frames[f - 1]->Bounds.Width &&
                frames[f]->Bounds.Height == frames[f - 1]->Bounds.Height) {
                EXPECT_NE(PixelsOf(Painted(asset), frames[f]->Bounds), PixelsOf(Painted(asset), frames[f - 1]->Bounds))
                    << asset << ": " << name << " frames " << f - 1 << " and " << f << " are the same picture";
            }
    }
}

// A room without tile rows is drawn with images 0 to 5 (wall, breakable wall, platform, soft platform, and the
// platforms lying in a tile's lower half): each world's tileset has them all, the low planks in the lower half.
TEST(PlaceArt, EveryTilesetHasTheTilesRoomsAreDrawnWith) {
    for (int t = 0; t < 8; ++t) {
        const std::string asset = "Tilesets/tileset_" + std::to_string(t);
        const Image& tiles = Painted(asset);
        for (int image = 0; image < 6; ++image) {
            const Rectangle r(image * Room::TileSize, 0, Room::TileSize, Room::TileSize);
            auto opaqueRow = [&](int y) {
                for (int x = r.X; x < r.Right(); ++x)
                    if (tiles.At(x, r.Y + y).A > 0) return true;
                return false;
            };
            EXPECT_TRUE(opaqueRow(image < 4 ? 0 : 8)) << asset << " image " << image << ": nothing where it stands";
            if (image >= 4) {
                EXPECT_FALSE(opaqueRow(0)) << asset << " image " << image << ": a low plank drawn at the top";
            }
        }
    }
}

// ---- What the game draws from the textures without a table ---------------------------------------------

std::vector<SpecialTileSample> Kinds() {
    std::vector<SpecialTileSample> kinds;
    for (const auto& entry : fs::directory_iterator(Content / "specialtiles")) {
        const nlohmann::json p = LoadJson(entry.path())["Properties"];
        SpecialTileRecord r;
        r.ObjectWidth = p["ObjectWidth"].get<int>();
        r.ObjectHeight = p["ObjectHeight"].get<int>();
        r.FrameCount = p["FrameCount"].get<int>();
        r.TilesPerRow = p["TilesPerRow"].get<int>();
        r.DestroyParticle = r.IdleParticle = r.ChargeParticle = r.TouchParticle = -1;
        r.DamageStart = r.DamageEnd = r.WeaponId = -1;
        kinds.push_back({entry.path().stem().string(), {r, {}}});
    }
    return kinds;
}

RoomRecord HubRoom(const std::string& file) {
    std::ifstream in(Content / "rooms" / "hub" / file);
    std::stringstream text;
    text << in.rdbuf();
    return ParseRoomSource(text.str(), file, 1, Kinds());
}

// The pixel the room's tile layer draws at (x, y) of the room, from the painted hub tileset.
Color TilePixel(const RoomRecord& room, int x, int y) {
    const Image& tiles = Painted("Tilesets/tileset_1");
    const int tile = room.Tiles[size_t((y / Room::TileSize) * Room::RoomTileWidth + x / Room::TileSize)];
    if (tile < 0) return Color(0, 0, 0, 0);
    const int perRow = tiles.Width() / Room::TileSize;
    return tiles.At((tile % perRow) * Room::TileSize + x % Room::TileSize,
                    (tile / perRow) * Room::TileSize + y % Room::TileSize);
}

// A player looking for the way out must see the portal where touching it takes them, and the stone where
// touching it opens the skill tree.
TEST(PlaceArt, TheHubDrawsItsPortalAndSkillStoneWhereThePlayerTouchesThem) {
    struct Spot {
        const char* Room;
        int X, Y;
        const char* What;
    };
    const Spot spots[] = {
        {"00-hub.room", 167, 116, "portal's middle"},
        {"00-hub.room", 160, 109, "portal's box, top left"},
        {"00-hub.room", 173, 122, "portal's box, bottom right"},
        {"00-hub.room", 88, 168, "skill stone's middle"},
        {"00-hub.room", 76, 180, "skill stone's foot"},
        {"01-hub-roots.room", 167, 108, "roots portal's middle"},
        {"01-hub-roots.room", 161, 102, "roots portal's box"},
    };
    for (const Spot& spot : spots)
        EXPECT_GT(TilePixel(HubRoom(spot.Room), spot.X, spot.Y).A, 0)
            << spot.Room << ": nothing drawn at the " << spot.What;
}

// The keeper's picture is drawn eight pixels above the hub's floor line: the room's tiles lay a step there, whose
// top row is under his soles (x 264 to 285 of the room, his feet and the hem between) and whose foot reaches the
// floor, so he stands on it rather than in the air.
TEST(PlaceArt, TheHubsKeeperStandsOnHisStep) {
    const RoomRecord hub = HubRoom("00-hub.room");
    const int soles = Room::HubNPCPictureY + Room::NPCPictureHeight, floor = 208;
    ASSERT_EQ(floor - soles, 8) << "the step is eight pixels tall";
    for (int x = Room::HubNPCPictureX + 14; x <= Room::HubNPCPictureX + 35; ++x) {
        EXPECT_GT(TilePixel(hub, x, soles).A, 0) << "no step under the keeper at x " << x;
        EXPECT_GT(TilePixel(hub, x, floor - 1).A, 0) << "the step does not reach the floor at x " << x;
        EXPECT_EQ(TilePixel(hub, x, soles - 2).A, 0) << "the step rises into the keeper at x " << x;
    }
}

// The roots room plays pictures 6 onward as its background, picked from the hub's texture as the game picks
// them (336 × 240, as many to a row as fit): every one lies on that texture and is painted, and they move.
TEST(PlaceArt, TheHubsRootsRoomFindsEveryPictureOfItsAnimation) {
    constexpr int Width = 336, Height = 240, First = 6;
    const AtlasSheet& sheet = SheetOf("Backgrounds/background_1");
    const Image& image = Painted("Backgrounds/background_1");
    const int columns = sheet.Width / Width;
    std::vector<uint8_t> previous;
    for (int p = First; p < First + Room::_backgroundFrameCount; ++p) {
        const Rectangle r((p % columns) * Width, (p / columns) * Height, Width, Height);
        ASSERT_LE(r.Bottom(), sheet.Height) << "picture " << p << " lies below the hub's texture";
        EXPECT_EQ(image.At(r.X + Width / 2, r.Y + Height / 2).A, 255) << "picture " << p;
        std::vector<uint8_t> pixels = PixelsOf(image, r);
        EXPECT_NE(pixels, previous) << "picture " << p << " is the one before it";
        previous = std::move(pixels);
    }
}

// The hub's side pillar is drawn at the canvas's left edge (and mirrored at its right) reaching over the play
// field's edge, where the terminal and the keeper stand: that part stays clear, or it hides them.
TEST(PlaceArt, TheHubsSidePillarLeavesThePlayFieldsEdgeClear) {
    constexpr int CanvasWidth = 480, FieldWidth = 336;
    const Rectangle pillar = WorldAtlas().HubPartsFrames()[2];
    const int overField = pillar.Width - (CanvasWidth - FieldWidth) / 2;
    ASSERT_GT(overField, 0);
    const Image& image = Painted("Tilesets/tileset_1");
    int opaque = 0;
    for (int y = pillar.Y; y < pillar.Bottom(); ++y)
        for (int x = pillar.Right() - overField; x < pillar.Right(); ++x) opaque += image.At(x, y).A > 0;
    EXPECT_LT(opaque, overField * pillar.Height / 10) << "the pillar covers the play field's edge";
    EXPECT_GT(image.At(pillar.X, pillar.Y + pillar.Height / 2).A, 0) << "the pillar itself is drawn";
}

// A special tile's frames are found by counting tiles along the tileset's rows: a kind that counts another row
// length, or starts where another kind's pictures lie, draws pieces of other pictures.
TEST(PlaceArt, SpecialTilesFindTheirOwnPicturesOnEveryTileset) {
    for (const auto& entry : fs::directory_iterator(Content / "specialtiles")) {
        const nlohmann::json source = LoadJson(entry.path());
        const int perRow = source["Properties"]["TilesPerRow"].get<int>();
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ(perRow * Room::TileSize, SheetOf("Tilesets/tileset_" + std::to_string(t)).Width) << entry.path();
    }
    // Every room's special tile starts where its kind's pictures are painted.
    std::map<std::string, int> starts;
    for (const auto& entry : fs::directory_iterator(Content / "specialtiles"))
        starts[entry.path().stem().string()] = LoadJson(entry.path())["Objects"][0]["StartTile"].get<int>();
    for (const auto& folder : fs::directory_iterator(Content / "rooms"))
        for (const auto& file : fs::directory_iterator(folder.path())) {
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string header = text.str().substr(0, text.str().find("\n=="));
            const nlohmann::json json = nlohmann::json::parse(header);
            if (!json.contains("SpecialTiles")) continue;
            for (const auto& e : json["SpecialTiles"])
                EXPECT_EQ(e["StartTile"].get<int>(), starts[e["Kind"].get<std::string>()]) << file.path();
        }
}

fs::path FixtureContent(const std::string& kindJson) {
    const fs::path root = fs::temp_directory_path() / ("qv_placeart_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "specialtiles");
    fs::create_directories(root / "art" / "places");
    fs::copy_file(Content / "art" / "places" / "palettes.json", root / "art" / "places" / "palettes.json");
    std::ofstream(root / "specialtiles" / "gate.json") << kindJson;
    return root;
}

TEST(PlaceArt, SpecialTilesThatWouldDrawOtherPicturesStopTheBuild) {
    const std::string cases[] = {
        // counts 32 tiles a row on a tileset of 60
        R"({"Properties": {"ObjectWidth": 1, "ObjectHeight": 1, "FrameCount": 2, "TilesPerRow": 32}, "Objects": [{"StartTile": 64}]})",
        // starts on the chests
        R"({"Properties": {"ObjectWidth": 1, "ObjectHeight": 1, "FrameCount": 2, "TilesPerRow": 60}, "Objects": [{"StartTile": 3480}]})",
        // its frames run off the end of the row
        R"({"Properties": {"ObjectWidth": 2, "ObjectHeight": 1, "FrameCount": 4, "TilesPerRow": 60}, "Objects": [{"StartTile": 55}]})",
    };
    for (const std::string& kind : cases) {
        const fs::path root = FixtureContent(kind);
        std::vector<AtlasSheet> sheets = BuildAtlasSheets();
        EXPECT_THROW(AddPlaceSheets(sheets, root), std::runtime_error) << kind;
        fs::remove_all(root);
    }
    const fs::path root = FixtureContent(
        R"({"Properties": {"ObjectWidth": 1, "ObjectHeight": 1, "FrameCount": 2, "TilesPerRow": 60}, "Objects": [{"StartTile": 722}]})");
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    EXPECT_NO_THROW(AddPlaceSheets(sheets, root));
    fs::remove_all(root);
}

// The game fills a room's field with this texel, tinted, before its picture: a hit's red flash is that fill.
TEST(PlaceArt, BackgroundsCarryTheFieldsFillTexel) {
    for (const AtlasSheet& sheet : Sheets()) {
        if (!sheet.Assets.front().starts_with("Backgrounds/")) continue;
        EXPECT_EQ(Painted(sheet.Assets.front()).At(sheet.Width - 2, 2), Color(255, 255, 255, 255))
            << sheet.Assets.front();
    }
}

TEST(PlaceArt, APaletteFileThatIsWrongNamesTheEntry) {
    const nlohmann::json good = LoadJson(Content / "art" / "places" / "palettes.json");
    struct Case {
        std::function<void(nlohmann::json&)> Break;
        const char* Named;
    };
    const Case cases[] = {
        {[](nlohmann::json& j) { j["Tilesets"].erase(7); }, "Tilesets"},
        {[](nlohmann::json& j) {
             j["Tilesets"][3]["Accent"] = {1, 2, 300};
         },
         "Tilesets[3].Accent"},
        {[](nlohmann::json& j) {
             j["Doors"]["Dark"] = {1, 2};
         },
         "Doors.Dark"},
        {[](nlohmann::json& j) { j["Water"].erase("Light"); }, "Water: no \"Light\""},
        {[](nlohmann::json& j) { j.erase("Portal"); }, "\"Portal\""},
    };
    for (const Case& c : cases) {
        const fs::path root = FixtureContent("{}");
        nlohmann::json broken = good;
        c.Break(broken);
        std::ofstream(root / "art" / "places" / "palettes.json") << broken.dump();
        try {
            LoadPlacePalettes(root);
            ADD_FAILURE() << c.Named << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
        }
        fs::remove_all(root);
    }
    EXPECT_NO_THROW(LoadPlacePalettes(Content));
}

}  // namespace
