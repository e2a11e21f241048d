#include "rooms/SpecialTileRecord.h"

#include <algorithm>

namespace qv {

namespace {

class RecordReader {
public:
    explicit RecordReader(BinaryReader& reader) : _r(reader) {}
    void Int32(int32_t& v) { v = _r.ReadInt32(); }
    void Single(float& v) { v = _r.ReadSingle(); }
    void Bool(bool& v) { v = _r.ReadBoolean(); }
    void Sound(SoundEvent& v) { v = SoundEvent(_r.ReadInt32()); }

private:
    BinaryReader& _r;
};

class RecordWriter {
public:
    explicit RecordWriter(BinaryWriter& writer) : _w(writer) {}
    void Int32(int32_t v) { _w.WriteInt32(v); }
    void Single(float v) { _w.WriteSingle(v); }
    void Bool(bool v) { _w.WriteBoolean(v); }
    void Sound(SoundEvent v) { _w.WriteInt32(int32_t(v)); }

private:
    BinaryWriter& _w;
};

// The properties record, once for both directions, in file order.
template <class IO, class Record>
void VisitRecord(IO& io, Record& r) {
    io.Int32(r.Id);
    io.Int32(r.FrameCount);
    io.Int32(r.TouchFrameCount);
    io.Int32(r.ObjectWidth);
    io.Int32(r.ObjectHeight);
    io.Int32(r.InitialFrame);
    io.Single(r.FrameTime);
    io.Single(r.MinWaitTime);
    io.Single(r.MaxWaitTime);
    io.Bool(r.ReactToTouch);
    io.Single(r.ReactFrameTime);
    io.Single(r.BaseHP);
    io.Bool(r.DestroyColliders);
    io.Bool(r.LoopOnTouch);
    io.Bool(r.OverrideTiles);
    io.Int32(r.DestroyParticle);
    io.Int32(r.TilesPerRow);
    io.Int32(r.DamageStart);
    io.Int32(r.DamageEnd);
    io.Bool(r.FlippableTrap);
    io.Single(r.FlippableTime);
    io.Int32(r.IdleParticle);
    io.Single(r.IdleParticleTime);
    io.Single(r.IdleParticleRotation);
    io.Int32(r.ChargeParticle);
    io.Single(r.ChargeParticleTime);
    io.Single(r.ChargeParticleRotation);
    io.Int32(r.TouchParticle);
    io.Single(r.TouchParticleRotation);
    io.Sound(r.ChargeSound);
    io.Sound(r.AttackSound);
    io.Sound(r.CooldownSound);
    io.Int32(r.CooldownSoundFrame);
    io.Sound(r.DestroySound);
    io.Sound(r.MaintainSound);
    io.Bool(r.RampSound);
    io.Int32(r.WeaponId);
    if (r.WeaponId < 0) return;
    io.Single(r.WeaponRotation);
    io.Single(r.WeaponChargeTime);
    io.Single(r.WeaponAttackTime);
    io.Single(r.WeaponStartAttackTime);
    io.Single(r.WeaponMaintainTime);
    io.Int32(r.WeaponIdleFrames);
    io.Int32(r.WeaponChargeFrames);
    io.Int32(r.WeaponChargeBlinkingFrames);
    io.Int32(r.WeaponFiringFrames);
    io.Int32(r.WeaponCooldownFrames);
}

void CheckRange(const BinaryReader& reader, const char* what, int64_t value, int64_t min, int64_t max) {
    if (value < min || value > max)
        reader.Fail(std::string("special tile ") + what + " " + std::to_string(value) + " outside " +
                    std::to_string(min) + " to " + std::to_string(max));
}

// What no use could survive: an object of no width (its frames are counted in widths, and a frame's index is its
// offset divided by the width) and an animation without a frame to wrap on. Every other value is kept as stored
// and checked where it is used: frame arithmetic runs in 64 bits and stops at the int32 limits, a frame outside the
// tileset's strip draws whatever tile it names (or none past the texture), and the room walks only its own cells of
// an object of any size.
void CheckRecord(const BinaryReader& reader, const SpecialTileRecord& r) {
    CheckRange(reader, "object width", r.ObjectWidth, 1, INT32_MAX);
    // The animation wraps modulo the frame count, so an animated object has at least its one base frame.
    if (r.FrameTime > 0) CheckRange(reader, "frame count", r.FrameCount, 1, INT32_MAX);
}

// Negative means none; otherwise an index of a catalog of `count` entries.
void CheckOptionalId(const BinaryReader& reader, const char* what, int32_t id, int32_t count) {
    if (id >= 0) CheckRange(reader, what, id, 0, int64_t(count) - 1);
}

void CheckSound(const BinaryReader& reader, const char* what, SoundEvent sound) {
    CheckRange(reader, what, int32_t(sound), 0, int32_t(SoundEvent::Count) - 1);
}

// A turret's frame only stays on its strip when every jump lands inside it and each loop can close: the
// charge-blinking loop needs a frame of its own and the cooldown, which ends the strip, at least one.
void CheckTurretFrames(const BinaryReader& reader, const SpecialTileRecord& r) {
    for (auto [what, frames] : {std::pair{"idle frames", r.WeaponIdleFrames}, {"charge frames", r.WeaponChargeFrames},
                                {"firing frames", r.WeaponFiringFrames}})
        CheckRange(reader, what, frames, 0, MaxTilesetTilesPerRow);
    CheckRange(reader, "charge blinking frames", r.WeaponChargeBlinkingFrames, 1, MaxTilesetTilesPerRow);
    CheckRange(reader, "cooldown frames", r.WeaponCooldownFrames, 1, MaxTilesetTilesPerRow);
}

void CheckWholeRecord(const BinaryReader& reader, const SpecialTileRecord& r, const SpecialTileTables& tables) {
    CheckRange(reader, "object width", r.ObjectWidth, 1, SpecialTileColumns);
    CheckRange(reader, "object height", r.ObjectHeight, 1, SpecialTileRows);
    CheckRange(reader, "tiles per row", r.TilesPerRow, 1, MaxTilesetTilesPerRow);
    // The animation wraps modulo the frame count, so an object has at least its one base frame.
    CheckRange(reader, "frame count", r.FrameCount, 1, MaxTilesetTilesPerRow);
    CheckRange(reader, "touch frame count", r.TouchFrameCount, 0, MaxTilesetTilesPerRow);
    if (r.HasWeapon()) {
        CheckRange(reader, "weapon", r.WeaponId, 0, int64_t(tables.EmitterModels) - 1);
        CheckTurretFrames(reader, r);
    }
    // Every frame lies beside the others on one row of the tileset texture.
    int64_t stripTiles = int64_t(r.StripFrames()) * r.ObjectWidth;
    CheckRange(reader, "frame strip (tiles)", stripTiles, 1, r.TilesPerRow);
    CheckRange(reader, "initial frame", r.InitialFrame, 0, stripTiles - 1);
    CheckOptionalId(reader, "destroy particle", r.DestroyParticle, tables.ParticleModels);
    CheckOptionalId(reader, "idle particle", r.IdleParticle, tables.ParticleModels);
    CheckOptionalId(reader, "charge particle", r.ChargeParticle, tables.ParticleModels);
    CheckOptionalId(reader, "touch particle", r.TouchParticle, tables.ParticleModels);
    CheckSound(reader, "charge sound", r.ChargeSound);
    CheckSound(reader, "attack sound", r.AttackSound);
    CheckSound(reader, "cooldown sound", r.CooldownSound);
    CheckSound(reader, "destroy sound", r.DestroySound);
    CheckSound(reader, "maintain sound", r.MaintainSound);
}

SpecialTileGroup ReadGroup(BinaryReader& reader, const SpecialTileTables& tables) {
    SpecialTileGroup group;
    group.Properties = ReadSpecialTileRecord(reader, tables);
    // Each entry is two int32 and a 12-byte object record.
    group.Tiles.resize(reader.CheckCount(reader.ReadInt32(), 20));
    for (SpecialTilePlacement& tile : group.Tiles) {
        tile.Column = reader.ReadInt32();
        tile.Row = reader.ReadInt32();
        // Only the cell index counts: column 22 of row 0 is column 1 of row 1.
        CheckRange(reader, "cell", SpecialTileCell(tile), 0, SpecialTileCount - 1);
        ReadSpecialTileObject(reader, group.Properties, tile);
    }
    return group;
}

void WriteGroup(BinaryWriter& writer, const SpecialTileGroup& group) {
    WriteSpecialTileRecord(writer, group.Properties);
    writer.WriteInt32(int32_t(group.Tiles.size()));
    for (const SpecialTilePlacement& tile : group.Tiles) {
        writer.WriteInt32(tile.Column);
        writer.WriteInt32(tile.Row);
        WriteSpecialTileObject(writer, tile);
    }
}

}  // namespace

int32_t SpecialTileRecord::StripFrames() const {
    int64_t frames = int64_t(FrameCount) + TouchFrameCount;
    if (HasWeapon())
        frames = std::max<int64_t>(frames, int64_t(WeaponIdleFrames) + WeaponChargeFrames + WeaponChargeBlinkingFrames +
                                               WeaponFiringFrames + WeaponCooldownFrames);
    return int32_t(std::clamp<int64_t>(frames, 0, INT32_MAX));
}

SpecialTileRecord ReadSpecialTileRecord(BinaryReader& reader, const SpecialTileTables&) {
    SpecialTileRecord record;
    RecordReader io(reader);
    VisitRecord(io, record);
    CheckRecord(reader, record);
    return record;
}

// The checks name their source through a reader, as those of the file do; this one reads nothing.
void CheckSpecialTileRecord(const SpecialTileRecord& record, const SpecialTileTables& tables, const std::string& where) {
    const BinaryReader reader(std::span<const uint8_t>(), where);
    CheckWholeRecord(reader, record, tables);
}

void CheckSpecialTilePlacement(const SpecialTilePlacement& tile, const SpecialTileRecord& properties,
                               const std::string& where) {
    const BinaryReader reader(std::span<const uint8_t>(), where);
    CheckRange(reader, "start tile", tile.StartTile, 0, INT32_MAX / 2);
    CheckRange(reader, "object x", tile.ObjectX, 0, properties.ObjectWidth - 1);
    CheckRange(reader, "object y", tile.ObjectY, 0, properties.ObjectHeight - 1);
}

void WriteSpecialTileRecord(BinaryWriter& writer, const SpecialTileRecord& record) {
    RecordWriter io(writer);
    VisitRecord(io, record);
}

void ReadSpecialTileObject(BinaryReader& reader, const SpecialTileRecord&, SpecialTilePlacement& tile) {
    tile.StartTile = reader.ReadInt32();
    tile.ObjectX = reader.ReadInt32();
    tile.ObjectY = reader.ReadInt32();
    // Any place in the object and any start image: the room walks only its own cells of the object, and an image
    // is checked where it is drawn.
}

void WriteSpecialTileObject(BinaryWriter& writer, const SpecialTilePlacement& tile) {
    writer.WriteInt32(tile.StartTile);
    writer.WriteInt32(tile.ObjectX);
    writer.WriteInt32(tile.ObjectY);
}

std::vector<SpecialTileGroup> ReadSpecialTileGroups(BinaryReader& reader, const SpecialTileTables& tables) {
    std::vector<SpecialTileGroup> groups;
    // Each group is read whole before the next marker, so the data's own length bounds how many there are.
    while (reader.ReadBoolean()) groups.push_back(ReadGroup(reader, tables));
    return groups;
}

void WriteSpecialTileGroups(BinaryWriter& writer, std::span<const SpecialTileGroup> groups) {
    for (const SpecialTileGroup& group : groups) {
        writer.WriteBoolean(true);
        WriteGroup(writer, group);
    }
    writer.WriteBoolean(false);
}

std::vector<SpecialTileSample> ReadSpecialTileSamples(std::span<const uint8_t> gzipBytes, const std::string& sourceName,
                                                      const SpecialTileTables& tables) {
    std::vector<uint8_t> bytes = GzipDecompress(gzipBytes, sourceName);
    BinaryReader reader(bytes, sourceName);
    std::vector<SpecialTileSample> samples(reader.CheckCount(reader.ReadInt32(), SpecialTileRecordSize + 5));
    for (SpecialTileSample& sample : samples) {
        sample.Name = reader.ReadString();
        sample.Group = ReadGroup(reader, tables);
    }
    if (!reader.AtEnd()) reader.Fail("bytes after the last special tile");
    return samples;
}

std::vector<uint8_t> WriteSpecialTileSamples(std::span<const SpecialTileSample> samples) {
    BinaryWriter writer;
    writer.WriteInt32(int32_t(samples.size()));
    for (const SpecialTileSample& sample : samples) {
        writer.WriteString(sample.Name);
        WriteGroup(writer, sample.Group);
    }
    return GzipCompress(writer.Bytes());
}

}  // namespace qv
