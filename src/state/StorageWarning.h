// Tells the player that one of their files (preferences, save, key maps) could not be written: each failure
// goes to stderr with the operating system's reason, and the first one of the session also in a message box
// naming the failure (a full or read-only disk, no permission, an input/output error). The game goes on: the
// previous file is still there and the next save tries again.
#pragma once

#include <mutex>

#include "platform/FileSystem.h"

namespace qv {

class StorageWarning {
public:
    static StorageWarning& Instance();

    // `withheld`: a file not written because the failed one had to be written first (the save, while the copy of
    // what it would replace cannot be made), named on stderr and in the box.
    void Report(const FileWriteError& failure, const std::filesystem::path& withheld = {});
    bool HasShownBox() const;
    void ResetForTests();  // the next failure shows the box again

private:
    mutable std::mutex _lock;
    bool _hasShownBox = false;
};

}  // namespace qv
