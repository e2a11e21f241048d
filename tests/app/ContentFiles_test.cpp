#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "app/CrashReport.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "platform/AudioEngine.h"
#include "platform/FileSystem.h"
#include "support/OddFiles.h"
#include "world/CatalogContainer.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

// Each content file that is no picture, at its place under a content folder of the test's own, with the bound its
// reader holds it to and the way the game reads it. Each returns the words the player is given.
struct ContentReader {
    const char* Name;
    const char* File;
    size_t Limit;
    std::function<std::string(const fs::path& root, const fs::path& file)> Read;
};

std::string ThrownBy(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& e) {
        // What the crash handler puts in its box: the file and why, under the damaged installation's words.
        const EscapedError escaped = *EscapedError::From(std::current_exception());
        const CrashCause cause = CrashReport::Classify(escaped);
        if (cause != CrashCause::CorruptedFiles) return std::string("not a damaged installation: ") + e.what();
        return CrashReport::BoxMessage(escaped, cause, false);
    }
    return "read without a word";
}

const ContentReader Readers[] = {
    {"a catalog", "RoomCatalog", MaxCatalogFileBytes,
     [](const fs::path& root, const fs::path&) {
         return ThrownBy([&] { ReadCatalogFile(root, "RoomCatalog", [](BinaryReader&) {}); });
     }},
    {"a font", "Fonts/pixelated.fnt", MaxFontFileBytes,
     [](const fs::path& root, const fs::path&) {
         return ThrownBy([&] { BMFont::Load("Fonts/pixelated", root, [](const std::string&) { return nullptr; }); });
     }},
    {"a string table", "Localizations/EN", MaxStringTableFileBytes,
     [](const fs::path& root, const fs::path&) {
         return ThrownBy([&] { Localization(root).Load(Language::EN); });
     }},
    {"a sound bank", "Sounds/Master.bank", MaxBankFileBytes,
     [](const fs::path&, const fs::path& file) {
         // The game plays on silently without its banks; the line it prints names the file and why.
         AudioSystem system;
         if (AudioSystem::Create(system) != AudioResult::Ok ||
             system.Initialize(8, AudioInitFlags::Offline) != AudioResult::Ok)
             return std::string("no sound system");
         AudioBank bank;
         std::string problem;
         const AudioResult result = system.LoadBankFile(file, bank, &problem);
         (void)system.Release();
         return std::string(AudioResultName(result)) + ": " + file.string() + ": " + problem;
     }},
};

}  // namespace

// A content file that is a FIFO, a link to /dev/zero, far too large, a link to nothing or round in a loop, or a
// folder: each reader ends at once, within its bound, and the player is told which file and what stands there.
TEST(ContentFiles, WhatStandsInAContentFilesPlaceIsNamedNeverWaitedOnOrReadWithoutEnd) {
    const fs::path root = fs::temp_directory_path() / ("qv-content-" + std::to_string(::getpid()));
    int judged = 0, cases = 0;
    for (const ContentReader& reader : Readers) {
        for (const qv::testing::OddFile& odd : qv::testing::OddFiles) {
            SCOPED_TRACE(std::string(reader.Name) + " that is " + odd.Name);
            ++cases;
            fs::remove_all(root);
            const fs::path file = root / reader.File;
            fs::create_directories(file.parent_path());
            qv::testing::MakeOddFile(odd, file, reader.Limit);
            std::string said;
            const bool returned = qv::testing::RunsWithoutBlocking(file, [&] { said = reader.Read(root, file); });
            const std::string why = qv::testing::OddReason(odd, file, reader.Limit);
            const std::string expected = reader.File == std::string("Sounds/Master.bank")
                                             ? "ERR_FILE_BAD: " + file.string() + ": " + why
                                             : "Cannot read " + file.string() + " (" + why + ")";
            EXPECT_TRUE(returned) << "the reader waited";
            EXPECT_NE(said.find(expected), std::string::npos) << said;
            EXPECT_TRUE(qv::testing::IsKeptOddFile(odd, file, file)) << "what stood there was changed";
            judged += returned && said.find(expected) != std::string::npos;
        }
    }
    fs::remove_all(root);
    std::printf("%d of %d odd content files named\n", judged, cases);
    EXPECT_EQ(judged, cases);
}
