// Room drawing through the recording back end with the built content's textures: colours during the special
// attack and blinks, the second background layer, tiles under special tiles, the sink meters, the altar's
// blood and the hub water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "RoomTestServices.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using Access = RoomUpdateTestAccess;
using test::LoadRoom;
using test::RecordOf;
using test::RoomTestServices;

// Draws rooms into a back end that records sprites instead of showing them, then compares those
// sprites with positions, sources and tints worked out from the room's layout. A test fills a
// record, turns it into a room with Make, draws it through Drawn and usually narrows the result to
// one texture with On. Make also loads the textures the record names, so it has to run before
// TextureOf is asked for one of them. Textures and game state are process-wide: the textures are
// set up and unloaded around each test, while a test that fills the sink empties it again itself.
class RoomDrawing : public ::testing::Test {
protected:
    void SetUp() override { TextureManager::Instance().Initialize(QV_CONTENT_DIR, &_device); }
    // Runs before the fixture's members are destroyed, so the textures are unloaded while their
    // device still exists.
    void TearDown() override { TextureManager::Instance().Unload(true); }

    std::unique_ptr<Room> Make(RoomRecord record, int32_t id = 3) {
        for (TextureType type : {TextureType::Background, TextureType::Tileset, TextureType::Doors})
            if (TextureManager::HasSlot(record.TextureId, type))
                TextureManager::Instance().LoadTexture(record.TextureId, type);
        return LoadRoom(record, id, _s.Services);
    }
    // Dereferences the manager's answer without a check, so ask only for a texture that is already
    // loaded.
    const Texture2D& TextureOf(int id, TextureType type) { return *TextureManager::Instance().Get(id, type); }
    template <typename Paint>
    std::vector<SpriteRecord> Drawn(Paint paint) {
        // Forgets the sprites of earlier calls, so that indexes and counts in a test refer to this
        // paint alone.
        _recorder.Reset();
        _batch.Begin();
        paint();
        _batch.End();
        // Read after End, so sprites the batch holds back until then are included. The result is a
        // copy, which stays valid when a later call resets the recorder.
        return _recorder.Sprites();
    }
    static std::vector<SpriteRecord> On(const std::vector<SpriteRecord>& sprites, const Texture2D& texture) {
        std::vector<SpriteRecord> out;
        // Matches by the texture's address and keeps the drawing order, so an index in the result
        // tells what lies over what within that one texture.
        std::copy_if(sprites.begin(), sprites.end(), std::back_inserter(out),
                     [&](const SpriteRecord& s) { return s.Texture == &texture; });
        return out;
    }
    static const std::array<Color, 14>& Colors(int texture) {
        return TextureManager::Instance().RoomBackgroundColors()[size_t(texture)];
    }

    // The order of these members matters. The reference to the recorder is taken while this
    // pointer still owns it; the device then takes ownership, and the reference stays good because
    // the object itself does not move. The batch needs the finished device.
    std::unique_ptr<RecordingBackend> _owned = std::make_unique<RecordingBackend>();
    RecordingBackend& _recorder = *_owned;
    GraphicsDevice _device{std::move(_owned)};
    SpriteBatch _batch{_device};
    RoomTestServices _s;
    // The fractions show that the scene's offset is cut and not rounded: 72.9 would round to 73,
    // but the tests expect 72.
    const Vector2 _scene{72.9f, 15.2f};  // drawn from (72, 15)
};

TEST_F(RoomDrawing, DuringTheSpecialAttackTheRoomShowsNoTilesButKeepsItsSinkAndAltarColours) {
    RoomRecord record = RecordOf(RoomType::Sink, 0, 1);
    record.Tiles[0] = 5;
    record.NorthDoor = {9, 0};
    auto room = Make(record);
    // The first flag is what hides the tiles, the doors and the drops; the sink and the background
    // are drawn regardless.
    auto sprites = Drawn([&] { room->Draw(_batch, _scene, false, true); });
    const Texture2D& background = TextureOf(0, TextureType::Background);
    ASSERT_GE(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].Texture, &background);
    EXPECT_EQ(sprites[0].Destination, Rectangle(72, 15, 336, 240));
    // One pixel of the background texture is stretched over the whole 336 by 240 room, which gives
    // an even fill beneath the picture.
    EXPECT_EQ(sprites[0].Source, Rectangle(background.Width() - 2, 2, 1, 1));
    EXPECT_EQ(sprites[0].Tint, Colors(0)[10]);
    EXPECT_EQ(sprites[1].Tint, Colors(0)[11]);
    // Backgrounds lie side by side, each 336 wide, so number 1 starts at x = 336.
    EXPECT_EQ(sprites[1].Source, Rectangle(336, 0, 336, 240)) << "background 1";
    EXPECT_TRUE(On(sprites, TextureOf(0, TextureType::Tileset)).empty()) << "no tiles";
    auto props = On(sprites, TextureOf(0, TextureType::Doors));
    // The meters come before the sink, so the sink's picture covers whatever part of them it
    // overlaps.
    ASSERT_EQ(props.size(), 3u) << "two meters and the sink; no door";
    EXPECT_EQ(props[2].Source, TextureManager::Instance().SinkRectangle());
    EXPECT_EQ(_s.UpdateParticles.EnvironmentDraws, 1);

    room->BlinkBackground(BackgroundBlinkType::Hit);
    // One step of 0.075 is enough to leave the blink's first frame and reach its second.
    room->Update(0.075f, 0.075f, 0, 0);
    sprites = Drawn([&] { room->Draw(_batch, _scene, false, true); });
    EXPECT_EQ(sprites[0].Tint, Colors(0)[4]) << "the blink's second frame wins over the special attack";
    EXPECT_EQ(sprites[1].Tint, Colors(0)[5]);
}

TEST_F(RoomDrawing, TheSecondBackgroundLayerHidesOnlyDuringTheFirstHitFrame) {
    auto room = Make(RecordOf(RoomType::Normal, GameSettings::DoubleBackgroundTileset, 1));
    auto layers = [&] {
        auto sprites = Drawn([&] { room->Draw(_batch, _scene, true, true); });
        // The texture is looked up as 7, so this holds only while DoubleBackgroundTileset has that
        // value, as Make loads just the record's own texture.
        return On(sprites, TextureOf(7, TextureType::Background));
    };
    auto plain = layers();
    // In order: the fill, the background picture, and the second layer, taken from the same column
    // one picture height (240) further down.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[1].Source.Y, 0);
    EXPECT_EQ(plain[2].Source, Rectangle(plain[1].Source.X, 240, 336, 240));
    EXPECT_EQ(plain[2].Tint, Color::White());
    room->BlinkBackground(BackgroundBlinkType::Hit);
    // No update has run since the blink began, so its first frame is still showing and the second
    // layer is left out.
    EXPECT_EQ(layers().size(), 2u);
    room->Update(0.075f, 0.075f, 0, 0);
    EXPECT_EQ(layers().size(), 3u);
}

TEST_F(RoomDrawing, ASpecialTileGoesOverItsCellsTileBeforeTheNextColumn) {
    RoomRecord record = RecordOf(RoomType::Normal, 0);
    // Cells are stored row by row, 21 to a row, so this is index 45 and the next line's is index
    // 4. Drawing goes column by column, however, so tile 40 has to appear before tile 7 although
    // its index is higher.
    record.Tiles[size_t(2 * 21 + 3)] = 40;  // column 3, row 2
    record.Tiles[size_t(0 * 21 + 4)] = 7;   // column 4, row 0
    SpecialTileRecord tile = test::PlainRecord();
    record.SpecialTiles.push_back(test::ObjectAt(tile, 3, 2, 100));
    record.SpecialTiles.push_back(test::ObjectAt(tile, 3, 5, 101));  // over an empty cell
    auto room = Make(record);
    const Texture2D& tileset = TextureOf(0, TextureType::Tileset);
    const int perRow = tileset.Width() / 16;
    auto tiles = On(Drawn([&] { room->Draw(_batch, _scene, true, true); }), tileset);
    ASSERT_EQ(tiles.size(), 4u);
    // Turns a tile number into its place on the texture. With 60 tiles per row, tile 100 is in
    // column 40 of row 1, at (640, 16).
    auto source = [&](int t) { return Rectangle((t % perRow) * 16, (t / perRow) * 16, 16, 16); };
    EXPECT_EQ(tiles[0].Source, source(40));
    EXPECT_EQ(tiles[0].Position, Vector2(72 + 48, 15 + 32));
    EXPECT_EQ(tiles[1].Source, source(100)) << "the special tile right over its own cell";
    EXPECT_EQ(tiles[1].Position, tiles[0].Position);
    EXPECT_EQ(tiles[2].Source, source(101)) << "shown without a static tile beneath";
    EXPECT_EQ(tiles[2].Position, Vector2(72 + 48, 15 + 80));
    EXPECT_EQ(tiles[3].Source, source(7)) << "the next column comes after";
}

TEST_F(RoomDrawing, EveryNegativeTileIsAnEmptyCell) {
    RoomRecord record = RecordOf(RoomType::Normal, 0);
    // Two different negative values, so a comparison with a single marker number would let at
    // least one of them through as a tile.
    record.Tiles[0] = -2;
    record.Tiles[1] = INT16_MIN;
    record.Tiles[2] = 7;
    auto room = Make(record);
    const Texture2D& tileset = TextureOf(0, TextureType::Tileset);
    auto tiles = On(Drawn([&] { room->Draw(_batch, _scene, true, true); }), tileset);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].Position, Vector2(72 + 32, 15));
}

// A template's texture and background are numbers the drawing looks up: one that names no picture draws none.
TEST_F(RoomDrawing, ATextureOrBackgroundThatNamesNoPictureDrawsNothingInItsPlace) {
    // A bad texture number leaves nothing to draw from, not even the fill. A bad background on a
    // good texture loses only the picture and keeps the fill, hence one sprite.
    const struct {
        const char* name;
        int32_t texture, background;
        size_t sprites;  // all the room draws
    } cases[] = {
        {"texture 8", 8, 0, 0},
        {"texture -1", -1, 0, 0},
        {"texture 2147483647", INT32_MAX, 3, 0},
        {"background -1: the fill only", 0, -1, 1},
        {"background -2147483648: the fill only", 0, INT32_MIN, 1},
    };
    for (const auto& c : cases) {
        RoomRecord record = RecordOf(RoomType::Normal, c.texture, c.background);
        // Tiles everywhere and a door give the bad-texture rooms plenty to draw, so a count of
        // zero cannot come from an empty room. The rooms with texture 0 stay bare so that the fill
        // is the only sprite.
        if (c.texture != 0) {
            record.Tiles.fill(7);
            record.NorthDoor = {9, 0};
        }
        auto room = Make(record);
        EXPECT_EQ(Drawn([&] { room->Draw(_batch, _scene, true, true); }).size(), c.sprites) << c.name;
    }
}

// The chest is drawn at its tile, so a template may place it anywhere: past the room's edge it shows nowhere.
// Inside, its picture's top left corner is its tile's, in every state and on the tileset whose chests lie
// elsewhere on the texture.
TEST_F(RoomDrawing, AChestWhoseFirstTileLiesOutsideTheRoomIsNotDrawn) {
    // The room is 21 by 15 tiles, so (20, 14) is its last cell, and x = 21 or y = 15 is the first
    // step outside. INT32_MAX times 16 does not fit in 32 bits, so the tile has to be judged
    // before it is turned into pixels.
    const struct {
        int tileset;
        int32_t x, y;
        ChestState state;
        size_t drawn;
    } cases[] = {{0, 9, 11, ChestState::Idle, 1},    {0, 20, 14, ChestState::Idle, 1},
                 {0, 0, 0, ChestState::Opened, 1},   {3, 4, 7, ChestState::Idle, 1},
                 {3, 12, 2, ChestState::Opening, 1}, {0, 21, 0, ChestState::Idle, 0},
                 {0, 0, 15, ChestState::Idle, 0},    {0, INT32_MAX, 3, ChestState::Idle, 0},
                 {0, 5, INT32_MAX, ChestState::Idle, 0}};
    int judged = 0;
    for (const auto& c : cases) {
        test::ScopedTileset tileset(c.tileset);
        RoomRecord record = RecordOf(RoomType::Challenge, c.tileset);
        record.ChestX = c.x;
        record.ChestY = c.y;
        auto room = Make(record);
        // The state is set directly and no update follows, so the picture must be the first frame
        // of that state.
        Access::SetChest(*room, c.state);
        const Texture2D& tiles = TextureOf(c.tileset, TextureType::Tileset);
        // The record places no tiles or special tiles, so what is drawn from the tileset here is
        // the chest.
        const std::vector<SpriteRecord> chest = On(Drawn([&] { room->Draw(_batch, _scene, true, true); }), tiles);
        const std::string where = std::to_string(c.x) + "," + std::to_string(c.y) + " on tileset " +
                                  std::to_string(c.tileset);
        EXPECT_EQ(chest.size(), c.drawn) << where;
        // The mismatch is already reported; going on could index an empty list.
        if (chest.size() != c.drawn) continue;
        if (c.drawn == 0) {
            ++judged;
            continue;
        }
        const FrameList& frames =
            TextureManager::Instance().RoomChestRectangles()[size_t(c.tileset)][size_t(c.state)];
        ASSERT_FALSE(frames.empty()) << where;
        // Tile (9, 11), for example, gives 72 + 144 = 216 and 15 + 176 = 191.
        const Vector2 tile(float(72 + 16 * c.x), float(15 + 16 * c.y));
        EXPECT_EQ(chest[0].Position, tile) << where << ": the picture stands on its tile";
        EXPECT_EQ(chest[0].Source, frames[0]) << where << ": the state's first frame";
        // Adds one only if both position and source match, so the final count equals the number of
        // cases only when each has passed.
        judged += chest[0].Position == tile && chest[0].Source == frames[0];
    }
    std::printf("%d of %zu chests drawn on their tile or, outside the room, nowhere\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

// A special tile's image is its start tile plus its frame, any number the file holds: one past the tileset's
// last row is an image the tileset does not have, and nothing is drawn for it.
TEST_F(RoomDrawing, ASpecialTileImagePastTheTilesetDrawsNothing) {
    RoomRecord record = RecordOf(RoomType::Normal, 0);
    SpecialTileRecord tile = test::PlainRecord();
    // The valid image shows that special tiles are drawn in this room, so the other two are
    // missing because of their numbers.
    record.SpecialTiles.push_back(test::ObjectAt(tile, 3, 2, 7));
    record.SpecialTiles.push_back(test::ObjectAt(tile, 4, 2, INT32_MAX));
    record.SpecialTiles.push_back(test::ObjectAt(tile, 5, 2, 1 << 30));
    auto room = Make(record);
    const Texture2D& tileset = TextureOf(0, TextureType::Tileset);
    const auto tiles = On(Drawn([&] { room->Draw(_batch, _scene, true, true); }), tileset);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].Position, Vector2(72 + 48, 15 + 32));
}

TEST_F(RoomDrawing, TheSinkMetersRiseTwelvePixelsAsTheSinkFills) {
    auto room = Make(RecordOf(RoomType::Sink, 0));
    // Starting from frame 1 rather than 0 shows that the meters follow the stored frame. The
    // second one is half the list further on, wrapped at the end: with 8 frames it would show
    // frame 5.
    Access::SetSinkMeterFrame(*room, 1);
    GameStates& state = GameStates::Instance();
    auto meters = [&] {
        auto props = On(Drawn([&] { room->Draw(_batch, _scene, true, true); }), TextureOf(0, TextureType::Doors));
        // Relies on the meters being the first two sprites from the doors texture, with the sink
        // after them.
        return std::vector<SpriteRecord>(props.begin(), props.begin() + 2);
    };
    auto empty = meters();
    const Rectangle sink = TextureManager::Instance().SinkRectangle();
    const auto& frames = TextureManager::Instance().SinkMeterRectangles();
    EXPECT_EQ(empty[0].Source, frames[1]);
    EXPECT_EQ(empty[1].Source, frames[(1 + frames.size() / 2) % frames.size()]) << "half a cycle behind";
    // The sink is centred in the room's 336 pixels and stands on its bottom edge; the meters are
    // placed from its top left corner, 8 and 152 pixels across and 53 down.
    EXPECT_EQ(empty[0].Position, Vector2(float(72 + (336 - sink.Width) / 2 + 8), float(15 + 240 - sink.Height + 53)));
    EXPECT_EQ(empty[1].Position.X, float(72 + (336 - sink.Width) / 2 + 152));
    state.AddToSink(state.SinkRequirement() / 2);
    const float half = meters()[0].Position.Y;  // whole pixels, rounded down: 5 or 6 for about half
    EXPECT_LE(half, empty[0].Position.Y - 5);
    EXPECT_GE(half, empty[0].Position.Y - 6);
    // The sink now has about one and a half times its requirement. Without a limit the meters
    // would rise 18 pixels; they must stop at 12.
    state.AddToSink(state.SinkRequirement());
    EXPECT_EQ(meters()[0].Position.Y, empty[0].Position.Y - 12);
    // The sink's amount belongs to the shared game state and would otherwise carry over to later
    // tests in this process.
    state.ResetSink();
}

TEST_F(RoomDrawing, TheAltarsBloodMovesWithItsState) {
    auto room = Make(RecordOf(RoomType::Upgrade, 0));
    const auto& blood = TextureManager::Instance().UpgradeBloodFrames();
    auto drawn = [&] { return Drawn([&] { room->DrawUpgradeBlood(_batch, _scene); }); };
    auto idle = drawn();
    ASSERT_EQ(idle.size(), 1u);
    // Subtracting the frame's height keeps the blood's lower edge at y = 143 however tall the
    // frame is. Activating uses the same edge, while deactivating ends 14 pixels higher, at 129.
    EXPECT_EQ(idle[0].Position, Vector2(72 + 140 + 8, float(15 + 128 - blood[0][0].Height)));
    EXPECT_TRUE(room->ShouldDrawUpgradeBloodIdle());
    room->ActivateUpgrade();
    EXPECT_TRUE(room->ShouldDrawUpgradeBloodActivating());
    auto activating = drawn();
    ASSERT_EQ(activating.size(), 1u);
    EXPECT_EQ(activating[0].Position, Vector2(72 + 140 - 5, float(15 + 128 - blood[1][0].Height)));
    room->DeactivateUpgrade();
    auto deactivating = drawn();
    EXPECT_EQ(deactivating[0].Position, Vector2(72 + 140 - 21, float(15 + 128 - blood[3][0].Height - 14)));

    auto small = Make(RecordOf(RoomType::Normal, 0));
    // The drawing itself has to cope with a room that has no altar, as it is called here without
    // asking ShouldDrawUpgradeBloodIdle first.
    EXPECT_TRUE(Drawn([&] { small->DrawUpgradeBlood(_batch, _scene); }).empty()) << "no altar, no blood";
}

TEST_F(RoomDrawing, TheHubWaterFillsTheCanvasBelowRoomZeroAndHangsMirroredAboveTheOthers) {
    test::ScopedTileset hub(GameSettings::HubTileset);
    const auto& parts = TextureManager::Instance().HubPartsFrames();
    const Rectangle w = parts[3];
    const int h = w.Height - 6;
    auto room0 = Make(RecordOf(RoomType::Hub, GameSettings::HubTileset), 0);
    auto below = Drawn([&] { room0->DrawLevelOverlay(_batch, _scene); });
    ASSERT_EQ(below.size(), 4u);
    EXPECT_EQ(below[0].Source, Rectangle(w.X, w.Y + 6, 1, h));
    // A column one pixel wide is stretched across the canvas and down to its lower edge. With h =
    // 20 it starts at y = 235 and is 35 high, so the water also fills the 15 rows below the room.
    EXPECT_EQ(below[0].Destination, Rectangle(0, 15 + 240 - h, 480, 270 - (15 + 240 - h)));
    EXPECT_EQ(below[0].Effects, SpriteEffects::None);
    // The full picture, including the 6 rows the stretched column leaves out, so it begins 6
    // pixels above that column.
    EXPECT_EQ(below[1].Position, Vector2(72 - 32, float(15 + 240 - w.Height)));
    EXPECT_EQ(below[3].Effects, SpriteEffects::FlipHorizontally);

    auto room2 = Make(RecordOf(RoomType::Hub, GameSettings::HubTileset), 2);
    auto above = Drawn([&] { room2->DrawLevelOverlay(_batch, _scene); });
    ASSERT_EQ(above.size(), 6u);
    EXPECT_EQ(above[0].Destination, Rectangle(0, 0, 480, 15 + h));
    EXPECT_EQ(above[0].Effects, SpriteEffects::FlipVertically);
    EXPECT_EQ(above[1].Position, Vector2(72 - 32, 15));
    // The 15 rows below the room, from 255 to the canvas's end at 270, flush with the right edge.
    EXPECT_EQ(above[5].Destination, Rectangle(480 - parts[2].Width, 255, parts[2].Width, 15));
    EXPECT_EQ(above[5].Effects, SpriteEffects::FlipBoth);
}

TEST_F(RoomDrawing, TheHubCharacterSpeaksOnlyOutsideAConversation) {
    auto room = Make(RecordOf(RoomType::Hub, GameSettings::HubTileset), 0);
    const Texture2D& props = TextureOf(1, TextureType::Doors);
    auto sprites = On(Drawn([&] { room->Draw(_batch, _scene, true, true); }), props);
    // Whether the character has something to say depends on the game state, so the test asks and
    // accepts either answer instead of forcing one.
    const bool talks = GameStates::Instance().CanHubNPCTalk();
    ASSERT_EQ(sprites.size(), talks ? 2u : 1u);
    EXPECT_EQ(sprites[0].Position, Vector2(72 + 250, 15 + 152)) << "the keeper stands on his step";
    if (talks) {
        const Rectangle prompt = TextureManager::Instance().NPCCanTalkRectangles()[0];
        // The prompt is centred on (352, 175), with half sizes in whole pixels: a prompt 15 wide
        // would start at x = 345.
        EXPECT_EQ(sprites[1].Position, Vector2(float(72 + 280 - prompt.Width / 2), float(15 + 160 - prompt.Height / 2)));
    }
    // With the dialog open the prompt must go and the character stay, so one sprite is right
    // whichever answer came before.
    _s.Dialog.Hidden = false;
    EXPECT_EQ(On(Drawn([&] { room->Draw(_batch, _scene, true, true); }), props).size(), 1u);
}

// The drop under the player shows over the others; tooltips go over the actors in index order. Taken drops
// and empty slots show nothing, and without tiles no drop shows at all.
TEST_F(RoomDrawing, DropsDrawLastToFirstWithTheTouchedOneOnTopAndTooltipsInIndexOrder) {
    auto room = Make(RecordOf(RoomType::Normal, 0));
    std::vector<int32_t> drawn, tooltips;
    DropList drops;
    for (int32_t type : {1, 2, 3, 4}) {
        auto drop = std::make_unique<test::RecordingDrop>(type, Vector2(), DropState::Dropped, DropPriceType::Money,
                                                          false);
        drop->Drawn = &drawn;
        drop->Tooltips = &tooltips;
        drop->TouchedByPlayer = type == 2;
        drop->Alive = type != 3;
        drops.push_back(std::move(drop));
    }
    // The slots are now 1, 2, empty, 3, 4. Going backwards, 4 is drawn, 3 is taken, the empty slot
    // is passed over, 2 is held back because the player touches it, 1 is drawn, and 2 comes last:
    // 4, 1, 2.
    drops.insert(drops.begin() + 2, nullptr);
    room->SetDrops(std::move(drops));

    // The sprites returned are ignored, since the drops write their own type into the lists.
    // Neither list is cleared between calls, so this one must leave them empty for the next checks
    // to hold.
    Drawn([&] { room->Draw(_batch, _scene, false, true); });
    EXPECT_TRUE(drawn.empty()) << "no drops during the special attack";
    Drawn([&] { room->Draw(_batch, _scene, true, true); });
    EXPECT_EQ(drawn, (std::vector<int32_t>{4, 1, 2}));
    Drawn([&] { room->DrawOverlay(_batch, _scene); });
    EXPECT_EQ(tooltips, (std::vector<int32_t>{1, 2, 4}));
}

}  // namespace
}  // namespace qv
