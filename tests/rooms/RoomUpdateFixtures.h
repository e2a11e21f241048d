// Live rooms for the update and drawing tests: a room loaded from a record written by the record writer,
// recording doubles for the tutorial, the conversation box and the particle manager (RoomTestServices.h wires
// them), the states that other concerns of the room bring about (portal, payout, props), and the level's
// tileset set through the game state's own level change.
#pragma once

#include <memory>
#include <vector>

#include "RoomFixtures.h"
#include "rooms/Room.h"
#include "rooms/RoomRecord.h"
#include "rooms/RoomUpdateSeams.h"
#include "state/GameStates.h"

namespace qv {

// Sets what Init, the props, UnlockDoors, OpenPortal, StartChallenge and EndChallenge would have set.
struct RoomUpdateTestAccess {
    static void SetHelpNPC(Room& room) { room._hasHelpNPC = true; }
    static void PlaceComputer(Room& room, int x, int y, bool alive) {
        room._computerX = x, room._computerY = y, room._isComputerAlive = alive;
    }
    static void PlaceStela(Room& room, int x, int y) { room._stelaX = x, room._stelaY = y; }
    // A timed list no reader would take (out of time order), to show what such a list would do in play.
    static void SetTimedList(Room& room, std::vector<SpawnSequence> timed) { room._timedSpawnSequences = std::move(timed); }
    static void SetChest(Room& room, ChestState state) {
        room._chestState = state;
        room._currentChestFrame = 0;
        room._currentChestFrameTime = 0;
    }
    static void OpenPortal(Room& room) { room._portalState = BossPortalState::PreAppearing; }
    static void StartPayout(Room& room, int32_t money, float seconds) {
        room._challengeMoneyToDrop = money;
        room._currentChallengeMoneyTime = 0;
        room._currentTotalChallengeMoneyTime = seconds;
    }
    static void ArmEnding(Room& room) {
        room._currentTimeBeforeEnding = Room::_timeBeforeEnding;
        room._hasAskedEnding = true;
    }
    static void SetTowerFrames(Room& room, int tower, int blood) {
        room._currentTowerFrame = tower;
        room._currentBloodFrame = blood;
    }
    static void SetSinkMeterFrame(Room& room, int frame) { room._currentSinkMeterFrame = frame; }
    static Door& North(Room& room) { return room._northDoor; }
    static Door& East(Room& room) { return room._eastDoor; }
    static ColliderGrid& Grid(Room& room) { return room._collisions; }
};

namespace test {

class RecordingRoomTutorial final : public IRoomTutorial {
public:
    bool FinishCombat() override {
        ++Finishes;
        return true;
    }
    bool CanDisplayMap() const override { return MapLesson; }
    int Finishes = 0;
    bool MapLesson = false;
};

class FixedDialog final : public IRoomUpdateDialog {
public:
    bool IsHidden() const override { return Hidden; }
    bool Hidden = true;
};

struct MovingParticle {
    int32_t Model;
    Vector2 Position, Inertia;
    SpriteEffects Effects;
};

class RecordingUpdateParticles final : public IRoomUpdateParticles {
public:
    void AddCommon(int32_t modelId, Vector2 position, Vector2 inertia, bool, float, SpriteEffects effects,
                   float) override {
        Added.push_back({modelId, position, inertia, effects});
    }
    void DrawEnvironment(SpriteBatch&, Vector2) override { ++EnvironmentDraws; }
    std::vector<MovingParticle> Added;
    int EnvironmentDraws = 0;
};

// A room record of `type` in texture `texture`: no tiles, empty cells, no doors.
inline RoomRecord RecordOf(RoomType type, int32_t texture, int32_t background = 0) {
    RoomRecord record;
    record.TextureId = texture;
    record.BackgroundId = background;
    record.Tiles.fill(-1);
    record.Collisions.fill(ColliderType::Empty);
    record.Type = type;
    record.ChestX = record.ChestY = -1;
    return record;
}

// The live room the record describes, through the writer and Room::Load as the catalog makes it.
inline std::unique_ptr<Room> LoadRoom(const RoomRecord& record, int32_t id, const RoomServices& services) {
    BinaryWriter writer;
    WriteRoomRecord(writer, record);
    std::vector<uint8_t> bytes = writer.Take();
    BinaryReader reader(bytes, "test room");
    auto room = std::make_unique<Room>(0, 0, ColliderType::Empty, services);
    room->Load(reader, id);
    return room;
}

// The level's tileset for one test, reached as the game reaches it: back to the hub, then on to `tileset`.
class ScopedTileset {
public:
    explicit ScopedTileset(int tileset) {
        GameStates::Instance().ToNextLevel(true);
        if (tileset == 1) return;
        GameStates::DebugStartingTileset = tileset;
        GameStates::Instance().ToNextLevel(false);
        GameStates::DebugStartingTileset = 0;
    }
    ~ScopedTileset() {
        GameStates::Instance().ToNextLevel(true);
        GameStates::Instance().ToNextLevel(false);  // the starting tileset, 0
    }
    ScopedTileset(const ScopedTileset&) = delete;
    ScopedTileset& operator=(const ScopedTileset&) = delete;
};

}  // namespace test
}  // namespace qv
