// Three hand-made rooms drawn through the OpenGL back end with the built content's textures: the hub's room 0,
// a first-world room with doors and special tiles, and a blood sink. Each picture is read back, checked at a
// few places and written as a PNG (to $QV_ROOM_SHOTS, or room_shots/ in the working folder) so that a person
// can look at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RoomTestServices.h"
#include "gfx/TextureManager.h"
#include "platform/GlBackend.h"
#include "platform/PngFixture.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using Access = RoomUpdateTestAccess;
using test::LoadRoom;
using test::RecordOf;

const Color Clear(0, 0, 0);
const Vector2 Scene(72, 15);

class RoomPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowSettings w;
        w.Width = 480;
        w.Height = 270;
        w.VSync = false;
        w.Hidden = true;
        auto backend = std::make_unique<GlBackend>(w);
        gl = backend.get();
        device = new GraphicsDevice(std::move(backend));
    }
    static void TearDownTestSuite() {
        delete device;
        device = nullptr;
    }
    void SetUp() override { TextureManager::Instance().Initialize(QV_CONTENT_DIR, device); }
    void TearDown() override {
        device->SetRenderTarget(nullptr);
        TextureManager::Instance().Unload(true);
    }

    std::unique_ptr<Room> Make(const RoomRecord& record, int32_t id) {
        for (TextureType type : {TextureType::Background, TextureType::Tileset, TextureType::Doors})
            TextureManager::Instance().LoadTexture(record.TextureId, type);
        return LoadRoom(record, id, _s.Services);
    }

    // Draws the room as the gameplay scene layers it and keeps the picture; returns the pixels.
    std::vector<Color> Picture(const Room& room, const std::string& name) {
        RenderTarget2D canvas(*device, 480, 270, name);
        SpriteBatch batch(*device);
        device->SetRenderTarget(&canvas);
        device->Clear(Clear);
        batch.Begin();
        room.Draw(batch, Scene, true, true);
        if (room.ShouldDrawUpgradeBloodIdle()) room.DrawUpgradeBlood(batch, Scene);
        room.DrawOverlay(batch, Scene);
        room.DrawLevelOverlay(batch, Scene);
        batch.End();
        std::vector<Color> pixels = gl->ReadPixels({0, 0, 480, 270});
        Save(pixels, name);
        return pixels;
    }
    static void Save(const std::vector<Color>& pixels, const std::string& name) {
        const char* dir = std::getenv("QV_ROOM_SHOTS");
        std::filesystem::path folder = dir ? dir : "room_shots";
        std::filesystem::create_directories(folder);
        std::vector<uint8_t> png = test::EncodePng(480, 270, pixels);
        std::ofstream(folder / (name + ".png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                          std::streamsize(png.size()));
    }
    static Color At(const std::vector<Color>& pixels, int x, int y) { return pixels[size_t(y * 480 + x)]; }

    static inline GlBackend* gl = nullptr;
    static inline GraphicsDevice* device = nullptr;
    test::RoomTestServices _s;
};

// The content's tilesets hold four plain tiles and the fixtures' labelled frames: a floor along the bottom and
// walls up both sides are cut from the chest frames (row 58 of 16-pixel tiles), so that they stand out.
constexpr int PaintedTile = 58 * 60;
constexpr int PaintedSpecialTile = 51 * 60;  // the stela's frames
void Walls(RoomRecord& record) {
    for (int c = 0; c < 21; ++c) record.Tiles[size_t(14 * 21 + c)] = int16_t(PaintedTile + c % 3);
    for (int r = 0; r < 14; ++r) record.Tiles[size_t(r * 21)] = record.Tiles[size_t(r * 21 + 20)] = PaintedTile + 4;
}

TEST_F(RoomPictures, TheHubsRoomZeroWithItsWingsWaterAndCharacter) {
    test::ScopedTileset hub(GameSettings::HubTileset);
    RoomRecord record = RecordOf(RoomType::Hub, GameSettings::HubTileset, 0);
    Walls(record);
    auto room = Make(record, 0);
    for (int k = 0; k < 10; ++k) room->Update(0.1f, 0.1f, 0, 0);
    auto pixels = Picture(*room, "hub_room_0");
    EXPECT_NE(At(pixels, 5, 15 + 5), Clear) << "the left side piece";
    EXPECT_NE(At(pixels, 0, 269), Clear) << "water at the canvas's bottom-left corner";
    EXPECT_NE(At(pixels, 479, 269), Clear) << "and across to the right edge";
}

TEST_F(RoomPictures, AFirstWorldRoomWithDoorsAndSpecialTiles) {
    RoomRecord record = RecordOf(RoomType::Normal, 0, 2);
    Walls(record);
    record.NorthDoor = {9, 0};
    record.SouthDoor = {9, 14};
    record.EastDoor = {20, 6};
    record.WestDoor = {0, 6};
    SpecialTileRecord crate = test::PlainRecord(2, 2);
    crate.TilesPerRow = 60;
    record.SpecialTiles.push_back(test::ObjectAt(crate, 4, 12, PaintedSpecialTile));
    record.SpecialTiles.push_back(test::ObjectAt(crate, 14, 12, PaintedSpecialTile));
    SpecialTileRecord spike = test::PlainRecord(1, 1);
    for (int c = 8; c < 13; ++c) record.SpecialTiles.push_back(test::ObjectAt(spike, c, 13, PaintedSpecialTile + 9));
    auto room = Make(record, 4);
    Access::North(*room).Close(true, true, Access::Grid(*room));  // red and locked
    Access::PlaceStela(*room, 28, 10);
    Access::PlaceComputer(*room, 6, 12, true);
    for (int k = 0; k < 30; ++k) room->Update(0.1f, 0.1f, 0, 0);  // the other doors finish closing
    auto pixels = Picture(*room, "world1_doors_special_tiles");
    EXPECT_NE(At(pixels, 72 + 9 * 16 + 24, 15 + 1), Clear) << "the north door";
    EXPECT_NE(At(pixels, 72 + 4 * 16 + 8, 15 + 12 * 16 + 8), Clear) << "a special tile";
    EXPECT_NE(At(pixels, 72 + 8, 15 + 14 * 16 + 8), Clear) << "the floor";
    EXPECT_NE(At(pixels, 72 + 10 * 16, 15 + 6 * 16), Clear) << "the background picture where no tile lies";
    EXPECT_EQ(At(pixels, 20, 100), Clear) << "nothing outside the play field";
}

// The north door through its life: closed red, blinking green once unlocked, opening, opened. Each state is
// kept as a picture; the door's pixels change from one state to the next.
TEST_F(RoomPictures, TheNorthDoorThroughItsStates) {
    RoomRecord record = RecordOf(RoomType::Normal, 0, 2);
    Walls(record);
    record.NorthDoor = {9, 0};
    auto room = Make(record, 4);
    Door& door = Access::North(*room);
    door.Close(true, true, Access::Grid(*room));
    for (int k = 0; k < 30; ++k) room->Update(0.1f, 0.1f, 0, 0);
    const Rectangle area(72 + 9 * 16, 15, 48, 24);
    auto doorPixels = [&](const std::vector<Color>& pixels) {
        std::vector<Color> out;
        for (int y = area.Y; y < area.Y + area.Height; ++y)
            for (int x = area.X; x < area.X + area.Width; ++x) out.push_back(At(pixels, x, y));
        return out;
    };
    std::vector<std::vector<Color>> states;
    states.push_back(doorPixels(Picture(*room, "door_closed_red")));
    ASSERT_TRUE(door.Unlock());
    room->Update(0.05f, 0.05f, 0, 0);
    states.push_back(doorPixels(Picture(*room, "door_blinking_green")));
    door.Open(false);
    room->Update(0.05f, 0.05f, 0, 0);
    states.push_back(doorPixels(Picture(*room, "door_opening")));
    for (int k = 0; k < 40; ++k) room->Update(0.05f, 0.05f, 0, 0);
    EXPECT_EQ(door.State, DoorState::Opened);
    states.push_back(doorPixels(Picture(*room, "door_opened")));
    for (size_t i = 1; i < states.size(); ++i) EXPECT_NE(states[i], states[i - 1]) << "state " << i;
}

TEST_F(RoomPictures, ABloodSinkHalfFull) {
    GameStates& state = GameStates::Instance();
    state.AddToSink(state.SinkRequirement() / 2);
    RoomRecord record = RecordOf(RoomType::Sink, 0, 3);
    Walls(record);
    auto room = Make(record, 6);
    for (int k = 0; k < 7; ++k) room->Update(0.08f, 0.08f, 0, 0);
    auto pixels = Picture(*room, "sink_half_full");
    state.ResetSink();
    const Rectangle sink = TextureManager::Instance().SinkRectangle();
    const int centre = 72 + 168, bottom = 15 + 240 - sink.Height / 2;
    EXPECT_NE(At(pixels, centre, bottom), At(pixels, 72 + 5, 15 + 5)) << "the sink stands at the bottom";
}

}  // namespace
}  // namespace qv
