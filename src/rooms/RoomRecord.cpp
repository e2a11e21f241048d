#include "rooms/RoomRecord.h"

#include <cmath>
#include <string>

#include "rooms/Door.h"

namespace qv {

namespace {

constexpr int32_t ChestWidthTiles = 3, ChestHeightTiles = 2;

bool IsColliderType(int8_t v) {
    switch (ColliderType(v)) {
        case ColliderType::Empty:
        case ColliderType::SoftWall:
        case ColliderType::Platform:
        case ColliderType::SoftPlatform:
        case ColliderType::Wall: return true;
    }
    return false;
}

bool IsEnemySize(int32_t v) {
    return v == int32_t(EnemySize::Small) || v == int32_t(EnemySize::Medium) || v == int32_t(EnemySize::Large) ||
           v == int32_t(EnemySize::Boss);
}

// Reads each item, refusing at once the values the game could not use.
class ItemReader {
public:
    ItemReader(BinaryReader& reader, const SpecialTileTables& tables) : _r(reader), _tables(tables) {}

    void Int32(int32_t& v) { v = _r.ReadInt32(); }
    void Bool(bool& v) { v = _r.ReadBoolean(); }
    // Any negative tile is an empty cell: drawing skips them.
    void Tiles(RoomTileLayer& tiles) {
        for (int16_t& tile : tiles) tile = _r.ReadInt16();
    }
    void Collisions(ColliderGrid& cells) {
        for (ColliderType& cell : cells) {
            int8_t v = _r.ReadSByte();
            if (!IsColliderType(v)) _r.Fail("collider value " + std::to_string(v) + " is no collider type");
            cell = ColliderType(v);
        }
    }
    void Door(Point& position, DoorType side) {
        position.X = _r.ReadInt32();
        position.Y = _r.ReadInt32();
        if (auto error = Door::PlacementError(side, position)) _r.Fail(*error);
    }
    void Spawns(std::vector<SpawnSequence>& list) {
        list.resize(_r.CheckCount(_r.ReadInt32(), SpawnRecordSize));
        for (SpawnSequence& spawn : list) {
            int32_t size = _r.ReadInt32();
            if (!IsEnemySize(size)) _r.Fail("enemy size " + std::to_string(size) + " names no enemy group");
            spawn.Size = EnemySize(size);
            spawn.Id = _r.ReadInt32();
            spawn.Position.X = Finite(_r.ReadSingle(), "spawn position");
            spawn.Position.Y = Finite(_r.ReadSingle(), "spawn position");
            spawn.Wave = _r.ReadInt32();
            spawn.TimeBeforeSpawn = Finite(_r.ReadSingle(), "spawn time");
        }
    }
    // The kind is a byte stored in an int32: only its low 8 bits count. Sink is the last kind a template can
    // be; Count and the shop variants are the generator's own marks.
    void Type(RoomType& type) {
        const uint8_t v = uint8_t(uint32_t(_r.ReadInt32()) & 0xFF);
        if (v > uint8_t(RoomType::Sink)) _r.Fail("room type " + std::to_string(v) + " is no room kind");
        type = RoomType(v);
    }
    void Shop(ShopType& shop) {
        int32_t v = _r.ReadInt32();
        if (v < 0 || v > int32_t(ShopType::Cursed)) _r.Fail("shop type " + std::to_string(v) + " is no shop kind");
        shop = ShopType(v);
    }
    void SpecialTiles(std::vector<SpecialTileGroup>& groups) { groups = ReadSpecialTileGroups(_r, _tables); }

    BinaryReader& Reader() { return _r; }

private:
    float Finite(float v, const char* what) {
        if (!std::isfinite(v)) _r.Fail(NotFinite(what));
        return v;
    }
    // Out of line: inlined into every read, GCC 12 takes the concatenation for an overflow (-Warray-bounds).
    [[gnu::noinline]] static std::string NotFinite(const char* what) {
        return std::string(what) + " is not a finite number";
    }

    BinaryReader& _r;
    const SpecialTileTables& _tables;
};

class ItemWriter {
public:
    explicit ItemWriter(BinaryWriter& writer) : _w(writer) {}

    void Int32(int32_t v) { _w.WriteInt32(v); }
    void Bool(bool v) { _w.WriteBoolean(v); }
    void Tiles(const RoomTileLayer& tiles) {
        for (int16_t tile : tiles) _w.WriteInt16(tile);
    }
    void Collisions(const ColliderGrid& cells) {
        for (ColliderType cell : cells) _w.WriteSByte(int8_t(cell));
    }
    void Door(const Point& position, DoorType) {
        _w.WriteInt32(position.X);
        _w.WriteInt32(position.Y);
    }
    void Spawns(const std::vector<SpawnSequence>& list) {
        _w.WriteInt32(int32_t(list.size()));
        for (const SpawnSequence& spawn : list) {
            _w.WriteInt32(int32_t(spawn.Size));
            _w.WriteInt32(spawn.Id);
            _w.WriteSingle(spawn.Position.X);
            _w.WriteSingle(spawn.Position.Y);
            _w.WriteInt32(spawn.Wave);
            _w.WriteSingle(spawn.TimeBeforeSpawn);
        }
    }
    void Type(RoomType type) { _w.WriteInt32(int32_t(type)); }
    void Shop(ShopType shop) { _w.WriteInt32(int32_t(shop)); }
    void SpecialTiles(const std::vector<SpecialTileGroup>& groups) { WriteSpecialTileGroups(_w, groups); }

private:
    BinaryWriter& _w;
};

// The record, once for both directions, in file order.
template <class IO, class Record>
void VisitItems(IO& io, Record& r) {
    io.Int32(r.TextureId);
    io.Int32(r.BackgroundId);
    io.Tiles(r.Tiles);
    io.Collisions(r.Collisions);
    io.Door(r.NorthDoor, DoorType::North);
    io.Door(r.SouthDoor, DoorType::South);
    io.Door(r.EastDoor, DoorType::East);
    io.Door(r.WestDoor, DoorType::West);
    io.Spawns(r.BaseWaves);
    io.Spawns(r.Timed);
    io.Spawns(r.Reinforcements);
    io.Spawns(r.BossPhases);
    io.Bool(r.DontExport);
    io.Type(r.Type);
    io.Shop(r.Shop);
    io.Int32(r.ChestX);
    io.Int32(r.ChestY);
    io.SpecialTiles(r.SpecialTiles);
}

// Rules that span several items, checked once the record is read.
void CheckRecord(BinaryReader& reader, const RoomRecord& r) {
    // The tileset texture and its background picture are looked up by these numbers.
    if (r.TextureId < 0 || r.TextureId > 7) reader.Fail("texture " + std::to_string(r.TextureId) + " is no tileset");
    if (r.BackgroundId < 0) reader.Fail("background " + std::to_string(r.BackgroundId) + " is negative");
    // The timed wave resumes its scan after the last spawn it released: an entry due before the one listed
    // ahead of it would be skipped for good.
    for (size_t i = 1; i < r.Timed.size(); ++i)
        if (r.Timed[i].TimeBeforeSpawn < r.Timed[i - 1].TimeBeforeSpawn)
            reader.Fail("timed spawn " + std::to_string(i) + " comes before the one listed ahead of it");
    // A chest of 3 x 2 tiles must stand inside the room; negative coordinates mean no chest, which a challenge
    // room, whose copy clears the tiles under its chest, cannot do without.
    bool hasChest = r.ChestX >= 0 && r.ChestY >= 0;
    if (!hasChest && r.Type == RoomType::Challenge) reader.Fail("challenge room without a chest");
    if (hasChest && (r.ChestX > RoomTileColumns - ChestWidthTiles || r.ChestY > RoomTileRows - ChestHeightTiles))
        reader.Fail("chest at tile (" + std::to_string(r.ChestX) + ", " + std::to_string(r.ChestY) +
                    ") does not fit in the room");
}

}  // namespace

RoomRecord ReadRoomRecord(BinaryReader& reader, const SpecialTileTables& tables) {
    RoomRecord record;
    ItemReader io(reader, tables);
    VisitItems(io, record);
    CheckRecord(reader, record);
    return record;
}

void WriteRoomRecord(BinaryWriter& writer, const RoomRecord& record) {
    ItemWriter io(writer);
    VisitItems(io, record);
}

}  // namespace qv
