// The content compiler's steps. Each content family (a catalog, a string table, a sheet of placeholder
// art, ...) is one step that reads its sources under content/ and writes its files under the output
// folder (build/Content). Steps run one after another, sorted by name, and must write the same bytes
// for the same sources: no clocks, no random seeds, no unordered containers in the output, and folder
// listings sorted (ListSourceFiles does it).
//
// Adding a family later:
//   1. Put its sources under content/<Family>/ (the build reruns the compiler when any file there changes).
//   2. Add tools/qvcontent/<Family>Step.cpp (CMake picks it up by itself) with its build function and a
//      registration object at namespace scope:
//          static void Build(const qv::tools::ContentStepContext& ctx) {
//              auto rooms = qv::tools::LoadJson(ctx.Source / "Rooms" / "rooms.json");
//              qv::BinaryWriter w;  ...
//              qv::tools::WriteOutput(ctx, "RoomCatalog", qv::GzipCompress(w.Bytes()));
//          }
//          static qv::tools::ContentStepRegistration registration("Rooms", &Build);
//      The game's reader for the format sits next to its writer in src/, and tests build fixtures with it.
//   3. Throw on any problem with a message naming the source file; the compiler stops and the build fails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qv::tools {

struct ContentStepContext {
    std::filesystem::path Source;  // content/
    std::filesystem::path Output;  // build/Content
};

using ContentStepFunction = void (*)(const ContentStepContext&);

struct ContentStep {
    std::string Name;
    ContentStepFunction Build;
};

// A static object of this type in a step's file puts the step in the registry before main runs.
struct ContentStepRegistration {
    ContentStepRegistration(const char* name, ContentStepFunction build);
};

std::vector<ContentStep> RegisteredContentSteps();  // sorted by name
// Runs every registered step in name order; throws std::runtime_error naming the step that failed, or
// naming a step registered twice.
void RunContentSteps(const ContentStepContext& context);

// Files with this extension (".json"; empty for all) directly in `folder`, sorted by name; none when the
// folder does not exist.
std::vector<std::filesystem::path> ListSourceFiles(const std::filesystem::path& folder, const std::string& extension);
// Writes Output/relative through WriteFileAtomic, creating its folder; throws naming the file on failure.
void WriteOutput(const ContentStepContext& context, const std::filesystem::path& relative,
                 std::span<const uint8_t> bytes);
void WriteOutput(const ContentStepContext& context, const std::filesystem::path& relative, const std::string& text);

}  // namespace qv::tools
