// The per-user folder that holds the preferences, the key maps, the save file and the crash log.
#pragma once

#include <filesystem>

namespace qv {

// The save folder could not be made: the game cannot start without it, and the player must learn why. `Blocker`
// is the plain file that stands where the folder or one of its parents must be (empty when the reason is another).
class SaveFolderError : public std::filesystem::filesystem_error {
public:
    // `folder` empty: the home folder itself is not known. `missingHome`: the home folder, when it is not there
    // (nor a link to a folder), which is then why, whatever the system's error says.
    SaveFolderError(const std::string& what, const std::filesystem::path& folder, std::error_code code,
                    std::filesystem::path blocker = {}, std::filesystem::path missingHome = {});
    const std::filesystem::path& Blocker() const { return _blocker; }
    const std::filesystem::path& MissingHome() const { return _missingHome; }

private:
    std::filesystem::path _blocker, _missingHome;
};

class SaveDirectoryHelper {
public:
    // The process-wide folder under the user's home folder, computed and created on first use.
    static SaveDirectoryHelper& Instance();

    // Computes the folder under `home` for the given system and creates it with its missing parents;
    // throws SaveFolderError when it cannot.
    SaveDirectoryHelper(const std::filesystem::path& home, bool isMac, bool isWindows);

    const std::filesystem::path& Path() const { return _saveDirectory; }

    // The save folder under `home`: the application-support folder on macOS, a hidden folder elsewhere on
    // Unix, the low-integrity application-data folder on Windows.
    static std::filesystem::path FolderFor(const std::filesystem::path& home, bool isMac, bool isWindows);
    // The user's home folder: $HOME when set (tests point it at a temporary folder), else the account's.
    // Throws SaveFolderError when neither is known.
    static std::filesystem::path HomeFolder();

private:
    std::filesystem::path _saveDirectory;
};

}  // namespace qv
