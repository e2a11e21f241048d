#include "app/Program.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/CrashReport.h"
#include "app/FatalSignals.h"
#include "app/QuillvaneGame.h"
#include "app/SaveDirectoryHelper.h"
#include "app/StoreHelper.h"
#include "app/SystemHelper.h"
#include "input/InputManager.h"
#include "platform/HttpPost.h"
#include "platform/MessageBox.h"
#include "screens/GameoverManager.h"
#include "screens/OutroManager.h"
#include "screens/SettingsManager.h"
#include "screens/TitleScreenManager.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

#ifdef _WIN32
constexpr std::string_view LineBreak = "\r\n";
#else
constexpr std::string_view LineBreak = "\n";
#endif

// Each step of the handler runs even when the one before it failed: the process must end in every case.
template <class Step> void Guarded(Step step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

bool Program::ParseNoSound(std::span<const std::string_view> args) {
    for (std::string_view arg : args)
        if (arg == "-noSound") return true;
    return false;
}

void Program::PrepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

int Program::Main(std::span<const std::string_view> args) {
    // The crash box of a fatal signal, shown by a fresh process of the game: the one that stopped may hold any lock.
    if (args.size() == 2 && args[0] == FatalSignals::BoxArgument) return FatalSignals::ShowBox(args[1]);
    PrepareProcess();
    // Never let go before the process ends: the crash handler still writes crash.log into the folder and may set
    // settings.ini aside, and its box may wait for the player as long as they like.
    static std::optional<FileLock>* const lock = new std::optional<FileLock>();
    try {
        // Two copies on one folder would each save over the other's progress: the last to save would win.
        const std::filesystem::path folder = SaveDirectoryHelper::Instance().Path();
        *lock = HoldSaveFolder(folder);
        if (!*lock) return FolderInUseExitCode;
        // Only once the folder is this copy's: a copy turned away writes nothing there, not even a crash's record.
        FatalSignals::Install(FatalSignals::ForThisProcess(folder / CrashReport::LogFileName, SystemHelper::Name()));
        StoreHelper::Instance().Init();
        StopRumbleOnCrash = [] {
            if (IInputHandler* device = InputManager::Instance().PlayerDevice()) device->Vibrate(0, 0);
        };
        QuillvaneGame::NoSound = ParseNoSound(args);
        GameSettings::Initialize(SystemHelper::FilesLocation());
        BindGameRunView();
        QuillvaneGame game;  // disposed by the unwinding before the handler runs
        SetUpScreens(game);
        game.Run();
        return 0;
    } catch (...) {
        CurrentDomainOnUnhandledException(std::current_exception());
    }
}

std::optional<FileLock> Program::HoldSaveFolder(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / LockFileName;
    FileLock lock = FileLock::Take(file);
    if (lock.Status() == FileLock::State::Unavailable) {
        std::fprintf(stderr, "The save folder's lock %s cannot be taken (%s): the game goes on, but a second copy "
                     "started on this folder would not be stopped from saving over this one's progress\n",
                     file.string().c_str(), lock.Problem().c_str());
        std::fflush(stderr);
        MessageBox::Show(CrashReport::BoxTitle,
                         "Your save folder (" + folder.string() + ") cannot be locked: " + file.filename().string() +
                             " there " + lock.Problem().substr(lock.Problem().starts_with("it ") ? 3 : 0) +
                             ". The game goes on, but it cannot tell whether another copy of Quillvane is using "
                             "the same folder: please run only one copy at a time, or the last one to save will "
                             "overwrite the other's progress.",
                         MessageBoxKind::Warning);
    }
    if (lock.Status() != FileLock::State::InUse) return lock;
    std::fprintf(stderr, "Another copy of the game is using the save folder %s (it holds %s); this one ends "
                 "without reading or writing anything there\n",
                 folder.string().c_str(), file.string().c_str());
    std::fflush(stderr);
    MessageBox::Show(CrashReport::BoxTitle,
                     "Another copy of Quillvane is already running with your save folder (" + folder.string() +
                         "). Only one copy at a time can keep your progress there, so this one ends without "
                         "changing anything in it: your settings and your save stay as the other copy leaves "
                         "them. Please close the other copy first, then start the game again.",
                     MessageBoxKind::Error);
    return std::nullopt;
}

void Program::SetUpScreens(QuillvaneGame& game) {
    GameScreens screens = game.Screens();
    screens.Gameover = &GameoverManager::Instance();
    screens.Outro = &OutroManager::Instance();
    screens.Title = &TitleScreenManager::Instance();
    screens.Settings = &SettingsManager::Instance();
    game.SetScreens(screens);
}

void Program::CurrentDomainOnUnhandledException(std::exception_ptr error) {
    CrashCause cause = CrashCause::None;
    bool shown = false;  // whether the player really saw the box: the report says so
    Guarded([&] {
        const std::optional<EscapedError> escaped = EscapedError::From(error);
        if (!escaped) {
            std::fputs("Quillvane stopped: an error that is not an exception escaped\n", stderr);
            return;
        }
        // Empty when the save folder is what failed: the error must still be said, only the log has nowhere to go.
        std::filesystem::path logPath;
        Guarded([&] { logPath = SaveDirectoryHelper::Instance().Path() / CrashReport::LogFileName; });
        // Printed first: whatever happens to the box or the log, the player running from a terminal sees why.
        Guarded([&] { std::fputs(CrashReport::Summary(*escaped, logPath).c_str(), stderr); });
        std::fflush(stderr);
        cause = CrashReport::Classify(*escaped);
        Guarded([&] {
            shown = MessageBox::Show(CrashReport::BoxTitle,
                                     CrashReport::BoxMessage(*escaped, cause, SystemHelper::IsMac()),
                                     MessageBoxKind::Error);
        });
        ReportCrash(*escaped, shown, logPath);
    });
    Guarded([] {
        if (StopRumbleOnCrash) StopRumbleOnCrash();
    });
    // Only the window and the graphics device read a preference that can make them fail (size, full screen,
    // frame rate): then the next start must not trip over it again, and the settings are kept aside as
    // "settings.ini.crashed" (the last such crash's copy) rather than deleted. Any other crash keeps them, and
    // so does a missing display, which no setting causes.
    if (CrashReport::MayComeFromSettings(cause)) Guarded([] { UserPreferences::Instance().SetAside(".crashed"); });
    std::fflush(nullptr);
    // No static destructors: the loading thread may still run and the game's singletons may be half-built.
    std::_Exit(CrashExitCode);
}

void Program::ReportCrash(const EscapedError& error, bool compatibilityIssue, const std::filesystem::path& logPath) {
    std::string osName;
    Guarded([&] { osName = SystemHelper::Name(); });
    if (!logPath.empty())
        Guarded([&] {
            CrashReport::AppendLog(logPath, CrashReport::LogRecord(error, CrashReport::LocalDateText(), osName, LineBreak));
        });
    const std::string endpoint = CrashReport::Endpoint();
    if (endpoint.empty()) return;  // no server configured for this build
    Guarded([&] { PostForm(endpoint, CrashReport::Form(error, compatibilityIssue, osName, QuillvaneGame::DebugVersion)); });
}

}  // namespace qv
