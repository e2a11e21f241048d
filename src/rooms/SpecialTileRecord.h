// The file form of special tiles, as it sits at the end of a room record: groups of one properties record and
// the tiles that share it. One layout serves the reader and the writer.
//
// Properties record, little-endian, 130 bytes, or 170 when it has a weapon (WeaponId >= 0): the fields of
// SpecialTileRecord in declaration order, bools as one byte, the ten weapon fields only with a weapon.
// Object record, 12 bytes: StartTile, ObjectX, ObjectY.
// Groups: while a bool is true, { properties record, int32 n, n x (int32 column, int32 row, object record) }.
//
// The reader keeps what the file holds and refuses, with a FormatError naming the file, only what no use could
// survive: an object of no width, an animation without a frame to wrap on, and a tile whose cell is not one of
// the room's. Every id, sound, size, count, frame and place in the object is checked where it is used.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "audio/SoundEvent.h"
#include "platform/BinaryIO.h"

namespace qv {

// The least stretch, in pixels, of a wall laser's beam over places where the player's body can be: two body widths.
// Over less, a player passes the beam in a step or two and it is no hazard; the content build refuses it.
inline constexpr float LaserLeastReach = 32;

// Defaults are those of a properties object before it reads its record: every number 0.
struct SpecialTileRecord {
    int32_t Id = 0;  // the type's id, also the id of the hit it deals
    int32_t FrameCount = 0;
    int32_t TouchFrameCount = 0;
    int32_t ObjectWidth = 0;  // in tiles
    int32_t ObjectHeight = 0;
    int32_t InitialFrame = 0;  // a tile offset: frame index x ObjectWidth
    float FrameTime = 0;       // seconds per frame; 0 = not animated
    float MinWaitTime = 0, MaxWaitTime = 0;
    bool ReactToTouch = false;
    float ReactFrameTime = 0;
    float BaseHP = 0;  // 0 = not destructible
    bool DestroyColliders = false;
    bool LoopOnTouch = false;
    bool OverrideTiles = false;
    int32_t DestroyParticle = 0;  // particle ids: negative = none
    int32_t TilesPerRow = 0;       // of the room's tileset texture
    int32_t DamageStart = 0, DamageEnd = 0;  // frame indices; DamageStart negative = not a trap
    bool FlippableTrap = false;
    float FlippableTime = 0;
    int32_t IdleParticle = 0;
    float IdleParticleTime = 0, IdleParticleRotation = 0;
    int32_t ChargeParticle = 0;
    float ChargeParticleTime = 0, ChargeParticleRotation = 0;
    int32_t TouchParticle = 0;
    float TouchParticleRotation = 0;
    SoundEvent ChargeSound = SoundEvent::None;
    SoundEvent AttackSound = SoundEvent::None;
    SoundEvent CooldownSound = SoundEvent::None;
    int32_t CooldownSoundFrame = 0;
    SoundEvent DestroySound = SoundEvent::None;
    SoundEvent MaintainSound = SoundEvent::None;
    bool RampSound = false;
    int32_t WeaponId = 0;  // emitter model; negative = no weapon, and none of the fields below in the file
    float WeaponRotation = 0;  // radians
    float WeaponChargeTime = 0, WeaponAttackTime = 0, WeaponStartAttackTime = 0, WeaponMaintainTime = 0;
    int32_t WeaponIdleFrames = 0, WeaponChargeFrames = 0, WeaponChargeBlinkingFrames = 0, WeaponFiringFrames = 0,
            WeaponCooldownFrames = 0;

    bool HasWeapon() const { return WeaponId >= 0; }
    // Frames in the object's strip: the base and touch frames, or a turret's five phases if longer.
    int32_t StripFrames() const;

    bool operator==(const SpecialTileRecord&) const = default;
};

// One tile of a placed object: its place in the room (tiles) and its object record.
struct SpecialTilePlacement {
    int32_t Column = 0, Row = 0;  // meant as 0-20 and 0-14; only the cell they make must be in the room
    int32_t StartTile = 0;        // tileset index of this tile's first frame
    int32_t ObjectX = 0, ObjectY = 0;  // this tile's place inside its object

    bool operator==(const SpecialTilePlacement&) const = default;
};

struct SpecialTileGroup {
    SpecialTileRecord Properties;
    std::vector<SpecialTilePlacement> Tiles;

    bool operator==(const SpecialTileGroup&) const = default;
};

// The sizes of the catalogs that a record's ids index.
struct SpecialTileTables {
    int32_t ParticleModels = 0;
    int32_t EmitterModels = 0;
};

constexpr int32_t SpecialTileColumns = 21;
constexpr int32_t SpecialTileRows = 15;
constexpr int32_t SpecialTileCount = SpecialTileColumns * SpecialTileRows;
constexpr size_t SpecialTileRecordSize = 130;
constexpr size_t SpecialTileWeaponRecordSize = 170;
// The widest tileset texture we accept, in 16-pixel tiles (4096 pixels).
constexpr int32_t MaxTilesetTilesPerRow = 256;

// The grid cell of a placement, row x 21 + column, without overflow: in the room when in 0 to 314.
inline int64_t SpecialTileCell(const SpecialTilePlacement& tile) {
    return int64_t(tile.Row) * SpecialTileColumns + tile.Column;
}

// Reads one properties record, refusing only what no use could survive (see the file's head). The catalog sizes
// are the content build's business (CheckSpecialTileRecord): the game looks each id up where it is used.
SpecialTileRecord ReadSpecialTileRecord(BinaryReader& reader, const SpecialTileTables& tables);
// The content build's check of a record: every count, size, frame strip, id and sound within its table. Throws
// FormatError naming `where`.
void CheckSpecialTileRecord(const SpecialTileRecord& record, const SpecialTileTables& tables, const std::string& where);
// The content build's check of one tile of an object: a start image that is not negative and a place inside the
// object.
void CheckSpecialTilePlacement(const SpecialTilePlacement& tile, const SpecialTileRecord& properties,
                               const std::string& where);
void WriteSpecialTileRecord(BinaryWriter& writer, const SpecialTileRecord& record);

// The object record of a tile of an object of the given size; the placement's column and row are left alone.
void ReadSpecialTileObject(BinaryReader& reader, const SpecialTileRecord& properties, SpecialTilePlacement& tile);
void WriteSpecialTileObject(BinaryWriter& writer, const SpecialTilePlacement& tile);

// The groups up to and including the closing false bool.
std::vector<SpecialTileGroup> ReadSpecialTileGroups(BinaryReader& reader, const SpecialTileTables& tables);
void WriteSpecialTileGroups(BinaryWriter& writer, std::span<const SpecialTileGroup> groups);

// "Content/SpecialTiles": the sample kinds that rooms use, gzip-compressed: int32 count, then per kind a
// string name and one group.
struct SpecialTileSample {
    std::string Name;
    SpecialTileGroup Group;

    bool operator==(const SpecialTileSample&) const = default;
};
constexpr const char* SpecialTileSamplesFile = "SpecialTiles";

std::vector<SpecialTileSample> ReadSpecialTileSamples(std::span<const uint8_t> gzipBytes, const std::string& sourceName,
                                                      const SpecialTileTables& tables);
std::vector<uint8_t> WriteSpecialTileSamples(std::span<const SpecialTileSample> samples);

}  // namespace qv
