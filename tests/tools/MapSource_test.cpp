// The level-generation source: what it compiles to, the defaults it leaves, and each broken rule naming the
// file and the entry.
#include <gtest/gtest.h>

#include "qvcontent/MapStep.h"

using namespace qv;
using namespace qv::tools;
using nlohmann::json;

// A folder's number is not its index in the records: "world2" fills record 2, but "world6" fills
// record 7. Whole records are compared, so a value that leaks into another tileset, or a default
// that changes when its key is absent, fails too.
TEST(MapSource, TilesetsByFolderNameAndTheRestDefault) {
    const MapCatalogRecords records = ParseMapSource(json::parse(R"({
        "Note": "ignored",
        "world2": { "TwoDoorsChance": 0.25, "ChanceToTunnel": 1, "RandomizeStack": false },
        "world6": { "FourDoorsInitChance": 0 }
    })"), "generation.json");
    MapCatalogRecords expected;
    expected[2].TwoDoorsChance = 0.25f;
    // The source gives a whole-number 1 here, so an integer must be accepted as a chance, at the
    // top of the range.
    expected[2].ChanceToTunnel = 1.0f;
    expected[2].RandomizeStack = false;
    expected[7].FourDoorsInitChance = 0.0f;
    for (size_t t = 0; t < expected.size(); ++t) EXPECT_EQ(records[t], expected[t]) << "tileset " << t;
}

// Each source breaks one rule. The two numbers lie just outside either end of 0 to 1, while "half"
// and 1 have the wrong JSON type.
TEST(MapSource, BrokenRulesNameTheFileAndTheEntry) {
    struct Case {
        const char* source;
        const char* named;
    } cases[] = {
        {R"({ "world7": {} })", "\"world7\" is not a tileset"},
        {R"({ "world1": { "TwoDoorChance": 0.5 } })", "world1/TwoDoorChance: not a level-generation parameter"},
        {R"({ "world1": { "ChanceToTunnel": 1.5 } })", "world1/ChanceToTunnel: a chance is a number from 0 to 1"},
        {R"({ "world1": { "ChanceToTunnel": -0.1 } })", "world1/ChanceToTunnel: a chance is a number from 0 to 1"},
        {R"({ "world1": { "ChanceToTunnel": "half" } })", "world1/ChanceToTunnel: expected a number"},
        {R"({ "world1": { "RandomizeStack": 1 } })", "world1/RandomizeStack: expected true or false"},
        {R"({ "world1": [] })", "world1: expected an object"},
        {R"([])", "expected an object with one entry per tileset"},
    };
    for (const Case& c : cases) {
        try {
            // The JSON is already parsed, so the path serves only as a label for the message to
            // carry. Reaching the next line means that nothing was thrown.
            ParseMapSource(json::parse(c.source), "content/map/generation.json");
            ADD_FAILURE() << c.source << ": accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("content/map/generation.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
    }
}
