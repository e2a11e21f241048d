/*
 * Converts the level generator's parameters between bytes and records. Reader and writer are two
 * small adapters passed to the same visitor, so the field order cannot drift apart between them.
 */
#include "world/MapCatalog.h"

#include "world/CatalogContainer.h"

namespace qv {

namespace {

struct RecordReader {
    BinaryReader& Reader;
    void Single(float& v) { v = Reader.ReadSingle(); }
    void Boolean(bool& v) { v = Reader.ReadBoolean(); }  // any non-zero byte is true
};

struct RecordWriter {
    BinaryWriter& Writer;
    void Single(float& v) { Writer.WriteSingle(v); }
    void Boolean(bool& v) { Writer.WriteBoolean(v); }
};

}  // namespace

MapCatalogRecords ReadMapCatalogRecords(BinaryReader& reader) {
    MapCatalogRecords records;
    for (size_t t = 0; t < records.size() && !reader.AtEnd(); ++t) {
        // A record cut short is dropped whole: its tileset, and every later one, keeps the defaults.
        if (reader.Remaining() < MapCatalogRecordSize) {
            // Skipping the rest leaves the reader at its end, so a truncated tail is not taken for
            // surplus bytes.
            reader.Skip(reader.Remaining());
            break;
        }
        RecordReader io{reader};
        VisitMapCatalogRecord(io, records[t]);
    }
    return records;
}

std::vector<uint8_t> WriteMapCatalogData(std::span<const MapCatalogRecord> records) {
    BinaryWriter writer;
    // Each record is copied because the visitor takes a mutable reference, which it needs for
    // reading; the caller's records stay const.
    for (MapCatalogRecord record : records) {
        RecordWriter io{writer};
        VisitMapCatalogRecord(io, record);
    }
    return writer.Take();
}

std::vector<uint8_t> WriteMapCatalog(const MapCatalogRecords& records) {
    return WriteCatalog(WriteMapCatalogData(records));
}

}  // namespace qv
