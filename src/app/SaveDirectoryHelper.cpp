#include "app/SaveDirectoryHelper.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <utility>
#include <unistd.h>

#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "platform/FileSystem.h"

namespace qv {

SaveDirectoryHelper& SaveDirectoryHelper::Instance() {
#if defined(__APPLE__)
    constexpr bool platformIsMac = true;
#else
    constexpr bool platformIsMac = false;
#endif
    // A Unix build counts as macOS too when the kernel says so.
    static SaveDirectoryHelper instance(HomeFolder(), platformIsMac || SystemHelper::IsMac(), SystemHelper::IsWindows());
    return instance;
}

namespace {

// The nearest of the folder and its parents that is there: when it is not a folder, it is what stops the game
// from making its own (HOME naming a file, or a file named like the save folder).
std::filesystem::path PlainFileInTheWay(const std::filesystem::path& folder) {
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(at, ec);
        if (std::filesystem::exists(status)) return std::filesystem::is_directory(status) ? std::filesystem::path() : at;
        if (at == at.parent_path()) break;
    }
    return {};
}

}  // namespace

SaveFolderError::SaveFolderError(const std::string& what, const std::filesystem::path& folder, std::error_code code,
                                 std::filesystem::path blocker, std::filesystem::path missingHome)
    : std::filesystem::filesystem_error(what, folder, code), _blocker(std::move(blocker)),
      _missingHome(std::move(missingHome)) {}

SaveDirectoryHelper::SaveDirectoryHelper(const std::filesystem::path& home, bool isMac, bool isWindows)
    : _saveDirectory(FolderFor(home, isMac, isWindows)) {
    std::error_code error;
    if (CreateFolder(_saveDirectory, error)) return;
    std::filesystem::path blocker = PlainFileInTheWay(_saveDirectory);
    // A home folder that is not there (or a link to one that is gone) is what the player must mend: the error
    // of the folder made below it (no permission, "file exists" for the link) would send them to the disk.
    std::error_code ignored;
    std::filesystem::path missingHome =
        blocker.empty() && !std::filesystem::is_directory(home, ignored) ? home : std::filesystem::path();
    throw SaveFolderError("Cannot create the save folder", _saveDirectory, error, std::move(blocker),
                          std::move(missingHome));
}

std::filesystem::path SaveDirectoryHelper::FolderFor(const std::filesystem::path& home, bool isMac, bool isWindows) {
    if (isMac) return home / "Library" / "Application Support" / QuillvaneGame::PublisherName / QuillvaneGame::GameName;
    if (!isWindows) {
        std::string hidden = std::string(".") + QuillvaneGame::GameName;
        for (char& c : hidden) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return home / hidden;
    }
    return home / "AppData" / "LocalLow" / QuillvaneGame::PublisherName / QuillvaneGame::GameName;
}

std::filesystem::path SaveDirectoryHelper::HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    throw SaveFolderError("Cannot find the user's home folder", {}, std::make_error_code(std::errc::no_such_file_or_directory));
}

}  // namespace qv
