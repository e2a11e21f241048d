/*
 * Gathers build functions in one process-wide list while static objects are constructed, then runs
 * a sorted copy of it against a single source and output folder. The first exception ends the run.
 * ListSourceFiles and WriteOutput are the helpers a step's build function can call to read and
 * write.
 */
#include "qvcontent/ContentStep.h"

#include <algorithm>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace qv::tools {

// A function-local list: registrations run during static initialisation, in an order nobody fixes.
static std::vector<ContentStep>& Registry() {
    // Built on the first call, so a registration in another source file can't push into a list not
    // yet constructed.
    static std::vector<ContentStep> steps;
    return steps;
}

ContentStepRegistration::ContentStepRegistration(const char* name, ContentStepFunction build) {
    Registry().push_back({name, build});
}

std::vector<ContentStep> RegisteredContentSteps() {
    std::vector<ContentStep> steps = Registry();
    std::sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return steps;
}

void RunContentSteps(const ContentStepContext& context) {
    std::vector<ContentStep> steps = RegisteredContentSteps();
    // Sorting has put equal names side by side, so comparing neighbours is enough: Rooms, Art,
    // Rooms becomes Art, Rooms, Rooms and throws at i = 2, before any step has run.
    for (size_t i = 1; i < steps.size(); ++i)
        if (steps[i].Name == steps[i - 1].Name)
            throw std::runtime_error("two content steps are named " + steps[i].Name);
    std::filesystem::create_directories(context.Output);
    for (const auto& step : steps) {
        try {
            step.Build(context);
        } catch (const std::exception& e) {
            // Later steps don't run, but files written by earlier ones stay.
            throw std::runtime_error("step " + step.Name + ": " + e.what());
        }
    }
}

std::vector<std::filesystem::path> ListSourceFiles(const std::filesystem::path& folder, const std::string& extension) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(folder)) return files;
    // The extension must include its dot, since path::extension() returns ".json". Iteration order
    // is unspecified, hence the sort afterwards.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void WriteOutput(const ContentStepContext& context, const std::filesystem::path& relative,
                 std::span<const uint8_t> bytes) {
    std::filesystem::path path = context.Output / relative;
    // Keeps create_directories from throwing its own error, so a failure is left to the write
    // below, which names the file.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!WriteFileAtomic(path, bytes)) throw std::runtime_error("Cannot write " + path.string());
}

void WriteOutput(const ContentStepContext& context, const std::filesystem::path& relative, const std::string& text) {
    // Views the text's bytes in place; size() leaves out the terminating null.
    WriteOutput(context, relative, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace qv::tools
