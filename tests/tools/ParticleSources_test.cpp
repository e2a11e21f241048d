// The particle sources: every id once, by name, with its fields checked; the frames laid out on the art
// texture without overlapping; the drawn effects actually drawn, and told apart from each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "projectiles/ParticleType.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/ParticleStep.h"

namespace qv::tools {
namespace {

using nlohmann::json;

// Every id with a one-frame 8 x 8 model, then `extra` fields merged into the entry named `name`.
json AllIds(const std::string& name = "", const json& extra = json::object()) {
    json list = json::array();
    for (std::string_view id : ParticleTypeNames) {
        json entry = {{"Id", std::string(id)}, {"Size", {8, 8}}};
        // update overwrites keys that are already there, so `extra` can also spoil a default:
        // {"Size", nullptr} replaces the 8 x 8.
        if (id == name) entry.update(extra);
        list.push_back(entry);
    }
    return {{"Particles", list}};
}

// The parser takes pairs of file name and text, not parsed JSON, so the object is written out
// again first.
std::vector<ParticleSource> Parse(const json& source) { return ParseParticleSources({{"p.json", source.dump(2)}}); }

TEST(ParticleSources, EntriesBecomeModelsInIdOrderWithNamedDestroyParticles) {
    const auto sources = Parse(AllIds("GreenToxicDrop", {{"DestroyParticle", "DeadGreenToxicDrop"},
                                                         {"Frames", 3}, {"Variants", 2}, {"AutoTTL", true},
                                                         {"RotationType", "Random"}, {"Speed", {0, 90}},
                                                         {"DestroySound", ""}, {"Look", "drop"},
                                                         {"Color", {1, 2, 3}}}));
    ASSERT_EQ(sources.size(), size_t(ParticleTypeCount));
    // The result is indexed by the enum's value, whatever the entry holds, so the name is checked
    // next to prove that the order matches.
    const ParticleSource& drop = sources[size_t(ParticleType::GreenToxicDrop)];
    EXPECT_EQ(drop.Name, "GreenToxicDrop");
    EXPECT_EQ(drop.Model.DestroyParticle, int32_t(ParticleType::DeadGreenToxicDrop));
    // Frames is indexed by variant first, then by frame: 2 variants of 3 frames each.
    ASSERT_EQ(drop.Model.Frames.size(), 2u);
    EXPECT_EQ(drop.Model.Frames[1].size(), 3u);
    EXPECT_EQ(drop.Model.RotationType, RotationType::Random);
    // No centre is given in the entry, so it comes from the size: 8 x 8 halves to (4, 4).
    EXPECT_EQ(drop.Model.RotationCenter, Vector2(4, 4)) << "the frame's centre by default";
    EXPECT_EQ(drop.Model.TextureId, ParticleArtTexture);
    // An entry that names no destroy particle gets -1, which is no index into the particle list.
    EXPECT_EQ(sources[0].Model.DestroyParticle, -1);
}

TEST(ParticleSources, MistakesFailTheBuildNamingTheFileAndTheParticle) {
    json twice = AllIds();
    twice["Particles"].push_back({{"Id", "Dash"}, {"Size", {8, 8}}});
    json missing = AllIds();
    // The size_t selects erasing by array position. Position 5 must be Jump, as the expected
    // message names it, so reordering the ids means changing that message.
    missing["Particles"].erase(size_t(5));
    struct Case {
        const char* name;
        json source;
        const char* expected;
    };
    // The "loop frame" case fails because an entry here has one frame, so 0 is the only frame to
    // loop to. The "no size" case sets Size to null, which must be refused just as a bad value is.
    const std::vector<Case> cases = {
        {"twice", twice, "Dash: described twice"},
        {"missing", missing, "no description of Jump"},
        {"unknown id", [] { json j = AllIds(); j["Particles"].push_back({{"Id", "Dashh"}, {"Size", {8, 8}}}); return j; }(),
         "Dashh: not a particle id"},
        {"unknown field", AllIds("Landing", {{"Sise", 1}}), "Landing: unknown field \"Sise\""},
        {"no size", AllIds("Landing", {{"Size", nullptr}}), "Landing.Size"},
        {"bad destroy", AllIds("Landing", {{"DestroyParticle", "Nothing"}}), "\"Nothing\" is not a particle"},
        {"bad sound", AllIds("Landing", {{"DestroySound", "event:/Nope"}}), "unknown sound event"},
        {"loop frame", AllIds("Landing", {{"LoopFrame", 1}}), "LoopFrame"},
        {"look", AllIds("Landing", {{"Look", "sparkle"}}), "Landing.Look"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.source);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(ParticleSources, TheGamesSourcesLayOutEveryFrameOnTheArtTextureWithoutOverlap) {
    const auto sources = LoadParticleSources(QV_SOURCE_DIR "/content");
    ASSERT_EQ(sources.size(), size_t(ParticleTypeCount));
    std::vector<Rectangle> all;
    size_t drawn = 0;
    for (const ParticleSource& s : sources) {
        // Counts the sources that have a look, as the bool adds 0 or 1. The floor checked below
        // keeps the test from passing when the looks are lost.
        drawn += !s.Look.empty();
        for (const auto& variant : s.Model.Frames)
            for (const Rectangle& r : variant) {
                // Frames must start at or below ParticleArtTop and end within the texture's width.
                EXPECT_GE(r.Y, ParticleArtTop) << s.Name;
                EXPECT_LE(r.Right(), ParticleArtWidth) << s.Name;
                all.push_back(r);
            }
    }
    EXPECT_GE(drawn, 40u);
    // Every pair of frames is compared once, across variants and particles alike. ASSERT stops at
    // the first overlap, since one misplaced frame could report many.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            ASSERT_FALSE(all[i].Intersects(all[j])) << "frames " << i << " and " << j << " overlap";
}

// Each drawn frame has paint in it, and two effects of different looks do not look alike.
TEST(ParticleSources, DrawnEffectsArePaintedAndDifferByLook) {
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    const auto sources = LoadParticleSources(QV_SOURCE_DIR "/content");
    // The art has to be added before the sheet is looked up and painted. An iterator taken earlier
    // would also dangle if this call made the vector grow.
    AddParticleArt(sheets, sources);
    auto sheet = std::find_if(sheets.begin(), sheets.end(),
                              [](const AtlasSheet& s) { return s.Assets == std::vector<std::string>{"common_6"}; });
    ASSERT_NE(sheet, sheets.end());
    const Image image = PaintAtlasSheet(*sheet);
    // Reads a frame row by row. Vectors of different lengths are never equal, so comparing two
    // frames says something about the drawing only when their sizes match.
    auto pixels = [&](const Rectangle& r) {
        std::vector<uint32_t> out;
        for (int y = r.Y; y < r.Bottom(); ++y)
            for (int x = r.X; x < r.Right(); ++x) out.push_back(image.At(x, y).PackedRGBA());
        return out;
    };
    std::set<std::vector<uint32_t>> seen;
    for (const ParticleSource& s : sources) {
        if (s.Look.empty()) continue;
        const Rectangle first = s.Model.Frames[0][0];
        const std::vector<uint32_t> p = pixels(first);
        // The top byte of the packed colour is read as alpha, so a single pixel that is not fully
        // clear is enough.
        EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](uint32_t c) { return (c >> 24) != 0; })) << s.Name;
        seen.insert(p);
    }
    // A name's position in ParticleTypeNames is also its index in sources, because sources come in
    // id order. The name must be in that list, and its first variant needs at least two frames, as
    // the second one is read.
    const auto byName = [&](std::string_view name) {
        return pixels(sources[size_t(std::find(ParticleTypeNames.begin(), ParticleTypeNames.end(), name) -
                                     ParticleTypeNames.begin())].Model.Frames[0][1]);
    };
    // Frames of one size, so that only the drawing can differ.
    EXPECT_NE(byName("WallSlidingTick"), byName("Spark")) << "dust and a spark";
    EXPECT_NE(byName("Spark"), byName("Blood")) << "a spark and blood";
    EXPECT_NE(byName("RobbleExplosion"), byName("ExplosionCenter")) << "a seal's break and an explosion";
    EXPECT_NE(byName("ExplosionCenter"), byName("NovaRing")) << "an explosion and a ring";
}

// Each refusal names the file and the line of the value it refuses, or of its entry when the value is absent.
TEST(ParticleSources, EachRefusalNamesTheLineOfItsValue) {
    // One entry a line from line 2; the named entry's `extra` fields (if any) on the line after its own.
    auto text = [](const std::string& name, const std::string& extra) {
        std::string t = "{ \"Particles\": [\n";
        for (std::string_view id : ParticleTypeNames) {
            // The comma and line break go before each entry but the first, which keeps every
            // entry's opening on a line of its own.
            t += std::string(id == ParticleTypeNames[0] ? "" : ",\n") + "{ \"Id\": \"" + std::string(id) +
                 "\", \"Size\": [8, 8]";
            // The extra line pushes later entries down by one, but leaves the named entry's own
            // line where it was.
            if (id == name && !extra.empty()) t += ",\n  " + extra;
            t += " }";
        }
        return t + " ] }";
    };
    const auto landing = std::find(ParticleTypeNames.begin(), ParticleTypeNames.end(), "Landing");
    ASSERT_NE(landing, ParticleTypeNames.end());
    const int entry = 2 + int(landing - ParticleTypeNames.begin());
    struct Case {
        std::string extra;
        // A field that is wrong by itself is expected at entry + 1, where it is written. A rule
        // that weighs fields against each other, LoopFrame against the frame count or MaxDelay
        // against MinDelay, is expected at the entry's line.
        int line;
        const char* named;
    } cases[] = {
        {"\"Sise\": 1", entry + 1, "unknown field \"Sise\""},
        {"\"Frames\": 1.5", entry + 1, "Landing.Frames"},
        {"\"Look\": \"sparkle\"", entry + 1, "Landing.Look"},
        {"\"DestroySound\": \"event:/Nope\"", entry + 1, "unknown sound event"},
        {"\"Color\": [300, 0, 0]", entry + 1, "0 to 255"},
        {"\"LoopFrame\": 1", entry, "LoopFrame is one of its frames"},
        {"\"MinDelay\": 2, \"MaxDelay\": 1", entry, "MaxDelay is below MinDelay"},
    };
    for (const Case& c : cases) {
        try {
            ParseParticleSources({{"p.json", text("Landing", c.extra)}});
            ADD_FAILURE() << c.extra << ": accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what(), at = "p.json:" + std::to_string(c.line) + ": ";
            EXPECT_EQ(what.rfind(at, 0), 0u) << what << "\n  expected it to start " << at;
            EXPECT_NE(what.find(c.named), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace qv::tools
