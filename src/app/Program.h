// The entry point's work: the command line, the game object's life, and what happens when an error escapes.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/FileSystem.h"

namespace qv {

struct EscapedError;
class QuillvaneGame;

class Program {
public:
    // A crash ends the process with this status: a crash is a failure, whatever the player was told.
    static constexpr int CrashExitCode = 1;

    // A second copy of the game on a save folder in use ends with this status, having written nothing there.
    static constexpr int FolderInUseExitCode = 1;
    // The lock file in the save folder: held by the copy of the game that uses the folder, for its whole life.
    static constexpr std::string_view LockFileName = "game.lock";

    // Runs the whole game; returns the process's exit status (a crash never returns). With the arguments
    // `--crash-box <text>`, only shows the crash box of a fatal signal (see FatalSignals).
    static int Main(std::span<const std::string_view> args);
    static bool ParseNoSound(std::span<const std::string_view> args);  // "-noSound", exact and case-sensitive
    // What the process needs before anything is written: a limit on file size (ulimit -f) must make a write
    // fail with EFBIG, which the storage box explains, rather than end the game by a signal and leave a ".tmp".
    static void PrepareProcess();
    // Hands the game its screens (title, statistics, ending, settings besides the world); end-to-end runs use
    // it to build the game as the program does.
    static void SetUpScreens(QuillvaneGame& game);
    // Takes the save folder's lock before anything is read or written there. Nothing when another copy of the
    // game holds it: the player is told so in a box and on stderr, and this copy must end without writing. A lock
    // that cannot be had at all (a read-only folder...) is said in a box and on stderr, and the game goes on
    // without it.
    static std::optional<FileLock> HoldSaveFolder(const std::filesystem::path& folder);

    // The one handler of escaped errors: prints the error on stderr, names a known cause in a message box,
    // writes "crash.log", posts the report, stops the rumble, moves "settings.ini" aside as
    // "settings.ini.crashed" when the window or graphics device failed, and ends the process with CrashExitCode.
    [[noreturn]] static void CurrentDomainOnUnhandledException(std::exception_ptr error);
    // Appends the record to `logPath` ("crash.log" in the save folder; empty: no save folder, no record) and,
    // when an endpoint is set, posts the report; `compatibilityIssue`: the player was shown the crash box.
    static void ReportCrash(const EscapedError& error, bool compatibilityIssue, const std::filesystem::path& logPath);

    // Set by the input subsystem: asks the player's device, when there is one, to vibrate with force 0 for 0 s,
    // so that a rumble the crash interrupted does not outlive the process. Empty: nothing to stop.
    static inline std::function<void()> StopRumbleOnCrash;
};

}  // namespace qv
