// The level maps drawn through the recording back end over real rooms: which image each cell gets, its door
// links and drops marker, the mini map's window and edge arrows, the full map's grid origin, cursor, teleport beam,
// back prompt and weapon mods.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "HudFixture.h"
#include "support/PaintedBackdrop.h"
#include "gfx/InterfaceAtlas.h"
#include "gfx/Localization.h"
#include "platform/BinaryIO.h"
#include "rooms/Room.h"
#include "rooms/RoomRecord.h"

namespace qv::test {
namespace {

using U = UIManager;

// A live room of the kind, catalog id, doors and shop the case needs; every side has a door in the template.
std::unique_ptr<Room> MapTestRoom(RoomType type, int32_t id = 0, DoorType doors = DoorType::None,
                                  ShopType shop = ShopType::Normal) {
    RoomRecord record;
    record.Type = type;
    record.Shop = shop;
    record.WestDoor = {0, 6};
    record.EastDoor = {20, 6};
    record.NorthDoor = {9, 0};
    record.SouthDoor = {9, 14};
    BinaryWriter writer;
    WriteRoomRecord(writer, record);
    std::vector<uint8_t> bytes = writer.Take();
    BinaryReader reader(bytes, "RoomCatalog");
    Room model(0, 0, ColliderType::Empty);
    model.Load(reader, id);
    return model.Copy(doors, DoorType::None, DoorType::None);
}

DoorType Sides(std::initializer_list<DoorType> sides) {
    int32_t set = 0;
    for (DoorType side : sides) set |= int32_t(side);
    return DoorType(set);
}

struct MapTestLevel {
    Grid<MapRoomState> Map;
    Grid<std::unique_ptr<Room>> Rooms;
    MapTestLevel(int w, int h) : Map(w, h), Rooms(w, h) {}
    MapTestLevel& Put(int x, int y, MapRoomState state, std::unique_ptr<Room> room) {
        Map.At(x, y) = state;
        Rooms.At(x, y) = std::move(room);
        return *this;
    }
    MapTestLevel& Put(int x, int y, MapRoomState state, RoomType type = RoomType::Normal) {
        return Put(x, y, state, MapTestRoom(type));
    }
};

bool InTable(std::span<const Rectangle> table, const Rectangle& r) {
    return std::find(table.begin(), table.end(), r) != table.end();
}
std::vector<SpriteRecord> From(const std::vector<SpriteRecord>& sprites, std::span<const Rectangle> table) {
    std::vector<SpriteRecord> found;
    for (const SpriteRecord& s : sprites)
        if (InTable(table, s.Source)) found.push_back(s);
    return found;
}
Point At(const SpriteRecord& s) { return s.Destination ? Point(s.Destination->X, s.Destination->Y) : Point(int(s.Position.X), int(s.Position.Y)); }
bool IsLink(const SpriteRecord& s) {
    return s.Source == TextureManager::WhitePixel() && s.Tint == U::_miniMapDoorColor && s.Destination.has_value();
}
std::vector<Rectangle> Links(const std::vector<SpriteRecord>& sprites) {
    std::vector<Rectangle> r;
    for (const SpriteRecord& s : sprites)
        if (IsLink(s)) r.push_back(*s.Destination);
    return r;
}

class MapPanelTest : public ::testing::Test {
protected:
    HudRig rig;
    const Texture2D& Ui() const { return *TextureManager::Instance().Get(0, TextureType::Common); }
    // The last world is reached in a post-game run only.
    void Tileset(int tileset) {
        rig.S().SetIsPostGame(tileset == 7);
        rig.State.GoToTileset(tileset);
        rig.S().SetIsPostGame(false);
        ASSERT_EQ(rig.S().Tileset(), tileset);
    }

    // One cell of the full-map table drawn at (100, 100) as the reference cell.
    std::vector<SpriteRecord> Cell(const MapTestLevel& level, int x, int y, bool current = false) {
        return rig.Record([&](SpriteBatch& sb) {
            rig.Hud->DrawMapRoom(sb, Ui(), U::_mapRoomState, level.Map, level.Rooms, 100, 100, x, y, 0, 0, current);
        });
    }
    std::vector<SpriteRecord> Mini(const MapTestLevel& level, int x, int y) {
        return rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawMiniMap(sb, level.Map, level.Rooms, x, y); });
    }
    std::vector<SpriteRecord> Full(const MapTestLevel& level, int x, int y, bool canTeleport = false) {
        return rig.Record(
            [&](SpriteBatch& sb) { rig.Hud->DrawFullMap(sb, level.Map, level.Rooms, x, y, canTeleport); });
    }
};

// Kind k is drawn with image 1 + 2k when visited and 2 + 2k when only visible; the last world's room 29 of the
// boss type counts as a shop, in image and name; a shop's name follows its shop type.
TEST_F(MapPanelTest, CellImageAndNameFollowTheRoomKind) {
    struct Case {
        RoomType Type;
        int32_t Id;
        int Tileset;
        ShopType Shop;
        int Kind;
        std::optional<GameplayString> Name;
    };
    using G = GameplayString;
    const Case cases[] = {
        {RoomType::Normal, 3, 0, ShopType::Normal, 0, G::Map_NORMAL},
        {RoomType::Spawn, 0, 0, ShopType::Normal, 1, G::Map_SPAWN},
        {RoomType::MiniBoss, 4, 2, ShopType::Normal, 2, G::Map_MINIBOSS},
        {RoomType::Boss, 29, 0, ShopType::Normal, 3, G::Map_BOSS},
        {RoomType::Boss, 28, 7, ShopType::Normal, 3, G::Map_BOSS},
        {RoomType::Boss, 29, 7, ShopType::Normal, 5, G::Map_SHOP},
        {RoomType::Boss, 29, 7, ShopType::Weapon, 5, G::Map_SHOP},
        {RoomType::PreBoss, 1, 0, ShopType::Normal, 4, G::Map_NORMAL},
        {RoomType::Shop, 2, 0, ShopType::Normal, 5, G::Map_SHOP},
        {RoomType::Shop, 2, 0, ShopType::Weapon, 5, G::Map_SHOP_WEAPON},
        {RoomType::Shop, 2, 0, ShopType::Cursed, 5, G::Map_SHOP_CURSED},
        {RoomType::Upgrade, 5, 0, ShopType::Normal, 6, G::Map_UPGRADE},
        {RoomType::Hub, 0, 1, ShopType::Normal, 7, std::nullopt},
        {RoomType::Challenge, 6, 0, ShopType::Normal, 8, G::Map_CHALLENGE},
        {RoomType::Secret, 7, 0, ShopType::Normal, 9, G::Map_SECRET},
        {RoomType::Sink, 8, 0, ShopType::Normal, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << int(c.Type) << " id " << c.Id << " tileset " << c.Tileset);
        Tileset(c.Tileset);
        MapTestLevel level(1, 1);
        level.Put(0, 0, MapRoomState::Visited, MapTestRoom(c.Type, c.Id, DoorType::None, c.Shop));
        const auto visited = From(Cell(level, 0, 0), U::_mapRoomState);
        ASSERT_FALSE(visited.empty());
        EXPECT_EQ(visited[0].Source, U::_mapRoomState[size_t(1 + 2 * c.Kind)]);
        level.Map.At(0, 0) = MapRoomState::Visible;
        const auto visible = From(Cell(level, 0, 0), U::_mapRoomState);
        ASSERT_EQ(visible.size(), 1u);
        EXPECT_EQ(visible[0].Source, U::_mapRoomState[size_t(2 + 2 * c.Kind)]);
        EXPECT_EQ(U::MapRoomNameKey(*level.Rooms.At(0, 0), c.Tileset), c.Name);
    }
    Tileset(0);
    EXPECT_EQ(U::MapRoomName(*MapTestRoom(RoomType::Sink), 0), "???");
    EXPECT_EQ(U::MapRoomName(*MapTestRoom(RoomType::Hub), 1), "");
}

// Links lead toward any room on the map, hidden ones too, through doors the room has; only a visited room shows
// them, and the drops marker, overlapping its top-right corner.
TEST_F(MapPanelTest, LinksAndDropsMarkerBelongToVisitedRooms) {
    MapTestLevel level(3, 3);
    level.Put(1, 1, MapRoomState::Visited, MapTestRoom(RoomType::Upgrade, 0, Sides({DoorType::East, DoorType::North})));
    level.Put(2, 1, MapRoomState::Hidden);
    ASSERT_TRUE(level.Rooms.At(1, 1)->HasDrops()) << "an altar room holds its offer";
    // The reference cell (1, 1) at (100, 100): a 9-pixel cell, half 4.
    auto links = Links(Cell(level, 1, 1));
    EXPECT_EQ(links, std::vector<Rectangle>{Rectangle(109, 104, 2, 1)}) << "east to the hidden room only";

    level.Put(1, 0, MapRoomState::Visible);
    links = Links(Cell(level, 1, 1));
    EXPECT_EQ(links, (std::vector<Rectangle>{Rectangle(109, 104, 2, 1), Rectangle(104, 98, 1, 2)}))
        << "east then north";
    level.Map.At(2, 1) = MapRoomState::None;
    EXPECT_EQ(Links(Cell(level, 1, 1)), std::vector<Rectangle>{Rectangle(104, 98, 1, 2)}) << "no link toward None";

    auto sprites = Cell(level, 1, 1);
    const Rectangle marker = U::_mapRoomState.back();
    auto tagged = std::count_if(sprites.begin(), sprites.end(), [&](const SpriteRecord& s) { return s.Source == marker; });
    ASSERT_EQ(tagged, 1);
    const auto it = std::find_if(sprites.begin(), sprites.end(), [&](const SpriteRecord& s) { return s.Source == marker; });
    EXPECT_EQ(At(*it), Point(100 + 9 - 4 + 1, 98));

    level.Map.At(1, 1) = MapRoomState::Visible;
    sprites = Cell(level, 1, 1);
    EXPECT_TRUE(Links(sprites).empty()) << "a room only revealed shows no doors";
    EXPECT_TRUE(std::none_of(sprites.begin(), sprites.end(), [&](const SpriteRecord& s) { return s.Source == marker; }))
        << "nor what it holds";

    // A west door at the grid's edge has no neighbour: no link.
    MapTestLevel edge(2, 1);
    edge.Put(0, 0, MapRoomState::Visited, MapTestRoom(RoomType::Normal, 0, Sides({DoorType::West, DoorType::East})));
    edge.Put(1, 0, MapRoomState::Visited);
    EXPECT_EQ(Links(Cell(edge, 0, 0)), std::vector<Rectangle>{Rectangle(109, 104, 2, 1)});
    EXPECT_FALSE(edge.Rooms.At(0, 0)->HasDrops());
}

// Rings of cells nearest first around the player's, each ring's four mirrored offsets in turn; a cell on the
// player's row or column is drawn twice. Arrows point to known rooms beyond two cells, in any corner of the grid.
TEST_F(MapPanelTest, MiniMapWindowOrderAndEdgeArrows) {
    MapTestLevel level(5, 5);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) level.Put(x, y, MapRoomState::Visited);
    auto cells = From(Mini(level, 2, 2), U::_miniMapRoomState);
    ASSERT_EQ(cells.size(), 33u);
    auto pos = [](int dx, int dy) { return Point(438 + 9 * dx, 39 + 9 * dy); };
    const std::vector<Point> first{pos(0, 0), pos(0, 1), pos(0, -1), pos(0, 1), pos(0, -1), pos(0, 2), pos(0, -2),
                                   pos(0, 2), pos(0, -2), pos(1, 0), pos(1, 0), pos(-1, 0), pos(-1, 0), pos(1, 1),
                                   pos(1, -1), pos(-1, 1), pos(-1, -1)};
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(At(cells[i]), first[i]) << "cell " << i;
    EXPECT_EQ(At(cells.back()), pos(-2, -2));
    auto sprites = Mini(level, 2, 2);
    for (const Rectangle& arrow : U::_miniMapArrow)
        EXPECT_TRUE(std::none_of(sprites.begin(), sprites.end(), [&](const SpriteRecord& s) { return s.Source == arrow; }))
            << "nothing lies beyond the window";
    EXPECT_EQ(At(From(sprites, std::array{U::_miniMapBackground})[0]), Point(413, 14));

    // The player in the corner cell (0, 0), a known room four columns right.
    MapTestLevel corner(6, 3);
    corner.Put(0, 0, MapRoomState::Visited).Put(1, 1, MapRoomState::Visible).Put(4, 0, MapRoomState::Visible);
    corner.Put(2, 2, MapRoomState::Hidden).Put(5, 2, MapRoomState::Hidden);
    sprites = Mini(corner, 0, 0);
    cells = From(sprites, U::_miniMapRoomState);
    std::vector<Point> drawn;
    for (const SpriteRecord& s : cells) drawn.push_back(At(s));
    std::sort(drawn.begin(), drawn.end(), [](Point a, Point b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    EXPECT_EQ(drawn, (std::vector<Point>{pos(0, 0), pos(1, 1)})) << "known cells at non-negative offsets only";
    std::vector<Rectangle> arrows;
    for (const SpriteRecord& s : sprites)
        if (InTable(U::_miniMapArrow, s.Source)) arrows.push_back(s.Source);
    EXPECT_EQ(arrows, std::vector<Rectangle>{U::_miniMapArrow[0]}) << "the right arrow only; hidden rooms count for none";
    const auto right = std::find_if(sprites.begin(), sprites.end(), [](const SpriteRecord& s) { return s.Source == U::_miniMapArrow[0]; });
    EXPECT_EQ(At(*right), Point(465, 38));

    MapTestLevel far(7, 7);
    far.Put(3, 3, MapRoomState::Visited).Put(0, 0, MapRoomState::Visited).Put(6, 6, MapRoomState::Visible);
    arrows.clear();
    for (const SpriteRecord& s : Mini(far, 3, 3))
        if (InTable(U::_miniMapArrow, s.Source)) arrows.push_back(s.Source);
    EXPECT_EQ(arrows, (std::vector<Rectangle>(U::_miniMapArrow.begin(), U::_miniMapArrow.end()))) << "right, left, up, down";
}

// The player's room alternates with the blink image every half second, on both maps.
TEST_F(MapPanelTest, PlayersRoomBlinksOnBothMaps) {
    MapTestLevel level(2, 1);
    level.Put(0, 0, MapRoomState::Visited).Put(1, 0, MapRoomState::Visited);
    auto firstCell = [&](const std::vector<SpriteRecord>& sprites, std::span<const Rectangle> table) {
        return From(sprites, table).at(0).Source;
    };
    EXPECT_EQ(firstCell(Mini(level, 0, 0), U::_miniMapRoomState), U::_miniMapRoomState[1]);
    rig.Hud->UpdateIngameUI(0.49f);
    EXPECT_EQ(firstCell(Full(level, 0, 0), U::_mapRoomState), U::_mapRoomState[1]);
    rig.Hud->UpdateIngameUI(0.02f);
    EXPECT_EQ(firstCell(Mini(level, 0, 0), U::_miniMapRoomState), U::_miniMapRoomState[0]);
    const auto full = From(Full(level, 0, 0), U::_mapRoomState);
    EXPECT_EQ(full.at(0).Source, U::_mapRoomState[0]) << "the player's cell";
    EXPECT_EQ(full.at(1).Source, U::_mapRoomState[1]) << "another room does not blink";
    rig.Hud->UpdateIngameUI(0.5f);
    EXPECT_EQ(firstCell(Mini(level, 0, 0), U::_miniMapRoomState), U::_miniMapRoomState[1]);
}

// The grid is centred in a 17-cell area of the frame (138, 30): 9 columns and 7 rows start 4 and 5 cells in.
TEST_F(MapPanelTest, FullMapGridOriginCentresTheLevel) {
    EXPECT_EQ(U::FullMapOrigin(9, 7), Point(138 + 9 + 44, 30 + 12 + 55));
    EXPECT_EQ(U::FullMapOrigin(17, 17), Point(147, 42));
    EXPECT_EQ(U::FullMapOrigin(19, 1), Point(147 - 11, 42 + 88)) << "too wide: the grid overflows the frame";
    MapTestLevel level(9, 7);
    level.Put(0, 0, MapRoomState::Visited).Put(8, 6, MapRoomState::Visible);
    const auto cells = From(Full(level, 0, 0), U::_mapRoomState);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(At(cells[0]), Point(191, 97));
    EXPECT_EQ(At(cells[1]), Point(191 + 88, 97 + 66));
}

// Opening shows frames 2, 3, 4, then rests on 0 at the cell; a move shows frame 1 on the cell left first. One
// scroll sound per change of cell.
TEST_F(MapPanelTest, CursorOnOpenAndOnMoves) {
    MapTestLevel level(3, 3);
    level.Put(1, 1, MapRoomState::Visited).Put(2, 1, MapRoomState::Visited);
    const Point origin = U::FullMapOrigin(3, 3);
    auto cursor = [&] {
        const auto found = From(Full(level, 1, 1), U::_mapCursor);
        EXPECT_EQ(found.size(), 1u);
        const auto frame = std::find(U::_mapCursor.begin(), U::_mapCursor.end(), found.at(0).Source);
        const Point at = At(found.at(0));
        return std::tuple(int(frame - U::_mapCursor.begin()), Point((at.X + 3 - origin.X) / 11, (at.Y + 3 - origin.Y) / 11));
    };
    rig.Hud->SetMapSelection(1, 1, true);
    EXPECT_EQ(rig.Count(SoundEvent::MapScroll), 1) << "from (0, 0) to (1, 1)";
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        const auto [frame, cell] = cursor();
        frames.push_back(frame);
        EXPECT_EQ(cell, Point(1, 1));
        rig.Hud->UpdateIngameUI(0.05f);
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 0}));
    rig.Hud->UpdateIngameUI(0.5f);
    EXPECT_EQ(std::get<0>(cursor()), 0) << "it rests";

    rig.Hud->SetMapSelection(1, 1, true);
    EXPECT_EQ(rig.Count(SoundEvent::MapScroll), 1) << "opening on the same cell makes no sound";

    rig.Hud->SetMapSelection(2, 1, false);
    EXPECT_EQ(rig.Count(SoundEvent::MapScroll), 2);
    EXPECT_EQ(cursor(), std::tuple(1, Point(1, 1))) << "the first frame of a move is on the cell left";
    rig.Hud->UpdateIngameUI(0.05f);
    EXPECT_EQ(cursor(), std::tuple(2, Point(2, 1)));
}

// The beam stands over the chosen cell, runs three frames, then lets the world flash and the teleport proceed; a
// new selection cancels it.
TEST_F(MapPanelTest, TeleportBeamRunsThreeFramesThenFlashes) {
    MapTestLevel level(3, 3);
    level.Put(0, 0, MapRoomState::Visited).Put(2, 2, MapRoomState::Visited);
    rig.Hud->SetMapSelection(2, 2, false);
    rig.Hud->StartTeleport();
    EXPECT_FALSE(rig.Hud->CanTeleport());
    const Point origin = U::FullMapOrigin(3, 3);
    for (int frame = 0; frame < 3; ++frame) {
        const auto sprites = Full(level, 0, 0, true);
        const auto beam = From(sprites, U::_mapTeleport);
        ASSERT_EQ(beam.size(), 1u);
        EXPECT_EQ(beam[0].Source, U::_mapTeleport[size_t(frame)]);
        EXPECT_EQ(At(beam[0]), Point(origin.X + 22 - 11, origin.Y + 22 - 67));
        EXPECT_TRUE(From(sprites, U::_mapCursor).empty()) << "no cursor under the beam";
        EXPECT_TRUE(rig.World.Flashes.empty());
        rig.Hud->UpdateIngameUI(0.05f);
    }
    EXPECT_TRUE(rig.Hud->CanTeleport());
    EXPECT_EQ(rig.World.Flashes.size(), 1u);
    rig.Hud->StartTeleport();
    rig.Hud->SetMapSelection(0, 0, false);
    EXPECT_TRUE(rig.Hud->CanTeleport()) << "a new selection cancels the beam";
}

// The back prompt names the map's control and reads "teleport" when the player may travel; under the pointer
// it reports itself highlighted.
TEST_F(MapPanelTest, BackPromptTextAndHighlight) {
    MapTestLevel level(1, 1);
    level.Put(0, 0, MapRoomState::Visited);
    rig.UseKeyboard();
    StringTables tables(static_cast<size_t>(StringType::Count));
    tables[size_t(StringType::SETTINGS)] = StringTable(size_t(SettingsString::Count));
    tables[size_t(StringType::GAMEPLAY)] = StringTable(size_t(GameplayString::Count));
    (*tables[size_t(StringType::SETTINGS)])[size_t(SettingsString::BACK)] = "BACK";
    (*tables[size_t(StringType::GAMEPLAY)])[size_t(GameplayString::Map_TELEPORT)] = "TELEPORT";
    auto load = [](const StringTables& t) {
        const std::vector<uint8_t> bytes = WriteStringTables(t);
        BinaryReader reader(bytes, "map texts");
        Localization::Instance().Load(reader);
    };
    load(tables);
    const std::string back = "BACK", teleport = "TELEPORT";
    Full(level, 0, 0, false);
    EXPECT_NE(rig.CharText().find(back), std::string::npos);
    EXPECT_EQ(rig.CharText().find(teleport), std::string::npos);
    Full(level, 0, 0, true);
    EXPECT_NE(rig.CharText().find(teleport), std::string::npos);
    EXPECT_FALSE(rig.Hud->IsMapBackHighlighted()) << "no pointer over it";
    // The prompt's bar ends 7 pixels left of the frame's right edge, on its bottom edge.
    rig.PointAt(138 + 203 - 10, 30 + 209 + 5);
    Full(level, 0, 0, false);
    EXPECT_TRUE(rig.Hud->IsMapBackHighlighted());
    rig.PointAt(138 + 100, 30 + 100);
    Full(level, 0, 0, false);
    EXPECT_FALSE(rig.Hud->IsMapBackHighlighted());
    load(StringTables(size_t(StringType::Count)));  // the other tests read no strings
}

// Mods stack upward from the frame's bottom, the title above its description; a free slot has a title and no
// description; an empty slot takes no room.
TEST_F(MapPanelTest, WeaponModsStackFromTheBottomOfTheFrame) {
    MapTestLevel level(1, 1);
    level.Put(0, 0, MapRoomState::Visited);
    const Rectangle border = rig.Atlas().WeaponModBorders()[2];
    auto icons = [&](const std::vector<SpriteRecord>& sprites) {
        std::vector<Point> at;
        for (const SpriteRecord& s : sprites)
            if (s.Source == border) at.push_back(At(s));
        return at;
    };
    EXPECT_TRUE(icons(Full(level, 0, 0)).empty()) << "no mods, no column";

    rig.S().SetPlayerWeapon(rig.S().PlayerWeapon(), PlayerWeaponMod::None, PlayerWeaponMod::Piercing, PlayerWeaponMod::None);
    const int line = int(rig.Font.LineHeight());
    auto sprites = Full(level, 0, 0);
    const int description = int(rig.Font.MeasureString(Localization::Instance().GetWeaponModDesc(int(PlayerWeaponMod::Piercing)),
                                                        Vector2(122, 0), 0, 0, false, 1).Y);
    const int title = int(rig.Font.MeasureString(Localization::Instance().GetWeaponModTitle(int(PlayerWeaponMod::Piercing)),
                                                  Vector2(float(122 - rig.Atlas().WeaponModBorders()[0].Width), 0), 0, 0,
                                                  false, 1).Y);
    ASSERT_GT(line, 0);
    // A title's row is at least as tall as the icon below its top; the mod above keeps a row clear of the icon.
    const int icon = rig.Atlas().WeaponModFrames()[0][2].Height - 3;
    EXPECT_EQ(icons(sprites), std::vector<Point>{Point(5 - 2, 239 - description - std::max(title, icon) - 3)});

    rig.S().SetPlayerWeapon(rig.S().PlayerWeapon(), PlayerWeaponMod::None, PlayerWeaponMod::Piercing, PlayerWeaponMod::FreeSlot);
    sprites = Full(level, 0, 0);
    const int freeTitle = int(rig.Font.MeasureString(Localization::Instance().GetWeaponModTitle(int(PlayerWeaponMod::FreeSlot)),
                                                      Vector2(float(122 - rig.Atlas().WeaponModBorders()[0].Width), 0),
                                                      0, 0, false, 1).Y);
    const int freeRow = std::max(freeTitle, icon) + 3 + 1;
    EXPECT_EQ(icons(sprites), (std::vector<Point>{Point(3, 239 - std::max(freeTitle, icon) - 3),
                                                  Point(3, 239 - freeRow - description - std::max(title, icon) - 3)}))
        << "the free slot lowest, without a description";
}

// In the tutorial the mini map waits for its lesson.
TEST_F(MapPanelTest, TutorialHidesTheMiniMapUntilItsLesson) {
    struct MapTestTutorialWorld final : FakeUIWorld {
        bool Lesson = false;
        bool CanDisplayMap() const override { return Lesson; }
    } world;
    UILinks links;
    links.CommonTexture = [](int id) { return TextureManager::Instance().Get(id, TextureType::Common); };
    links.State = rig.State.State.get();
    links.World = &world;
    UIManager ui(links);
    MapTestLevel level(1, 1);
    level.Put(0, 0, MapRoomState::Visited);
    auto draw = [&] { return rig.Record([&](SpriteBatch& sb) { ui.DrawMiniMap(sb, level.Map, level.Rooms, 0, 0); }); };
    Tileset(4);
    EXPECT_TRUE(draw().empty());
    world.Lesson = true;
    EXPECT_FALSE(draw().empty());
    world.Lesson = false;
    Tileset(0);
    EXPECT_FALSE(draw().empty()) << "the gate holds in the tutorial only";
}

// A mod title is wrapped in the width it is measured in, the width left beside its icon: a title that fits the
// margin but not beside the icon takes the two lines it was given room for, and stays left of the frame.
TEST_F(MapPanelTest, AModTitleWrapsBesideItsIconAndStaysLeftOfTheFrame) {
    MapTestLevel level(1, 1);
    level.Put(0, 0, MapRoomState::Visited);
    const int margin = 138 - 16, icon = rig.Atlas().WeaponModBorders()[0].Width;
    std::string title = "WIDE";
    while (rig.Width(title + " WIDE") <= margin) title += " WIDE";
    ASSERT_GT(rig.Width(title), margin - icon) << "the title must not fit beside the icon";
    StringTables tables(static_cast<size_t>(StringType::Count));
    tables[size_t(StringType::WEAPONS)] = StringTable(size_t(WeaponsString::Count));
    (*tables[size_t(StringType::WEAPONS)])[size_t(WeaponsString::WeaponSlot_FREE)] = title;
    auto load = [](const StringTables& t) {
        const std::vector<uint8_t> bytes = WriteStringTables(t);
        BinaryReader reader(bytes, "mod texts");
        Localization::Instance().Load(reader);
    };
    load(tables);
    rig.S().SetPlayerWeapon(rig.S().PlayerWeapon(), PlayerWeaponMod::FreeSlot, PlayerWeaponMod::None,
                            PlayerWeaponMod::None);
    Full(level, 0, 0);
    const Color titleColor = rig.Atlas().DropTooltipColors()[3];
    std::set<float> rows;
    float right = 0;
    for (const QueuedChar& c : HudRig::Chars())
        if (c.Tint == titleColor && c.C != ' ' && c.Position.Y > 120 && c.Position.X < 160) {  // the left margin
            rows.insert(c.Position.Y);
            right = std::max(right, c.Position.X + float(rig.Width(std::string(1, c.C))));
        }
    load(StringTables(size_t(StringType::Count)));  // the other tests read no strings
    EXPECT_EQ(rows.size(), 2u) << "as many lines as it was measured to take";
    EXPECT_LE(right, 138.0f) << "the title runs into the map's frame";
}

}  // namespace
// The full map's words (the room's name, the mods' titles and descriptions, the bonus lines, the prompts,
// highlighted or not) read on its veil over whatever the game shows under it: the darkest picture, the navy of
// an empty room and the brightest picture, where the veil lets the most light through.
TEST_F(MapPanelTest, EveryWordOfTheFullMapReadsOverAnyPicture) {
    MapTestLevel level(1, 1);
    level.Put(0, 0, MapRoomState::Visited);
    rig.UseKeyboard();
    TextureManager::Instance().LoadFont();
    rig.GameFont = TextureManager::Instance().PixelatedFont();
    Localization::Instance().Load(Language::EN);
    rig.S().SetPlayerWeapon(rig.S().PlayerWeapon(), PlayerWeaponMod::Bleeding, PlayerWeaponMod::FreeSlot,
                            PlayerWeaponMod::Piercing);
    rig.S().SetPlayerSwordDmgBonus(2);
    for (bool pointed : {false, true}) {
        SCOPED_TRACE(pointed ? "back prompt pointed at" : "at rest");
        if (pointed) rig.PointAt(138 + 203 - 10, 30 + 209 + 5);
        Full(level, 0, 0, true);
        const auto sprites = Full(level, 0, 0, true);
        ASSERT_GT(TextRenderer::Instance().QueuedCount(), 0);
        const auto chars = HudRig::Chars();
        EXPECT_TRUE(std::any_of(chars.begin(), chars.end(), [&](const QueuedChar& c) {
            return c.Position.X < 138 && c.Tint != rig.Atlas().DropTooltipColors()[3];
        })) << "the mods' descriptions are drawn";
        for (Color backdrop : {Color::Black(), TextureManager::BackgroundColor(), Color::White()}) {
            SCOPED_TRACE("over " + Describe(backdrop));
            EXPECT_EQ(UnreadableGlyphsOnPicture(sprites, PaintedCanvas(backdrop)), std::vector<std::string>{});
        }
    }
    rig.S().SetPlayerSwordDmgBonus(0);
    rig.S().SetPlayerWeapon(rig.S().PlayerWeapon(), PlayerWeaponMod::None, PlayerWeaponMod::None,
                            PlayerWeaponMod::None);
    rig.GameFont = nullptr;
    const std::vector<uint8_t> none = WriteStringTables(StringTables(size_t(StringType::Count)));
    BinaryReader reader(none, "no texts");
    Localization::Instance().Load(reader);  // the other tests read no strings
}

}  // namespace qv::test
