// What the crash handler knows of an escaped error, how it names its cause to the player, the "crash.log"
// record and the report form. Everything here is text in, text out; Program does the showing, writing and posting.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/HttpPost.h"

namespace qv {

// The families of error the classification tells apart, by the type the game (or the library) threw.
enum class ErrorKind : uint8_t {
    Other,
    DamagedContent,  // a content or data file that does not read (FormatError, ContentLoadException, TuningFileError)
    WriteFailure,    // a file that could not be written (FileWriteError), or a full or read-only disk
    Sound,           // the sound engine (SoundError, NoAudioHardwareException)
    Graphics,        // the graphics device (NoSuitableGraphicsDeviceException)
    NoDisplay,       // no display server to open the window on (NoDisplayException)
    UnreadableContent,  // a file that is missing or cannot be read (FileReadError)
    AccessDenied,    // the operating system refused access (EACCES, EPERM)
    InputOutput,     // any other error of the file system
    SaveFolder,      // the save folder could not be made, or the home folder is not known (SaveFolderError)
};

struct ErrorDescription {
    std::string TypeName;    // the full (demangled) type name
    std::string Message;
    std::string StackTrace;  // where it was thrown, one frame per line; empty when that is not known
    ErrorKind Kind = ErrorKind::Other;
    std::error_code Code;    // a system error's code; empty for any other error
    // A save folder's failure: the folder (empty when the home folder is not known) and the plain file that
    // stands in its way (empty when the reason is another).
    std::filesystem::path Folder, Blocker;
    std::filesystem::path MissingHome;  // the home folder when it is not there, which is why the save folder is not
};

struct EscapedError {
    ErrorDescription Error;
    std::optional<ErrorDescription> Inner;  // the error it was raised from (std::throw_with_nested)

    // Empty when the escaped object is not a std::exception.
    static std::optional<EscapedError> From(std::exception_ptr error);
};

// The known causes, in the order they are tested; None: no box.
enum class CrashCause : uint8_t {
    None,
    CorruptedFiles,
    SoundDriver,
    NoDisplay,
    GraphicsDriver,
    InstallLocation,
    Storage,
    SaveFolder,
};

class CrashReport {
public:
    static constexpr const char* BoxTitle = "Error";
    static constexpr const char* LogFileName = "crash.log";

    // By the kind of the error, or else of its inner error (a loading task's failure arrives wrapped).
    static CrashCause Classify(const EscapedError& error);
    // Whether the crash may come from a preference (window size, full screen, frame rate): only a failing
    // graphics device. The settings are set aside then, so that the next start does not trip over them again.
    static bool MayComeFromSettings(CrashCause cause);
    // The box's text. A forbidden install location is the macOS Downloads folder only on macOS; elsewhere the
    // same error means the game cannot write where it must, which the storage text says. The texts send players
    // to the project's page when the build names one.
    static std::string BoxText(CrashCause cause, bool isMac, std::string_view page = ProjectPage());
    // Where players ask for help: the build setting QV_PROJECT_PAGE, empty by default (the texts name none then).
    static std::string_view ProjectPage();
    // The box as the player sees it: the cause's text, naming the damaged file or the failed write when the
    // error says which; for an error of no known cause, the error itself.
    static std::string BoxMessage(const EscapedError& error, CrashCause cause, bool isMac);
    // A failed write in the player's words: a full disk, a read-only disk, no permission, or any other
    // input/output error, with what to do about it.
    static std::string StorageText(const std::error_code& failure);
    // Why the save folder could not be made: a plain file where it or its parent must be (the file named, and
    // what to do), or the reason a write there would meet.
    static std::string SaveFolderText(const ErrorDescription& failure);

    // One "crash.log" record: nine items (seven without an inner error), each line ending with one line break.
    static std::string LogRecord(const EscapedError& error, std::string_view date, std::string_view osName,
                                 std::string_view lineBreak);
    static std::string LocalDateText();  // the local date and time, ISO 8601 with the offset: 2024-05-01T13:45:12+02:00
    // What the handler prints on stderr, always: the error, its inner error, and where the log went (`logPath`
    // empty: there is no save folder, so no log).
    static std::string Summary(const EscapedError& error, const std::filesystem::path& logPath);
    // Appends to the file, creating it when missing. Never throws: a full disk must not stop the handler.
    static bool AppendLog(const std::filesystem::path& path, std::string_view record) noexcept;

    static std::string Message(const EscapedError& error, bool compatibilityIssue);
    static std::string Trace(const EscapedError& error);
    // Lower-case hexadecimal SHA-1 of message, system name and version, joined with nothing between them.
    static std::string Secret(std::string_view message, std::string_view osName, std::string_view version);
    // The form's fields in their order: "secret", "message", "stracktrace" (so spelled), "version", "os".
    static std::vector<FormField> Form(const EscapedError& error, bool compatibilityIssue, std::string_view osName,
                                       std::string_view version);

    // Where reports go: the build setting QV_CRASH_REPORT_ENDPOINT, empty by default (nothing is sent then).
    static std::string Endpoint();
    static void SetEndpointForTests(std::optional<std::string> endpoint);  // nullopt: back to the build setting
};

}  // namespace qv
