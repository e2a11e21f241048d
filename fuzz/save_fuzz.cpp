// The save reader on arbitrary bytes: a damaged file must be refused whole (FormatError), one that is accepted
// must write back to bytes that read the same, and loading it into a game state must never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/BinaryIO.h"
#include "platform/MessageBox.h"
#include "state/GameStates.h"
#include "state/SaveFile.h"
#include "support/IdleStateLinks.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("qv-save-fuzz-" + std::to_string(getpid()));
        fs::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Folder(), ec);
        });
        return path;
    }();
    return folder;
}

// Rooms 0 to 39 exist in every tileset, so the catalog check is exercised too.
struct Catalogs : qv::test::UnloadedCatalogs {
    bool HasBestiaryCatalogs() const override { return true; }
    int EnemyCount(qv::EnemySize) const override { return 20; }
    int EnemyBestiaryOrder(qv::EnemySize, int id) const override { return id; }
    int BossCount() const override { return 7; }
    int BossBestiaryOrder(int id) const override { return id; }
    bool HasRoom(int32_t, int32_t id) const override { return id < 40; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    try {
        qv::SaveImage image = qv::ReadSaveImage(bytes, "fuzz", [](int32_t, int32_t id) { return id < 40; });
        std::vector<uint8_t> again = qv::WriteSaveImage(image, image.Version);
        qv::SaveImage reread = qv::ReadSaveImage(again, "fuzz again", nullptr);
        if (qv::WriteSaveImage(reread, reread.Version) != again) std::abort();
    } catch (const qv::FormatError&) {
    }

    // A damaged file is set aside with a box to tell the player; here nobody would close it, and each box would
    // start a helper process. The box must still say something.
    static bool quiet = (qv::MessageBox::SetRecorderForTests([](const std::string&, const std::string& message,
                                                                 qv::MessageBoxKind) {
                             if (message.empty()) std::abort();
                         }),
                         true);
    (void)quiet;
    static Catalogs catalogs;
    static qv::test::IdleStateLinks neighbours;
    static qv::GameStates state(neighbours.Plug({.Catalogs = &catalogs, .SaveFolder = [] { return Folder(); }}));
    static bool ready = (state.InitBestiary(), true);
    (void)ready;
    {
        std::ofstream out(Folder() / "0.sav", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    state.WipeSave();
    state.LoadStates();
    for (const auto& entry : fs::directory_iterator(Folder())) fs::remove(entry.path());
    return 0;
}
