// The tuning file reader on arbitrary bytes: a bad value must end in TuningFileError, never in a crash or a write
// outside the tables.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tuning/GameSettings.h"
#include "tuning/TuningFile.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        // The process id in the name keeps fuzzing processes running side by side from overwriting
        // each other's file.
        auto path = std::filesystem::temp_directory_path() / ("qv-gamesettings-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "Content");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        // The inner block closes the stream, so the bytes are flushed to disk before the loaders
        // below open the file; truncation drops the tail of a longer previous input.
        std::ofstream out(Folder() / qv::GameSettings::SettingsFileName, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Both parsers get every line, outside any try, so an exception from decoding or parsing ends
    // the run as a crash.
    for (const std::string& line : qv::DecodeTuningLines(bytes)) {
        qv::ParseTuningReal(line);
        qv::ParseTuningInteger(line);
    }
    try {
        qv::GameSettings::LoadStaticSettings(Folder());
    } catch (const qv::TuningFileError&) {
    }
    // A separate try, so the constructor still runs on input the static load refused.
    try {
        qv::GameSettings settings(Folder());
    } catch (const qv::TuningFileError&) {
    }
    return 0;
}
