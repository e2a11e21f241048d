// The level generator's growth parameters, "Content/MapCatalog": one fixed record of 37 bytes per tileset,
// tilesets 0 to 7 in order, no count. The record is laid out once, in VisitMapCatalogRecord, for both the
// reader and the writer.
//
// The one catalog of the game that may be incomplete on purpose: empty data leaves every tileset at the
// defaults, and where the data ends, before or inside a record, that tileset and every later one keep the
// defaults (the bytes of a record cut short are dropped). An absent file is an error, and bytes after the eighth
// record are damage: a CatalogError naming the file, as for every catalog.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/BinaryIO.h"
#include "world/RoomCatalog.h"

namespace qv {

// One tileset's parameters. The door chances are widths of consecutive bands of one uniform draw.
struct MapCatalogRecord {
    static constexpr float DefaultDoorsChance = 1.0f / 3.0f;  // the float nearest to one third
    static constexpr float DefaultChance = 0.5f;

    float TwoDoorsChance = DefaultDoorsChance;        // a grown room opens 1 new door
    float ThreeDoorsChance = DefaultDoorsChance;      // ... 2 new doors
    float FourDoorsChance = DefaultDoorsChance;       // ... 3 new doors; above the three bands, none
    float TwoDoorsInitChance = DefaultDoorsChance;    // the spawn room opens 2 doors
    float ThreeDoorsInitChance = DefaultDoorsChance;  // ... 3 doors
    float FourDoorsInitChance = DefaultDoorsChance;   // ... 4 doors; above the three bands, 1
    float ChanceToAvoidNeighbors = DefaultChance;     // give up a door into a cell that touches another room
    float ChanceToTunnel = DefaultChance;             // a room with one entrance becomes a corridor piece
    float ChanceToRandomSpecial = DefaultChance;      // a special room goes to a random candidate
    bool RandomizeStack = true;                       // the growth takes a random stack entry, not the top

    bool operator==(const MapCatalogRecord&) const = default;
};

constexpr const char* MapCatalogFileName = "MapCatalog";
constexpr size_t MapCatalogRecordSize = 37;
using MapCatalogRecords = std::array<MapCatalogRecord, TilesetCount>;

// The one layout of a record. `io` has Single(float&) and Boolean(bool&).
template <class IO> void VisitMapCatalogRecord(IO& io, MapCatalogRecord& r) {
    io.Single(r.TwoDoorsChance);
    io.Single(r.ThreeDoorsChance);
    io.Single(r.FourDoorsChance);
    io.Single(r.TwoDoorsInitChance);
    io.Single(r.ThreeDoorsInitChance);
    io.Single(r.FourDoorsInitChance);
    io.Single(r.ChanceToAvoidNeighbors);
    io.Single(r.ChanceToTunnel);
    io.Single(r.ChanceToRandomSpecial);
    io.Boolean(r.RandomizeStack);
}

// The eight records from the reader's position, the defaults for those the data does not hold whole; reads to
// the end of the data or to the end of the eighth record.
MapCatalogRecords ReadMapCatalogRecords(BinaryReader& reader);
// The decompressed data of the given records, in order (fewer than eight make a partial catalog).
std::vector<uint8_t> WriteMapCatalogData(std::span<const MapCatalogRecord> records);
// The catalog's file (gzip container) for all eight records. The content build and the tests use it.
std::vector<uint8_t> WriteMapCatalog(const MapCatalogRecords& records);

}  // namespace qv
