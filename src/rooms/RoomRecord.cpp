#include "rooms/RoomRecord.h"

#include <cmath>
#include <string>

#include "rooms/Door.h"

namespace qv {

namespace {

// Reads each item as stored; the few values no use could survive are refused at once.
class ItemReader {
public:
    ItemReader(BinaryReader& reader, const SpecialTileTables& tables) : _r(reader), _tables(tables) {}

    void Int32(int32_t& v) { v = _r.ReadInt32(); }
    void Bool(bool& v) { v = _r.ReadBoolean(); }
    // Any negative tile is an empty cell: drawing skips them.
    void Tiles(RoomTileLayer& tiles) {
        for (int16_t& tile : tiles) tile = _r.ReadInt16();
    }
    // A byte that is no member still blocks: collision only asks whether a cell is empty or equals a member.
    void Collisions(ColliderGrid& cells) {
        for (ColliderType& cell : cells) cell = ColliderType(_r.ReadSByte());
    }
    void Door(Point& position, DoorType side) {
        position.X = _r.ReadInt32();
        position.Y = _r.ReadInt32();
        if (auto error = Door::PlacementError(side, position)) _r.Fail(*error);
    }
    void Spawns(std::vector<SpawnSequence>& list) {
        list.resize(_r.CheckCount(_r.ReadInt32(), SpawnRecordSize));
        for (SpawnSequence& spawn : list) {
            // A size with no group or an id past it builds no enemy; a time that is no number never comes.
            spawn.Size = EnemySize(_r.ReadInt32());
            spawn.Id = _r.ReadInt32();
            // The enemy built here starts at this point, and its position reaches whole-pixel conversions all
            // over its movement, drawing and aim: a point that is no number would reach every one of them.
            spawn.Position.X = Finite(_r.ReadSingle(), "spawn position");
            spawn.Position.Y = Finite(_r.ReadSingle(), "spawn position");
            spawn.Wave = _r.ReadInt32();
            spawn.TimeBeforeSpawn = _r.ReadSingle();
        }
    }
    // The kind is a byte stored in an int32: only its low 8 bits count. A byte past Sink is a kind the
    // generator never asks for, so that template is never played.
    void Type(RoomType& type) { type = RoomType(uint8_t(uint32_t(_r.ReadInt32()) & 0xFF)); }
    // A shop of no known kind stocks nothing.
    void Shop(ShopType& shop) { shop = ShopType(_r.ReadInt32()); }
    void SpecialTiles(std::vector<SpecialTileGroup>& groups) { groups = ReadSpecialTileGroups(_r, _tables); }

    BinaryReader& Reader() { return _r; }

private:
    float Finite(float v, const char* what) {
        if (!std::isfinite(v)) _r.Fail(NotFinite(what));
        return v;
    }
    // Appended rather than concatenated: GCC 12 takes the inlined concatenation for an overflow (-Warray-bounds).
    static std::string NotFinite(const char* what) {
        std::string text = what;
        text.append(" is not a finite number");
        return text;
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

// The timed wave resumes its scan after the last spawn it released: an entry due before the one listed ahead of
// it would never be released, stay alive unseen and keep the room from ever being cleared.
void CheckTimedOrder(BinaryReader& reader, const RoomRecord& r) {
    for (size_t i = 1; i < r.Timed.size(); ++i)
        if (r.Timed[i].TimeBeforeSpawn < r.Timed[i - 1].TimeBeforeSpawn)
            reader.Fail("timed spawn " + std::to_string(i) + " comes before the one listed ahead of it");
}

}  // namespace

RoomRecord ReadRoomRecord(BinaryReader& reader, const SpecialTileTables& tables) {
    RoomRecord record;
    ItemReader io(reader, tables);
    VisitItems(io, record);
    CheckTimedOrder(reader, record);
    return record;
}

void WriteRoomRecord(BinaryWriter& writer, const RoomRecord& record) {
    ItemWriter io(writer);
    VisitItems(io, record);
}

}  // namespace qv
