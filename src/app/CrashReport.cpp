/*
 * Carries an escaped exception to the player, the log and the report form. EscapedError::From
 * reduces it, with at most one nested error, to plain descriptions; Classify picks a cause from
 * their kinds, and the box, log, summary and form texts are all built from those descriptions, so
 * they can be made after the exception is gone. Beyond that, AppendLog writes to the file system
 * and SaveFolderText reads a link from it. The one piece of changeable shared state is the
 * endpoint override, kept under a lock.
 */
#include "app/CrashReport.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ios>
#include <memory>
#include <mutex>
#include <system_error>
#include <typeinfo>

#include "app/SHA1.h"
#include "app/SaveDirectoryHelper.h"
#include "audio/SoundHelper.h"
#include "platform/BinaryIO.h"
#include "platform/ContentManager.h"
#include "platform/DeviceErrors.h"
#include "platform/FileSystem.h"
#include "platform/ThrowTrace.h"
#include "tuning/GameSettings.h"

// A deployment names its report server at build time, e.g. -DQV_CRASH_REPORT_ENDPOINT="\"https://...\"".
#ifndef QV_CRASH_REPORT_ENDPOINT
#define QV_CRASH_REPORT_ENDPOINT ""
#endif
// Likewise the page where players ask for help, e.g. -DQV_PROJECT_PAGE="\"https://...\"".
#ifndef QV_PROJECT_PAGE
#define QV_PROJECT_PAGE ""
#endif

namespace qv {

namespace {

std::string Demangled(const std::type_info& type) {
    int status = 0;
    // Given no buffer, __cxa_demangle allocates the name with malloc, so it must be released with
    // free and not delete. If it fails, the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

bool IsStorageCode(const std::error_code& code) {
    // EDQUOT has no std::errc name, so it is compared as an error_code of the generic category.
    return code == std::errc::no_space_on_device || code == std::errc::read_only_file_system ||
           code == std::error_code(EDQUOT, std::generic_category());
}

// The order decides. The game's own types come before the general system_error test, because one
// that is also a system_error would otherwise be judged by its code alone: a save folder refused
// for lack of permission would become AccessDenied and lose its own text.
ErrorKind KindOf(const std::exception& e) {
    if (dynamic_cast<const FormatError*>(&e) || dynamic_cast<const ContentLoadException*>(&e) ||
        dynamic_cast<const TuningFileError*>(&e))
        return ErrorKind::DamagedContent;
    if (dynamic_cast<const FileWriteError*>(&e)) return ErrorKind::WriteFailure;
    if (dynamic_cast<const SoundError*>(&e) || dynamic_cast<const NoAudioHardwareException*>(&e))
        return ErrorKind::Sound;
    if (dynamic_cast<const FileReadError*>(&e)) return ErrorKind::UnreadableContent;
    if (dynamic_cast<const SaveFolderError*>(&e)) return ErrorKind::SaveFolder;
    if (dynamic_cast<const NoDisplayException*>(&e)) return ErrorKind::NoDisplay;
    if (dynamic_cast<const NoSuitableGraphicsDeviceException*>(&e)) return ErrorKind::Graphics;
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
        const std::error_code code = system->code();
        // The code is looked at before the type, so a filesystem_error for a refused access is
        // AccessDenied and one for a full disk is WriteFailure; only what remains is InputOutput.
        // A system_error of another type with another code ends as Other.
        if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
            return ErrorKind::AccessDenied;
        if (IsStorageCode(code)) return ErrorKind::WriteFailure;
        if (dynamic_cast<const std::filesystem::filesystem_error*>(&e) || dynamic_cast<const std::ios_base::failure*>(&e))
            return ErrorKind::InputOutput;
    }
    return ErrorKind::Other;
}

// std::throw_with_nested wraps the thrown type in a library class; the log names the type the game threw.
std::string ThrownTypeName(const std::exception& e) {
    std::string name = Demangled(typeid(e));
    constexpr std::string_view wrapper = "std::_Nested_exception<";
    // Cuts the prefix and the closing bracket: "std::_Nested_exception<qv::FormatError>" becomes
    // "qv::FormatError". The prefix is libstdc++'s; a name without it passes unchanged.
    if (name.starts_with(wrapper) && name.ends_with('>')) name = name.substr(wrapper.size(), name.size() - wrapper.size() - 1);
    return name;
}

// A system error's message already names its reason; its number is added for the reports.
std::string MessageOf(const std::exception& e) {
    // A full disk on Linux, for example, adds " [generic 28]" when its code is of the generic
    // category.
    std::string message = e.what();
    if (const auto* system = dynamic_cast<const std::system_error*>(&e))
        message += " [" + std::string(system->code().category().name()) + " " + std::to_string(system->code().value()) + "]";
    return message;
}

ErrorDescription Describe(const std::exception& e) {
    // Runs inside From's catch blocks, while the exception is alive; all that is kept is copied
    // into the description. The casts give null for other types, which leaves the code and the
    // paths empty.
    const auto* system = dynamic_cast<const std::system_error*>(&e);
    const auto* folder = dynamic_cast<const SaveFolderError*>(&e);
    return ErrorDescription{.TypeName = ThrownTypeName(e), .Message = MessageOf(e), .StackTrace = ThrowTrace::Of(e),
                            .Kind = KindOf(e), .Code = system ? system->code() : std::error_code(),
                            .Folder = folder ? folder->path1() : std::filesystem::path(),
                            .Blocker = folder ? folder->Blocker() : std::filesystem::path(),
                            .MissingHome = folder ? folder->MissingHome() : std::filesystem::path()};
}

// Two levels are all there is to search, since From keeps a single nested error.
bool Either(const EscapedError& error, ErrorKind kind) {
    return error.Error.Kind == kind || (error.Inner && error.Inner->Kind == kind);
}

// The description (the error or its inner one) that is of `kind`; the error itself when neither is.
const ErrorDescription& OfKind(const EscapedError& error, ErrorKind kind) {
    return error.Error.Kind != kind && error.Inner && error.Inner->Kind == kind ? *error.Inner : error.Error;
}

// Trailing line breaks of a multi-line text, so that every line of the record ends with exactly one.
std::string_view WithoutTrailingBreaks(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // Still a view into the caller's text, which must outlive it.
    return text;
}

// The frames' own '\n' become the platform's line break.
std::string Lines(std::string_view text, std::string_view lineBreak) {
    std::string out;
    // With "\r\n" as the break, "a\nb\n" gives "a\r\nb"; LogRecord's item adds the final break.
    for (char c : WithoutTrailingBreaks(text)) {
        if (c == '\n') out += lineBreak;
        else out += c;
    }
    return out;
}

std::mutex endpointLock;
// While this is nullopt, Endpoint answers with the build setting.
std::optional<std::string> endpointForTests;  // guarded by endpointLock

}  // namespace

std::optional<EscapedError> EscapedError::From(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        // An exception_ptr gives no access to its object, so it is thrown again here to be caught
        // by type.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        EscapedError escaped{.Error = Describe(e), .Inner = std::nullopt};
        try {
            // Returns quietly when nothing is nested, and Inner stays empty. A nested object that
            // is not a std::exception ends in the catch below with the same result, so the outer
            // error is still reported. Errors nested deeper are dropped.
            std::rethrow_if_nested(e);
        } catch (const std::exception& inner) {
            escaped.Inner = Describe(inner);
        } catch (...) {
        }
        return escaped;
    } catch (...) {
    }
    return std::nullopt;
}

CrashCause CrashReport::Classify(const EscapedError& error) {
    // Each test covers both levels before the next kind is tried, so the order here outranks the
    // nesting: a Graphics error raised from a DamagedContent one is CorruptedFiles. Likewise
    // AccessDenied in either place wins over WriteFailure. InputOutput and Other match no test and
    // give None.
    if (Either(error, ErrorKind::DamagedContent) || Either(error, ErrorKind::UnreadableContent))
        return CrashCause::CorruptedFiles;
    if (Either(error, ErrorKind::Sound)) return CrashCause::SoundDriver;
    if (Either(error, ErrorKind::NoDisplay)) return CrashCause::NoDisplay;
    if (Either(error, ErrorKind::Graphics)) return CrashCause::GraphicsDriver;
    if (Either(error, ErrorKind::SaveFolder)) return CrashCause::SaveFolder;
    if (Either(error, ErrorKind::AccessDenied)) return CrashCause::InstallLocation;
    if (Either(error, ErrorKind::WriteFailure)) return CrashCause::Storage;
    return CrashCause::None;
}

bool CrashReport::MayComeFromSettings(CrashCause cause) { return cause == CrashCause::GraphicsDriver; }

std::string_view CrashReport::ProjectPage() { return QV_PROJECT_PAGE; }

std::string CrashReport::BoxText(CrashCause cause, bool isMac, std::string_view page) {
    // Starts with a comma because it continues a phrase such as " In case of doubt". Without a
    // page it is empty, and the texts leave the whole sentence out.
    const std::string where = page.empty() ? "" : ", feel free to drop by " + std::string(page) + ".";
    switch (cause) {
        case CrashCause::None: return {};
        case CrashCause::CorruptedFiles:
            return "It looks like some files are corrupted... Let's assume this is bad luck and try reinstalling the game "
                   "(uninstall it and install it again; your save folder is not part of it: keep it, it holds your "
                   "progress). :(" +
                   (where.empty() ? "" : " If it happens again" + where);
        case CrashCause::SoundDriver:
            return "Your sound driver is not compatible (or another software is blocking audio). Try updating it and "
                   "verify that the audio output is well configured (and connected)." +
                   (where.empty() ? "" : " In case of doubt" + where);
        case CrashCause::GraphicsDriver:
            return "Your graphics driver is not compatible. Try updating it and verify that it meets the OpenGL 3.0 "
                   "requirement." +
                   (where.empty() ? "" : " In case of doubt" + where);
        case CrashCause::NoDisplay:
            return "The game found no display to open its window on. Please start it from your desktop, or check "
                   "that the display it is given is running. Your settings and saves are kept as they are.";
        case CrashCause::SaveFolder:
            return "The game cannot make the folder where it keeps your settings and saves.";
        case CrashCause::InstallLocation:
            if (isMac)
                return "Your are running the game from your Downloads folder, please install it correctly elsewhere for "
                       "MacOS to allow its use.";
            [[fallthrough]];
        case CrashCause::Storage:
            return "Not enough storage, please free some space to run the game correctly and make sure that the game has "
                   "write access.";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn about a new cause that has no case.
    return {};
}

std::string CrashReport::BoxMessage(const EscapedError& error, CrashCause cause, bool isMac) {
    // An error of no known cause is still said: a window that vanishes tells the player nothing.
    if (cause == CrashCause::None)
        return "The game stopped on an error it did not expect:\n\n" + Message(error, false) +
               "\n\nIts details are kept in crash.log in the folder of your settings and saves, which are kept as "
               "they are.";
    // The base text, which the branches below extend or replace. Damaged content is named in
    // preference to an unreadable file when the error holds both. On macOS InstallLocation matches
    // no branch and keeps its text.
    std::string text(BoxText(cause, isMac));
    if (cause == CrashCause::CorruptedFiles && Either(error, ErrorKind::DamagedContent))
        text += "\n\nDamaged: " + OfKind(error, ErrorKind::DamagedContent).Message;
    else if (cause == CrashCause::CorruptedFiles)
        text += "\n\n" + OfKind(error, ErrorKind::UnreadableContent).Message;  // "Cannot read <file> (<reason>)"
    else if (cause == CrashCause::NoDisplay)
        text += "\n\n" + OfKind(error, ErrorKind::NoDisplay).Message;
    else if (cause == CrashCause::SaveFolder)
        text = SaveFolderText(OfKind(error, ErrorKind::SaveFolder));
    else if (cause == CrashCause::Storage || (cause == CrashCause::InstallLocation && !isMac)) {
        // The kind that led Classify to this cause, so that OfKind finds the description whose
        // code matters. If a general error wraps a failed write, the inner code is the one
        // explained.
        const ErrorKind kind = cause == CrashCause::Storage ? ErrorKind::WriteFailure : ErrorKind::AccessDenied;
        const ErrorDescription& failure = OfKind(error, kind);
        // An error_code of value 0 converts to false; the general text stays then, as there is no
        // reason to explain.
        if (failure.Code) text = StorageText(failure.Code);
    }
    return text;
}

std::string CrashReport::SaveFolderText(const ErrorDescription& failure) {
    // Tested first, because every text further down names the folder.
    if (failure.Folder.empty())
        return "The game cannot find your home folder, where it keeps your settings and saves: HOME is not set and "
               "the system names none for your account. Please set HOME to your home folder and start the game again.";
    const std::string folder = failure.Folder.string();
    if (!failure.Blocker.empty()) {
        const std::string blocker = failure.Blocker.string();
        return "The game cannot make the folder where it keeps your settings and saves (" + folder + "): " + blocker +
               " is a file, not a folder. " +
               (failure.Blocker == failure.Folder
                    ? "Please move or rename that file, and start the game again."
                    : "Please make sure that HOME names your home folder, or move that file away, and start the game "
                      "again.");
    }
    if (!failure.MissingHome.empty()) {
        std::error_code ec;
        // read_symlink fails on a path that is not a link, and ec then selects "does not exist".
        // It succeeds on a link whose target is missing, and the text can name that target. The
        // overload with ec reports failure without throwing.
        const std::filesystem::path target = std::filesystem::read_symlink(failure.MissingHome, ec);
        return "The game cannot make the folder where it keeps your settings and saves (" + folder +
               "): your home folder " + failure.MissingHome.string() +
               (ec ? std::string(" does not exist") : " is a link to " + target.string() + ", which does not exist") +
               ". Please make sure that HOME names your home folder, and start the game again.";
    }
    // Any other reason is the one a write would meet there: the disk's, or the permissions'.
    return StorageText(failure.Code) + "\n\nSave folder: " + folder;
}

std::string CrashReport::StorageText(const std::error_code& failure) {
    if (failure == std::errc::no_space_on_device || failure == std::error_code(EDQUOT, std::generic_category()))
        return "Not enough storage: the disk is full. Please free some space to run the game correctly.";
    if (failure == std::errc::read_only_file_system)
        return "The game cannot write its files: the disk is read-only. Please make sure that the game's save folder "
               "is on a disk it can write to.";
    if (failure == std::errc::file_too_large)
        return "The game cannot write its files: the system limits the size of the files it may write. Please "
               "lift the limit (ulimit -f) and try again.";
    if (failure == std::errc::permission_denied || failure == std::errc::operation_not_permitted)
        return "The game cannot write its files: it has no permission to write in its save folder. Please make sure "
               "that the game has write access.";
    if (failure == std::errc::no_such_file_or_directory || failure == std::errc::not_a_directory)
        return "The game cannot write its files: the folder it keeps them in is gone (it does not exist, or a file "
               "stands in its place). Please make sure that the save folder is there, and start the game again.";
    if (failure == std::errc::is_a_directory)
        return "The game cannot write its files: a folder stands where it writes one of them, or the temporary copy "
               "it writes first (the file's name ending in .tmp). Please move that folder away.";
    // Anything else is the disk's own failure; its reason is named when it is not the plain one.
    const std::string reason = failure == std::errc::io_error ? "" : " (" + failure.message() + ")";
    return "The game cannot write its files: the disk answered with an input/output error" + reason +
           ". Please check the disk and try again.";
}

std::string CrashReport::LogRecord(const EscapedError& error, std::string_view date, std::string_view osName,
                                   std::string_view lineBreak) {
    const std::string lb(lineBreak);
    std::string record;
    // Ends every item with exactly one break, whatever breaks the text came with, so a trace
    // ending in '\n' leaves no blank line.
    auto item = [&](const std::string& text) { record += Lines(text, lineBreak) + lb; };
    auto described = [&](const std::string& head, const ErrorDescription& e) {
        // The "StackTrace:" line is written even when no trace is known; nothing follows it then.
        std::string text = head + e.Message + "\nStackTrace:";
        if (!WithoutTrailingBreaks(e.StackTrace).empty()) text += "\n" + e.StackTrace;
        item(text);
    };
    item("----------------------- Quillvane crash log -----------------------");
    item("Date: " + std::string(date));
    item("Game version: 1.60.0");
    item("Operating system: " + std::string(osName));
    item("Exception Type: " + error.Error.TypeName);
    described("Message: ", error.Error);
    if (error.Inner) {
        item("Inner exception Type: " + error.Inner->TypeName);
        described("Inner exception: ", *error.Inner);
    }
    item("---------------------------------------------------------------------");
    return record;
}

std::string CrashReport::LocalDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, where localtime would use storage shared by the whole
    // process.
    localtime_r(&now, &local);
    char text[64];
    // A result of 0 means the text did not fit and the buffer's content is unspecified, so it must
    // not be read.
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return {};
    // strftime gives the offset as +hhmm; the extended form of the date wants +hh:mm.
    std::string date(text);
    // "+0200" has its sign five characters from the end, and the colon goes in before the last
    // two: "+02:00". If %z gave nothing, the text ends in a time like "45:12", whose first
    // character is no sign, and it stays as it is.
    if (date.size() >= 5 && (date[date.size() - 5] == '+' || date[date.size() - 5] == '-')) date.insert(date.size() - 2, ":");
    return date;
}

std::string CrashReport::Summary(const EscapedError& error, const std::filesystem::path& logPath) {
    std::string text = "Quillvane stopped: " + error.Error.TypeName + ": " + error.Error.Message + "\n";
    if (error.Inner) text += "  caused by " + error.Inner->TypeName + ": " + error.Inner->Message + "\n";
    // Where the real failure was raised: the inner error's throw, when the outer one only carried it over.
    const std::string& trace = error.Inner && !error.Inner->StackTrace.empty() ? error.Inner->StackTrace
                                                                                 : error.Error.StackTrace;
    // The trace chosen above falls back to the outer error's when the inner one has none, and is
    // left out when both are empty.
    if (!trace.empty()) text += std::string(WithoutTrailingBreaks(trace)) + "\n";
    text += logPath.empty() ? std::string("No crash log was written: the game has no save folder to write it in\n")
                            : "The crash log is " + logPath.string() + "\n";
    return text;
}

bool CrashReport::AppendLog(const std::filesystem::path& path, std::string_view record) noexcept {
    // Only into a plain file of the folder: a FIFO there would hold the ending game forever, and a link would put
    // the record wherever it leads.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat opened {};
    // Asked of the open descriptor and not of the path, so the file checked is the file written.
    // This also turns away a FIFO that did have a reader.
    bool written = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    // write may take only part of the record, so p moves on by what was taken. An interrupted call
    // is repeated; 0 counts as failure, or the loop might never end. After a failure the part
    // already written stays in the file.
    for (const char* p = record.data(), *end = p + record.size(); written && p < end;) {
        const ssize_t n = ::write(fd, p, size_t(end - p));
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) p += n;
    }
    // close stands first so that it runs even when writing failed. An error it reports makes the
    // result false too.
    return ::close(fd) == 0 && written;
}

std::string CrashReport::Message(const EscapedError& error, bool compatibilityIssue) {
    // With both parts it reads "COMPATIBILITY outer (Inner exception: inner)". BoxMessage shows
    // the same text to the player, without the prefix.
    std::string message = (compatibilityIssue ? "COMPATIBILITY " : "") + error.Error.Message;
    if (error.Inner) message += " (Inner exception: " + error.Inner->Message + ")";
    return message;
}

std::string CrashReport::Trace(const EscapedError& error) {
    std::string trace = error.Error.TypeName + " -- " + error.Error.StackTrace;
    if (error.Inner) trace += " (Inner exception: " + error.Inner->TypeName + " -- " + error.Inner->StackTrace + ")";
    return trace;
}

std::string CrashReport::Secret(std::string_view message, std::string_view osName, std::string_view version) {
    std::string text;
    // The order and the lack of separators are part of the result: any change gives another digest
    // for the same report.
    text.append(message).append(osName).append(version);
    std::string digest = SHA1::Hash(text);
    // The cast matters because tolower is undefined for a negative char.
    for (char& c : digest) c = char(std::tolower(static_cast<unsigned char>(c)));
    return digest;
}

std::vector<FormField> CrashReport::Form(const EscapedError& error, bool compatibilityIssue, std::string_view osName,
                                         std::string_view version) {
    // Built once, so the digest covers exactly the message that is sent, prefix included.
    const std::string message = Message(error, compatibilityIssue);
    return {
        {"secret", Secret(message, osName, version)},
        {"message", message},
        {"stracktrace", Trace(error)},
        {"version", std::string(version)},
        {"os", std::string(osName)},
    };
}

std::string CrashReport::Endpoint() {
    std::lock_guard<std::mutex> lock(endpointLock);
    // Returns a copy made under the lock, so a later SetEndpointForTests cannot change the string
    // a caller holds.
    return endpointForTests ? *endpointForTests : std::string(QV_CRASH_REPORT_ENDPOINT);
}

void CrashReport::SetEndpointForTests(std::optional<std::string> endpoint) {
    std::lock_guard<std::mutex> lock(endpointLock);
    endpointForTests = std::move(endpoint);
}

}  // namespace qv
