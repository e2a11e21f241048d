// Content/SpecialTiles: the special-tile kinds that rooms use, from content/specialtiles/<kind>.json.
//   { "Properties": { "FrameCount": 4, "ChargeSound": "event:/Hub/Bell5", ... },
//     "Objects": [ { "Column": 3, "Row": 5, "StartTile": 96 } ] }
// Properties take the record's field names. Absent ids mean none (-1): the particles, the weapon and the
// damage frames; other absent fields are 0 or false; sounds are event paths, "" for none. Each object is
// placed with its top-left tile at (Column, Row) and gets one tile per cell of its size, the tile at (x, y)
// of the object starting at StartTile + x + y x TilesPerRow. The kind's name is the file's name.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/Json.h"
#include "qvcontent/SourceLines.h"
#include "rooms/SpecialTileRecord.h"

namespace qv::tools {

namespace {

using Field = std::variant<int32_t SpecialTileRecord::*, float SpecialTileRecord::*, bool SpecialTileRecord::*,
                           SoundEvent SpecialTileRecord::*>;

const std::map<std::string, Field>& Fields() {
    using R = SpecialTileRecord;
    static const std::map<std::string, Field> fields = {
        {"Id", &R::Id}, {"FrameCount", &R::FrameCount}, {"TouchFrameCount", &R::TouchFrameCount},
        {"ObjectWidth", &R::ObjectWidth}, {"ObjectHeight", &R::ObjectHeight}, {"InitialFrame", &R::InitialFrame},
        {"FrameTime", &R::FrameTime}, {"MinWaitTime", &R::MinWaitTime}, {"MaxWaitTime", &R::MaxWaitTime},
        {"ReactToTouch", &R::ReactToTouch}, {"ReactFrameTime", &R::ReactFrameTime}, {"BaseHP", &R::BaseHP},
        {"DestroyColliders", &R::DestroyColliders}, {"LoopOnTouch", &R::LoopOnTouch},
        {"OverrideTiles", &R::OverrideTiles}, {"DestroyParticle", &R::DestroyParticle},
        {"TilesPerRow", &R::TilesPerRow}, {"DamageStart", &R::DamageStart}, {"DamageEnd", &R::DamageEnd},
        {"FlippableTrap", &R::FlippableTrap}, {"FlippableTime", &R::FlippableTime},
        {"IdleParticle", &R::IdleParticle}, {"IdleParticleTime", &R::IdleParticleTime},
        {"IdleParticleRotation", &R::IdleParticleRotation}, {"ChargeParticle", &R::ChargeParticle},
        {"ChargeParticleTime", &R::ChargeParticleTime}, {"ChargeParticleRotation", &R::ChargeParticleRotation},
        {"TouchParticle", &R::TouchParticle}, {"TouchParticleRotation", &R::TouchParticleRotation},
        {"ChargeSound", &R::ChargeSound}, {"AttackSound", &R::AttackSound}, {"CooldownSound", &R::CooldownSound},
        {"CooldownSoundFrame", &R::CooldownSoundFrame}, {"DestroySound", &R::DestroySound},
        {"MaintainSound", &R::MaintainSound}, {"RampSound", &R::RampSound}, {"WeaponId", &R::WeaponId},
        {"WeaponRotation", &R::WeaponRotation}, {"WeaponChargeTime", &R::WeaponChargeTime},
        {"WeaponAttackTime", &R::WeaponAttackTime}, {"WeaponStartAttackTime", &R::WeaponStartAttackTime},
        {"WeaponMaintainTime", &R::WeaponMaintainTime}, {"WeaponIdleFrames", &R::WeaponIdleFrames},
        {"WeaponChargeFrames", &R::WeaponChargeFrames}, {"WeaponChargeBlinkingFrames", &R::WeaponChargeBlinkingFrames},
        {"WeaponFiringFrames", &R::WeaponFiringFrames}, {"WeaponCooldownFrames", &R::WeaponCooldownFrames},
    };
    return fields;
}

SoundEvent SoundByPath(const std::string& path, const std::string& where) {
    if (path.empty()) return SoundEvent::None;
    for (size_t i = 1; i < SoundEventPaths.size(); ++i)
        if (SoundEventPaths[i] == path) return SoundEvent(i);
    throw std::runtime_error(where + ": unknown sound event \"" + path + "\"");
}

// "file:line" of the value at `pointer`.
std::string PlaceOf(const std::string& file, const SourceLines& lines, const std::string& pointer) {
    return file + ":" + std::to_string(lines.LineOf(pointer));
}

SpecialTileRecord ReadProperties(const nlohmann::json& source, const std::string& file, const SourceLines& lines) {
    SpecialTileRecord record;
    record.DestroyParticle = record.IdleParticle = record.ChargeParticle = record.TouchParticle = -1;
    record.DamageStart = record.DamageEnd = record.WeaponId = -1;
    if (!source.is_object())
        throw std::runtime_error(PlaceOf(file, lines, "/Properties") + ": \"Properties\" is not an object");
    for (const auto& [key, value] : source.items()) {
        auto field = Fields().find(key);
        const std::string place = PlaceOf(file, lines, "/Properties/" + key);
        std::string where = place + ": Properties." + key;
        if (field == Fields().end()) throw std::runtime_error(place + ": unknown property \"" + key + "\"");
        std::visit([&, &value = value](auto member) {
            using T = std::remove_reference_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, SoundEvent>) {
                if (!value.is_string()) throw std::runtime_error(where + " is not an event path");
                record.*member = SoundByPath(value.get<std::string>(), where);
            } else if constexpr (std::is_same_v<T, bool>) {
                if (!value.is_boolean()) throw std::runtime_error(where + " is not true or false");
                record.*member = value.get<bool>();
            } else if constexpr (std::is_same_v<T, int32_t>) {
                if (!value.is_number_integer()) throw std::runtime_error(where + " is not a whole number");
                record.*member = value.get<int32_t>();
            } else {
                if (!value.is_number()) throw std::runtime_error(where + " is not a number");
                record.*member = value.get<float>();
            }
        }, field->second);
    }
    return record;
}

int32_t IntegerOf(const nlohmann::json& object, const char* key, const std::string& where) {
    if (!object.contains(key) || !object[key].is_number_integer())
        throw std::runtime_error(where + " needs a whole number \"" + key + "\"");
    return object[key].get<int32_t>();
}

// Every sample passes the content build's own check and reads back whole through the game's reader, with its
// file named in the error. The particle and emitter catalogs are not compiled yet, so their ids are only checked
// for sign.
constexpr SpecialTileTables UncheckedCatalogs{INT32_MAX, INT32_MAX};

void CheckReadsBack(const SpecialTileRecord& record, const std::string& file) {
    CheckSpecialTileRecord(record, UncheckedCatalogs, file);
    BinaryWriter writer;
    WriteSpecialTileRecord(writer, record);
    BinaryReader reader(writer.Bytes(), file);
    ReadSpecialTileRecord(reader, UncheckedCatalogs);
}

void CheckReadsBack(const SpecialTileGroup& group, const std::string& file) {
    CheckSpecialTileRecord(group.Properties, UncheckedCatalogs, file);
    for (const SpecialTilePlacement& tile : group.Tiles) CheckSpecialTilePlacement(tile, group.Properties, file);
    BinaryWriter writer;
    WriteSpecialTileGroups(writer, std::span(&group, 1));
    BinaryReader reader(writer.Bytes(), file);
    ReadSpecialTileGroups(reader, UncheckedCatalogs);
}

// The game places a tile by its cell index alone, so a tile past the end of its row would show at the start of
// the next one: an object split across the room's edge is an authoring mistake, refused here.
void CheckInsideTheRoom(int64_t column, int64_t row, const SpecialTileRecord& p, const std::string& where) {
    const int64_t right = column + p.ObjectWidth - 1, bottom = row + p.ObjectHeight - 1;
    if (column < 0 || row < 0 || right >= SpecialTileColumns || bottom >= SpecialTileRows)
        throw std::runtime_error(where + ": its cells from column " + std::to_string(column) + ", row " +
                                 std::to_string(row) + " to column " + std::to_string(right) + ", row " +
                                 std::to_string(bottom) + " leave the room (columns 0 to " +
                                 std::to_string(SpecialTileColumns - 1) + ", rows 0 to " +
                                 std::to_string(SpecialTileRows - 1) + ")");
}

SpecialTileGroup ReadGroup(const nlohmann::json& source, const std::string& file, const SourceLines& lines) {
    for (const auto& [key, value] : source.items())
        if (key != "Properties" && key != "Objects")
            throw std::runtime_error(PlaceOf(file, lines, "/" + key) + ": unknown key \"" + key + "\"");
    SpecialTileGroup group;
    group.Properties = ReadProperties(source.value("Properties", nlohmann::json::object()), file, lines);
    const SpecialTileRecord& p = group.Properties;
    CheckReadsBack(p, PlaceOf(file, lines, "/Properties"));  // before its size is used to lay out the tiles
    if (!source.contains("Objects") || !source["Objects"].is_array())
        throw std::runtime_error(PlaceOf(file, lines, "/Objects") + ": \"Objects\" is not a list");
    for (size_t i = 0; i < source["Objects"].size(); ++i) {
        const auto& object = source["Objects"][i];
        std::string where = PlaceOf(file, lines, "/Objects/" + std::to_string(i)) + ": object " + std::to_string(i);
        int32_t column = IntegerOf(object, "Column", where), row = IntegerOf(object, "Row", where),
                start = IntegerOf(object, "StartTile", where);
        CheckInsideTheRoom(column, row, p, where);
        for (int32_t y = 0; y < p.ObjectHeight; ++y)
            for (int32_t x = 0; x < p.ObjectWidth; ++x)
                group.Tiles.push_back({column + x, row + y, start + x + y * p.TilesPerRow, x, y});
    }
    return group;
}

void Build(const ContentStepContext& ctx) {
    std::vector<SpecialTileSample> samples;
    for (const auto& path : ListSourceFiles(ctx.Source / "specialtiles", ".json")) {
        std::string file = path.string();
        const std::vector<uint8_t> bytes = ReadAllBytes(path);
        const SourceLines lines(std::string(bytes.begin(), bytes.end()));
        SpecialTileSample sample{path.stem().string(), ReadGroup(LoadJson(path), file, lines)};
        CheckReadsBack(sample.Group, PlaceOf(file, lines, "/Objects"));
        samples.push_back(std::move(sample));
    }
    if (samples.empty()) return;  // a content folder without special tiles
    WriteOutput(ctx, SpecialTileSamplesFile, WriteSpecialTileSamples(samples));
}

ContentStepRegistration registration("SpecialTiles", &Build);

}  // namespace

}  // namespace qv::tools
