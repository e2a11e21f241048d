/*
 * Works out which system runs the game, where its data folder lies and whether a link may be
 * opened. The first question about the system runs the detection, which reads the kernel's name
 * and the release files, passes their text to the parsers and keeps the result for the rest of the
 * run. The parsers work on text alone and read no files themselves. The data folder is worked out
 * afresh on each call, and a link reaches the browser only after its characters have been checked.
 */
#include "app/SystemHelper.h"

#include <algorithm>
#include <array>
#include <sys/utsname.h>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/Url.h"

namespace qv {

namespace {

// A null Name is a valid row: the key matched, but the name has to come from elsewhere.
struct NameRow {
    const char* Key;
    const char* Name;
};

// The first row whose key the version text contains names the system; "NT 10.0" is named by its build.
constexpr std::array<NameRow, 7> WindowsVersions = {{
    {"NT 5.1", "Windows XP 32 Bits"},
    {"NT 5.2", "Windows XP 64 Bits"},
    {"NT 6.0", "Windows Vista"},
    {"NT 6.1", "Windows 7"},
    {"NT 6.2", "Windows 8"},
    {"NT 6.3", "Windows 8.1"},
    {"NT 10.0", nullptr},
}};

// A build missing from this table gets the "Unknown version" name in WindowsName, so a new build
// needs a row here.
constexpr std::array<NameRow, 11> Windows10Builds = {{
    {"10.0.10240", "Windows 10 Version 1507"},
    {"10.0.10586", "Windows 10 Version 1511 (November Update)"},
    {"10.0.14393", "Windows 10 Version 1607 (Anniversary Update)"},
    {"10.0.15063", "Windows 10 Version 1703 (Creators Update)"},
    {"10.0.16299", "Windows 10 Version 1709 (Fall Creators Update)"},
    {"10.0.17134", "Windows 10 Version 1803 (April 2018 Update)"},
    {"10.0.17763", "Windows 10 Version 1809 (October 2018 Update)"},
    {"10.0.18362", "Windows 10 Version 1903 (May 2019 Update)"},
    {"10.0.18363", "Windows 10 Version 1909 (November 2019 Update)"},
    {"10.0.19041", "Windows 10 Version 2004 (May 2020 Update)"},
    {"10.0.19042", "Windows 10 Version 20H2 (October 2020 Update)"},
}};

constexpr std::array<NameRow, 3> ServicePacks = {{
    {"Service Pack 1", " (SP1)"},
    {"Service Pack 2", " (SP2)"},
    {"Service Pack 3", " (SP3)"},
}};

// The hit is reported through `found` because a null result is ambiguous: it means either no match
// or a matching row without a name.
template <size_t N> const char* FirstContained(const std::array<NameRow, N>& rows, std::string_view text, bool& found) {
    for (const NameRow& row : rows)
        if (text.find(row.Key) != std::string_view::npos) {
            found = true;
            return row.Name;
        }
    found = false;
    return nullptr;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Text made only of blanks lets b run up to e, which gives an empty string.
std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// Every double blank becomes one, in a single left-to-right pass (so three blanks leave two).
std::string CollapseDoubleBlanks(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return out;
}

// A file that can't be read and an empty one give the same empty string, which is what Detect
// tests before trying its second path.
std::string ReadTextFile(const char* path) {
    auto bytes = TryReadAllBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string KernelName() {
    utsname u{};
    return ::uname(&u) == 0 ? std::string(u.sysname) : std::string();
}

// Where /proc is absent, as on macOS, the link can't be read and the working directory stands in.
// If that fails too, the path is empty; the error code keeps both calls from throwing on file
// system errors.
std::filesystem::path ProgramFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) return exe.parent_path();
    return std::filesystem::current_path(ec);
}

struct Detected {
    bool IsWindows = false;
    bool IsMac = false;
    std::string Name;
};

// Read from the kernel and the system's release files directly: nothing is run through the search path.
Detected Detect() {
    Detected d;
    // The separator is fixed when the program is built, so this answer doesn't depend on what
    // uname reports.
    d.IsWindows = std::filesystem::path::preferred_separator == '\\';
    std::string kernel = KernelName();
    d.IsMac = kernel.find("Darwin") != std::string::npos;
    std::string osRelease = ReadTextFile("/etc/os-release");
    if (osRelease.empty()) osRelease = ReadTextFile("/usr/lib/os-release");  // the documented fallback
    std::string plist = d.IsMac ? ReadTextFile("/System/Library/CoreServices/SystemVersion.plist") : std::string();
    d.Name = SystemHelper::UnixName(kernel, osRelease, plist);
    return d;
}

// A local static is initialised once even when several threads arrive together, and it lives until
// the program ends, so the reference Name() hands out stays valid.
const Detected& Detection() {
    static const Detected detected = Detect();
    return detected;
}

}  // namespace

bool SystemHelper::IsWindows() { return Detection().IsWindows; }
bool SystemHelper::IsMac() { return Detection().IsMac; }
const std::string& SystemHelper::Name() { return Detection().Name; }

// "Microsoft Windows NT 6.1.7601 Service Pack 1" in a 64-bit process matches "NT 6.1", giving
// "Windows 7", then gains " (SP1)" and " 64bit". Text that matches no version row is kept, tidied
// of blanks, as the name.
std::string SystemHelper::WindowsName(std::string_view versionText, bool is64BitProcess) {
    std::string v = Trim(CollapseDoubleBlanks(versionText));
    std::string name = v;
    bool found;
    const char* version = FirstContained(WindowsVersions, v, found);
    if (found && version) name = version;
    if (found && !version) {
        const char* build = FirstContained(Windows10Builds, v, found);
        name = found ? build : "Windows 10 (Unknown version)";
    }
    // The call sets `found` before the condition after the semicolon reads it.
    if (const char* sp = FirstContained(ServicePacks, v, found); found) name += sp;
    name += is64BitProcess ? " 64bit" : " 32bit";
    return name;
}

std::string SystemHelper::UnixName(std::string_view kernelName, std::string_view osRelease,
                                   std::string_view macVersionPlist) {
    if (kernelName.find("Darwin") != std::string_view::npos)
        return Trim("MacOS " + PlistString(macVersionPlist, "ProductVersion"));  // "MacOS" alone when unknown
    if (kernelName.find("Linux") != std::string_view::npos) return Trim(OsReleaseValue(osRelease, "PRETTY_NAME"));
    return std::string();
}

std::string SystemHelper::OsReleaseValue(std::string_view osRelease, std::string_view key) {
    // Lines "KEY=value"; the value may be quoted, and inside double quotes a backslash escapes the next character.
    std::string result;
    while (!osRelease.empty()) {
        // find gives npos on a last line without a newline; min turns that into the rest of the
        // text. The next cut is clamped as well, since removing more than the view holds is
        // undefined.
        size_t end = std::min(osRelease.find('\n'), osRelease.size());
        std::string_view line = osRelease.substr(0, end);
        osRelease.remove_prefix(std::min(end + 1, osRelease.size()));
        // The '=' must follow the key directly, so "VERSION" doesn't pick up "VERSION_ID=11". The
        // length test comes first to keep the index in range.
        if (!(line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')) continue;
        std::string_view raw = line.substr(key.size() + 1);
        result.clear();
        if (raw.empty() || (raw[0] != '"' && raw[0] != '\'')) {
            result = raw;
            continue;  // a later assignment of the same key wins, as when the file is sourced by a shell
        }
        char quote = raw[0];
        // Stops at the matching quote and ignores what follows it; without a closing quote the
        // rest of the line is taken. Inside double quotes, A \"B\" gives A "B", while single
        // quotes keep the backslash.
        for (size_t i = 1; i < raw.size() && raw[i] != quote; ++i) {
            if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size()) ++i;
            result += raw[i];
        }
    }
    return result;
}

// A plain text search, not an XML parser: the first matching key counts and entities stay
// undecoded. "<key>ProductVersion</key>", a line break and "<string>13.4</string>" give "13.4".
std::string SystemHelper::PlistString(std::string_view plist, std::string_view key) {
    std::string keyTag = "<key>" + std::string(key) + "</key>";
    size_t at = plist.find(keyTag);
    if (at == std::string_view::npos) return std::string();
    std::string_view rest = plist.substr(at + keyTag.size());
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    constexpr std::string_view open = "<string>", close = "</string>";
    // Only a string directly after the key is accepted, so a key with another kind of value
    // doesn't borrow a later entry's string.
    if (!rest.starts_with(open)) return std::string();
    rest.remove_prefix(open.size());
    size_t end = rest.find(close);
    return end == std::string_view::npos ? std::string() : std::string(rest.substr(0, end));
}

std::filesystem::path SystemHelper::FilesLocation() { return FilesLocationFor(ProgramFolder(), IsMac()); }

std::filesystem::path SystemHelper::FilesLocationFor(const std::filesystem::path& programFolder, bool isMac) {
    if (isMac) {
        std::filesystem::path bundleResources = programFolder / ".." / "Resources";
        std::error_code ec;
        // The error code makes a missing folder a plain false, and the program's own folder is
        // used. The returned path keeps its "..".
        if (std::filesystem::is_directory(bundleResources, ec)) return bundleResources;
    }
    return programFolder;
}

bool SystemHelper::IsAcceptedUrl(std::string_view url) {
    // A secure web page only, written in plain URL characters: no blanks, controls, quotes or shell signs that
    // a desktop handler further down could misread.
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme) || url.size() == scheme.size() || url[scheme.size()] == '/') return false;
    constexpr std::string_view allowed = "-._~:/?#[]@!&()*+,;=%";
    for (char c : url) {
        // Explicit ranges keep the test independent of the locale; bytes outside ASCII are refused
        // and must arrive percent-encoded.
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && allowed.find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool SystemHelper::OpenUrl(std::string_view url) {
    return IsAcceptedUrl(url) && OpenUrlInBrowser(std::string(url));
}

}  // namespace qv
