/*
 * Each failure reaches stderr before the lock is taken; the one box of the session is then claimed
 * under the lock, with the flag set before the box opens, so two threads failing together still
 * bring up a single box.
 */
#include "state/StorageWarning.h"

#include <cstdio>
#include <string>

#include "app/CrashReport.h"
#include "platform/MessageBox.h"

namespace qv {

StorageWarning& StorageWarning::Instance() {
    static StorageWarning instance;
    return instance;
}

void StorageWarning::Report(const FileWriteError& failure, const std::filesystem::path& withheld) {
    // Empty when nothing is withheld; both outputs test it to leave out the extra clause along
    // with its separator.
    const std::string alsoNot =
        withheld.empty() ? std::string()
                         : withheld.string() + " is not saved over until that copy is made, so that nothing it holds is lost";
    std::fprintf(stderr, "%s (error %d); %s%sthe game goes on and the next save tries again\n", failure.what(),
                 failure.code().value(), alsoNot.c_str(), alsoNot.empty() ? "" : "; ");
    {
        // The block releases the lock before the box opens, so another thread calling Report or
        // HasShownBox meanwhile is not held up by it.
        std::lock_guard lock(_lock);
        // Once: a full disk fails every save, and a box at each one would make the game unplayable.
        if (_hasShownBox) return;
        _hasShownBox = true;
    }
    MessageBox::Show(CrashReport::BoxTitle,
                     CrashReport::StorageText(failure.code()) + "\n\nNot written: " + failure.Path().string() +
                         " (any earlier version of it is unchanged)." + (alsoNot.empty() ? "" : " " + alsoNot + "."),
                     MessageBoxKind::Warning);
}

bool StorageWarning::HasShownBox() const {
    std::lock_guard lock(_lock);
    return _hasShownBox;
}

void StorageWarning::ResetForTests() {
    std::lock_guard lock(_lock);
    _hasShownBox = false;
}

}  // namespace qv
