// Content/MapCatalog from content/map/generation.json (the format is described in MapStep.h).
#include "qvcontent/MapStep.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>

#include "qvcontent/ContentStep.h"
#include "qvcontent/Json.h"

namespace qv::tools {

namespace {

using nlohmann::json;

// A name's position here is the index of its record in the catalog: "world2" stands at 2, so
// ParseMapSource stores its parameters in records[2]. Moving a name would hand its parameters to
// another tileset without an error.
constexpr std::array<const char*, TilesetCount> TilesetNames{"world1",   "hub",    "world2", "world3",
                                                              "tutorial", "world4", "world5", "world6"};

// Pairs a JSON key with the float member it fills, so one lookup in ParseTileset serves the nine
// chances with the same range check. RandomizeStack is a bool, does not fit this member type and
// is read apart.
constexpr std::array<std::pair<const char*, float MapCatalogRecord::*>, 9> Chances{{
    {"TwoDoorsChance", &MapCatalogRecord::TwoDoorsChance},
    {"ThreeDoorsChance", &MapCatalogRecord::ThreeDoorsChance},
    {"FourDoorsChance", &MapCatalogRecord::FourDoorsChance},
    {"TwoDoorsInitChance", &MapCatalogRecord::TwoDoorsInitChance},
    {"ThreeDoorsInitChance", &MapCatalogRecord::ThreeDoorsInitChance},
    {"FourDoorsInitChance", &MapCatalogRecord::FourDoorsInitChance},
    {"ChanceToAvoidNeighbors", &MapCatalogRecord::ChanceToAvoidNeighbors},
    {"ChanceToTunnel", &MapCatalogRecord::ChanceToTunnel},
    {"ChanceToRandomSpecial", &MapCatalogRecord::ChanceToRandomSpecial},
}};

// Starts from a default record and overwrites just the fields named in the source, which is how a
// partial object keeps the defaults for the rest. `where` already holds the file and tileset, and
// the field is appended to it for the error text.
MapCatalogRecord ParseTileset(const json& source, const std::string& where) {
    if (!source.is_object()) throw std::runtime_error(where + ": expected an object of parameters");
    MapCatalogRecord record;
    for (const auto& [name, value] : source.items()) {
        const std::string at = where + "/" + name;
        if (name == "RandomizeStack") {
            if (!value.is_boolean()) throw std::runtime_error(at + ": expected true or false");
            record.RandomizeStack = value.get<bool>();
            continue;
        }
        auto field = std::find_if(Chances.begin(), Chances.end(), [&name = name](const auto& c) { return name == c.first; });
        if (field == Chances.end()) throw std::runtime_error(at + ": not a level-generation parameter");
        if (!value.is_number()) throw std::runtime_error(at + ": expected a number from 0 to 1");
        const double chance = value.get<double>();
        // Both ends are allowed. The test is a negated "in range" so that a NaN, which fails both
        // comparisons, is refused too. It runs on the double, before the narrowing to float.
        if (!(chance >= 0.0 && chance <= 1.0)) throw std::runtime_error(at + ": a chance is a number from 0 to 1");
        record.*(field->second) = float(chance);
    }
    return record;
}

void Build(const ContentStepContext& ctx) {
    const auto path = ctx.Source / "map" / "generation.json";
    // A missing file is no error: the value-initialised records are still written out as a
    // catalog.
    const MapCatalogRecords records =
        std::filesystem::exists(path) ? ParseMapSource(LoadJson(path), path.string()) : MapCatalogRecords{};
    WriteOutput(ctx, MapCatalogFileName, WriteMapCatalog(records));
}

ContentStepRegistration registration("MapCatalog", &Build);

}  // namespace

MapCatalogRecords ParseMapSource(const json& source, const std::string& file) {
    if (!source.is_object()) throw std::runtime_error(file + ": expected an object with one entry per tileset");
    MapCatalogRecords records;
    for (const auto& [name, value] : source.items()) {
        if (name == "Note") continue;
        auto t = std::find(TilesetNames.begin(), TilesetNames.end(), name);
        if (t == TilesetNames.end())
            throw std::runtime_error(file + ": \"" + name + "\" is not a tileset (world1, hub, world2, world3, "
                                     "tutorial, world4, world5, world6)");
        // The distance from the start of the name table picks the slot; tilesets not mentioned
        // keep the record they were created with.
        records[size_t(t - TilesetNames.begin())] = ParseTileset(value, file + ": " + name);
    }
    return records;
}

}  // namespace qv::tools
