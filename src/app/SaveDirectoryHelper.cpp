#include "app/SaveDirectoryHelper.h"

#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <string>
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

SaveDirectoryHelper::SaveDirectoryHelper(const std::filesystem::path& home, bool isMac, bool isWindows)
    : _saveDirectory(FolderFor(home, isMac, isWindows)) {
    std::error_code error;
    if (!CreateFolder(_saveDirectory, error))
        throw std::filesystem::filesystem_error("Cannot create the save folder", _saveDirectory, error);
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
    throw std::runtime_error("Cannot find the user's home folder");
}

}  // namespace qv
