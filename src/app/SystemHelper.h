// Which operating system runs the game, its readable name for crash reports, the read-only data folder,
// and opening web links.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

class SystemHelper {
public:
    // Detected once, on first use of any of these.
    static bool IsWindows();            // the directory separator is the backslash
    static bool IsMac();                // the kernel calls itself Darwin
    static const std::string& Name();   // e.g. "Windows 7 (SP1) 64bit", "MacOS 13.4"; empty when unknown

    // The folder that holds "Content": an application bundle's Resources folder on macOS, else the program's.
    static std::filesystem::path FilesLocation();

    // Opens an "https://" link in the browser; any other address is refused. False when refused or failed.
    static bool OpenUrl(std::string_view url);

    // The steps of the detection, each from the text the system gives.
    // Windows: the system's version text ("Microsoft Windows NT 6.1.7601 Service Pack 1") and the bitness.
    static std::string WindowsName(std::string_view versionText, bool is64BitProcess);
    // Unix: the kernel's name (uname), the text of os-release and the text of macOS's SystemVersion.plist.
    static std::string UnixName(std::string_view kernelName, std::string_view osRelease, std::string_view macVersionPlist);
    static std::string OsReleaseValue(std::string_view osRelease, std::string_view key);   // unquoted; "" when absent
    static std::string PlistString(std::string_view plist, std::string_view key);          // "" when absent
    static std::filesystem::path FilesLocationFor(const std::filesystem::path& programFolder, bool isMac);
    static bool IsAcceptedUrl(std::string_view url);
};

}  // namespace qv
