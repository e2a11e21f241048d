/*
 * Checks how player settings are read from settings.ini, corrected, changed and written back, and
 * what happens when the file or its folder is missing, damaged or unusable. The fixture gives each
 * test its own temporary folder and a Recorder, whose callbacks stand in for sound, dialog, key
 * maps and desktop and log the calls made to them. Make joins the two into a UserPreferences,
 * which a test then drives through Load, ParseText, ParseLine or the setters before comparing
 * ToText or the bytes on disk. Process-wide flags, the storage warning and the write faults
 * outlive a single object, so the fixture resets them around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/QuillvaneGame.h"
#include "platform/FileSystem.h"
#include "state/StorageWarning.h"
#include "state/UserPreferences.h"
#include "support/MessageBoxes.h"
#include "support/OddFiles.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

// Owns a uniquely named folder for as long as the object lives, so tests running side by side do
// not meet in the same settings file.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qv-prefs-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the buffer it is given, which is why the
        // pattern is a modifiable string and not a constant.
        _path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The overload with an error code is used because an exception thrown from a destructor
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// Returns a marker instead of failing, so a comparison against expected text shows that the file
// was missing rather than stopping at the read.
std::string ReadText(const fs::path& path) {
    auto bytes = TryReadAllBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// Every value differs from what its key falls back to, so a fallback always shows.
const std::string Primed =
    "Language=FR\n"
    "ButtonType=Nintendo\n"
    "Screenshake=Ruskfeld\n"
    "Vibration=True\n"
    "GameoverStats=True\n"
    "Timer=True\n"
    "Analytics=True\n"
    "ChallengeNotification=True\n"
    "ResolutionWidth=1920\n"
    "ResolutionHeight=1080\n"
    "FullScreenMode=Borderless\n"
    "FramerateMode=Sixty\n"
    "ReplayIntro=Once\n"
    "PixelPerfect=True\n"
    "MusicVolume=3\n"
    "SfxVolume=4\n"
    "MusicStyle=Battle\n"
    "MouseAiming=FireOnly\n"
    "HoldMap=True\n"
    "RightStick=Aim\n"
    "AutoRepeat=True\n"
    "GameSpeed=7\n"
    "BulletsSpeed=8\n"
    "LowHealth=True\n"
    "HDFont=True\n"
    "HPAssist=MoreDrops\n"
    "AdaptiveDifficulty=False\n"
    "ReduceFlashes=True\n";

// A new file for a German system whose random draw switched Analytics on.
const std::string GermanDefaults =
    "Language=DE\n"
    "ButtonType=Xbox\n"
    "Screenshake=Enabled\n"
    "Vibration=True\n"
    "GameoverStats=True\n"
    "Timer=False\n"
    "Analytics=True\n"
    "ChallengeNotification=False\n"
    "ResolutionWidth=1280\n"
    "ResolutionHeight=720\n"
    "FullScreenMode=No\n"
    "FramerateMode=Vsync\n"
    "ReplayIntro=Never\n"
    "PixelPerfect=False\n"
    "MusicVolume=5\n"
    "SfxVolume=5\n"
    "MusicStyle=Dynamic\n"
    "MouseAiming=On\n"
    "HoldMap=False\n"
    "RightStick=Disabled\n"
    "AutoRepeat=False\n"
    "GameSpeed=10\n"
    "BulletsSpeed=10\n"
    "LowHealth=True\n"
    "HDFont=False\n"
    "HPAssist=None\n"
    "AdaptiveDifficulty=True\n"
    "ReduceFlashes=False\n";

// The written line of one key.
std::string LineOf(const UserPreferences& prefs, const std::string& key) {
    // The added break lets the first key be found by the same search as the others, and searching
    // for break, key and equals sign together keeps a key from matching inside a longer one. For
    // Language=FR the break is at 0 and the next at 12, so 12 - 0 - 1 = 11 characters are
    // returned.
    std::string text = "\n" + prefs.ToText();
    size_t at = text.find("\n" + key + "=");
    return at == std::string::npos ? "<no line>" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// Logs the calls as text in the order they arrive, so one comparison covers which calls were made,
// their values and their order. The flags and the desktop size are answers a test sets in advance.
struct Recorder {
    std::vector<std::string> Calls;
    bool BlendRunning = false;
    bool InBattle = false;
    Point Desktop;  // 0×0: unknown

    // The callbacks hold a pointer to this recorder, so it must outlive the preferences that use
    // them and must not be moved meanwhile. They read its fields when called, which lets a test
    // change an answer after the preferences are built.
    PreferenceLinks Links(std::optional<float> draw = std::nullopt) {
        PreferenceLinks l;
        // Without a draw the callback stays empty, which is itself a case to test: Analytics then
        // defaults to off.
        if (draw) l.NextFloat = [d = *draw] { return d; };
        l.SetMusicVolume = [this](float v) { Calls.push_back("music " + std::to_string(v)); };
        l.SetSfxVolume = [this](float v) { Calls.push_back("sfx " + std::to_string(v)); };
        l.ChangeDialogLanguage = [this] { Calls.push_back("dialog"); };
        l.UpdateMusicTransition = [this](float dt) {
            // std::to_string prints six decimals, so expected entries read like "update 0.000000".
            Calls.push_back("update " + std::to_string(dt));
            return BlendRunning;
        };
        // This answer is not logged, nor is the desktop size, so lists of expected calls hold only
        // calls that act on something or poll the blend.
        l.IsInBattle = [this] { return InBattle; };
        l.SetMusicTransition = [this](float t) { Calls.push_back("transition " + std::to_string(t)); };
        l.SaveMapping = [this] { Calls.push_back("maps"); };
        l.DesktopSize = [this] { return Desktop; };
        return l;
    }
};

// The folder and the recorder are members, so they outlive the preferences that a test creates as
// locals.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuillvaneGame::ShouldApplyFramerate = false;
        QuillvaneGame::PixelPerfect = false;
        // The storage warning shows its box once and remembers that, so without the reset an
        // earlier test could use up the box that a later one expects.
        StorageWarning::Instance().ResetForTests();
    }
    void TearDown() override {
        // Switches off the write hooks here rather than in the tests, so that a test that stops
        // halfway cannot make the next one's writes fail.
        SetAtomicWriteCrashBeforeRenameForTests(false);
        SetAtomicWriteFaultForTests(std::nullopt);
    }

    // The save folder is only named here, not created, so a test that calls Load straight away
    // also covers a first start without any folder.
    UserPreferences Make(Language system = Language::EN, std::optional<float> draw = std::nullopt) {
        return UserPreferences(_folder.Path() / "save", _recorder.Links(draw), system);
    }
    // The assertion ends only this helper when it fails; the calling test runs on, although it is
    // marked as failed.
    void WriteFile(const std::string& text) {
        fs::create_directories(_folder.Path() / "save");
        ASSERT_TRUE(WriteFileAtomic(_folder.Path() / "save" / "settings.ini", text));
    }
    fs::path FilePath() const { return _folder.Path() / "save" / "settings.ini"; }

    TempFolder _folder;
    Recorder _recorder;
};

// --- Reading one line ------------------------------------------------------------------------------------------

struct LineCase {
    const char* Line;
    const char* Written;  // the key's line after reading Line over the primed values
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.Written; }  // keeps test names free of blanks

// Adds a parameter to the shared fixture, so each row runs as a test of its own with fresh
// preferences, folder and recorder.
class ParseLineTest : public PreferencesTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ParseLineTest, ValueFollowsItsKeysRule) {
    UserPreferences prefs = Make();
    // Starts from values that differ from the fallbacks. Were the line skipped instead of read,
    // the primed value would remain and the comparison would fail.
    prefs.ParseText(Primed);
    prefs.ParseLine(GetParam().Line);
    std::string written = GetParam().Written;
    // The key is cut from the expected line, so the check looks at the right entry without naming
    // it a second time in the table.
    EXPECT_EQ(LineOf(prefs, written.substr(0, written.find('='))), written);
}

// A value that cannot be understood does not always give the default of a missing key: a bad
// MusicVolume becomes 10 where the default is 5, and a bad Vibration becomes False where it is
// True. Names must match exactly, case included. Integers accept surrounding blanks and a sign,
// while "True " is no longer True. Volumes, speeds and button numbers are clamped, so GameSpeed=16
// gives 15, but an unknown language number gives EN. ParseLine itself keeps a width of -640; the
// window limits are applied later, by Load.
INSTANTIATE_TEST_SUITE_P(Table, ParseLineTest, ::testing::Values(
    LineCase{"Language=Count", "Language=EN"},
    LineCase{"Language=99", "Language=EN"},
    LineCase{"Language=-1", "Language=EN"},
    LineCase{"Language=3", "Language=DE"},
    LineCase{"Language=CHT", "Language=CHT"},
    LineCase{"Language=de", "Language=EN"},
    LineCase{"ButtonType=Switch", "ButtonType=Xbox"},
    LineCase{"ButtonType=0", "ButtonType=PlayStation"},
    LineCase{"ButtonType=7", "ButtonType=Nintendo"},
    LineCase{"ButtonType=-4", "ButtonType=PlayStation"},
    LineCase{"Screenshake=True", "Screenshake=Enabled"},
    LineCase{"Screenshake=enabled", "Screenshake=Disabled"},
    LineCase{"Vibration=true", "Vibration=False"},
    LineCase{"Vibration=True ", "Vibration=False"},
    LineCase{"Vibration=", "Vibration=False"},
    LineCase{"ResolutionWidth=-640", "ResolutionWidth=-640"},
    LineCase{"ResolutionWidth=wide", "ResolutionWidth=1280"},
    LineCase{"ResolutionHeight= +900 ", "ResolutionHeight=900"},
    LineCase{"ResolutionHeight=99999999999", "ResolutionHeight=720"},
    LineCase{"FullScreenMode=Yes", "FullScreenMode=Yes"},
    LineCase{"FullScreenMode=0", "FullScreenMode=No"},
    LineCase{"FramerateMode=Uncapped", "FramerateMode=Uncapped"},
    LineCase{"FramerateMode=vsync", "FramerateMode=Uncapped"},
    LineCase{"FramerateMode=3", "FramerateMode=Uncapped"},
    LineCase{"FramerateMode=TwoHundred40", "FramerateMode=TwoHundred40"},
    LineCase{"ReplayIntro=Always", "ReplayIntro=Always"},
    LineCase{"ReplayIntro=Sometimes", "ReplayIntro=Never"},
    LineCase{"MusicVolume=25", "MusicVolume=10"},
    LineCase{"MusicVolume=-3", "MusicVolume=0"},
    LineCase{"MusicVolume=loud", "MusicVolume=10"},
    LineCase{"MusicVolume=", "MusicVolume=10"},
    LineCase{"MusicVolume=7x", "MusicVolume=10"},
    LineCase{"SfxVolume=\t6 ", "SfxVolume=6"},
    LineCase{"MusicStyle=Exploration", "MusicStyle=Exploration"},
    LineCase{"MusicStyle=battle", "MusicStyle=Dynamic"},
    LineCase{"MouseAiming=True", "MouseAiming=On"},
    LineCase{"MouseAiming=2", "MouseAiming=Off"},
    LineCase{"RightStick=AimShoot", "RightStick=AimShoot"},
    LineCase{"RightStick=On", "RightStick=Disabled"},
    LineCase{"GameSpeed=0", "GameSpeed=1"},
    LineCase{"GameSpeed=x", "GameSpeed=10"},
    LineCase{"GameSpeed=16", "GameSpeed=15"},
    LineCase{"BulletsSpeed=-2", "BulletsSpeed=1"},
    LineCase{"HPAssist=Invulnerability", "HPAssist=Invulnerability"},
    LineCase{"HPAssist=1", "HPAssist=None"},
    LineCase{"AdaptiveDifficulty=no", "AdaptiveDifficulty=True"},
    LineCase{"AdaptiveDifficulty=false", "AdaptiveDifficulty=True"},
    LineCase{"AdaptiveDifficulty=False", "AdaptiveDifficulty=False"},
    LineCase{"ReduceFlashes=False", "ReduceFlashes=False"}));

// A line needs exactly one equals sign and a key that matches to the letter, with no blanks around
// it. The whole text is compared, so a line that changed some other key would be caught as well.
TEST_F(PreferencesTest, MalformedLinesAreIgnored) {
    for (const char* line : {"Language=DE=IT", "Language DE", " Language=DE", "Language =DE", "language=DE", "",
                             "=", "=DE", "Unknown=DE"}) {
        UserPreferences prefs = Make();
        prefs.ParseText(Primed);
        prefs.ParseLine(line);
        EXPECT_EQ(prefs.ToText(), Primed) << "line: [" << line << "]";
    }
}

// Lines are applied from top to bottom, so the last GameSpeed replaces the first even with another
// key between them.
TEST_F(PreferencesTest, LaterLineOfAKeyWins) {
    UserPreferences prefs = Make();
    prefs.ParseText("GameSpeed=4\nTimer=True\nGameSpeed=12\n");
    EXPECT_EQ(prefs.GameSpeed(), 12);
}

TEST_F(PreferencesTest, LargeGlyphLanguagesAlwaysUseTheHighDefinitionFont) {
    struct Case { const char* Language; bool HDFont; };
    for (Case c : {Case{"CN", true}, Case{"CHT", true}, Case{"JP", true}, Case{"KR", true}, Case{"EN", false},
                   Case{"RU", false}, Case{"PL", false}}) {
        UserPreferences prefs = Make();
        // The font line asks for False in all rows, so a True can come only from the language. The
        // four languages that force it are CN, CHT, JP and KR.
        prefs.ParseText(std::string("HDFont=False\nLanguage=") + c.Language);
        EXPECT_EQ(prefs.HDFont(), c.HDFont) << c.Language;
    }
}

// --- System language -------------------------------------------------------------------------------------------

TEST(PreferencesLanguage, LocaleTable) {
    struct Case { const char* Locale; Language Expected; };
    for (Case c : {Case{"fr_FR.UTF-8", Language::FR}, Case{"it_IT", Language::IT}, Case{"de_AT@euro", Language::DE},
                   Case{"es_MX.UTF-8", Language::SP}, Case{"ru_RU.UTF-8", Language::RU}, Case{"ja_JP", Language::JP},
                   Case{"ko_KR.UTF-8", Language::KR}, Case{"pl", Language::PL}, Case{"en_GB", Language::EN},
                   Case{"pt_BR.UTF-8", Language::PB}, Case{"pt_PT.UTF-8", Language::EN}, Case{"pt", Language::EN},
                   Case{"zh_TW.UTF-8", Language::CHT}, Case{"zh_HK", Language::CHT}, Case{"zh_MO.UTF-8", Language::CHT},
                   Case{"zh_CN.UTF-8", Language::CN}, Case{"zh_SG", Language::CN}, Case{"zh", Language::CN},
                   Case{"nl_NL.UTF-8", Language::EN}, Case{"C", Language::EN}, Case{"C.UTF-8", Language::EN},
                   Case{"POSIX", Language::EN}, Case{"", Language::EN}}) {
        EXPECT_EQ(UserPreferences::LanguageFromLocale(c.Locale), c.Expected) << c.Locale;
    }
}

TEST(PreferencesLanguage, SystemLanguageFollowsTheLibrarysVariableOrder) {
    // The player's list of display languages (LANGUAGE) comes first but for the C locale, which asks for none.
    struct Case { const char* List; const char* All; const char* Messages; const char* Lang; Language Expected; };
    // The environment belongs to the whole process, so the values are copied before the loop
    // overwrites them. Copies are needed because a pointer from getenv may stop being valid after
    // setenv.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[4];
    for (int i = 0; i < 4; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    // The locale is the first non-empty value among LC_ALL, LC_MESSAGES and LANG; an empty LC_ALL
    // therefore lets de_DE through. The LANGUAGE list is then tried from left to right: in
    // nl_NL:pt_PT:pt_BR:en the first two are not offered, so PB wins before en is reached. When
    // the locale is C, POSIX or unset, the list is skipped and the result is EN.
    for (Case c : {Case{nullptr, "ja_JP", "de_DE", "fr_FR", Language::JP},
                   Case{nullptr, "", "de_DE", "fr_FR", Language::DE},
                   Case{nullptr, nullptr, nullptr, "fr_FR", Language::FR},
                   Case{nullptr, nullptr, nullptr, nullptr, Language::EN},
                   Case{"", nullptr, nullptr, "fr_FR.UTF-8", Language::FR},
                   Case{"de_DE:fr", nullptr, nullptr, "en_US.UTF-8", Language::DE},
                   Case{"ru", "en_GB.UTF-8", nullptr, "fr_FR", Language::RU},
                   Case{"nl_NL:pt_PT:pt_BR:en", nullptr, nullptr, "fr_FR", Language::PB},
                   Case{"nl:sv", nullptr, nullptr, "fr_FR.UTF-8", Language::FR},  // none offered: the locale's
                   Case{"::zh_TW", nullptr, nullptr, "ko_KR", Language::CHT},
                   Case{"ja", "C", nullptr, "fr_FR", Language::EN},
                   Case{"ja", nullptr, nullptr, "C.UTF-8", Language::EN},
                   Case{"ja", nullptr, nullptr, "POSIX", Language::EN},
                   Case{"ja", nullptr, nullptr, nullptr, Language::EN},
                   Case{"xx", nullptr, nullptr, "xx", Language::EN},
                   Case{":", "", "", "", Language::EN}}) {
        const char* values[] = {c.List, c.All, c.Messages, c.Lang};
        // A null entry removes the variable and an empty string sets it to nothing. The two differ
        // for the environment, so the table can test both.
        for (int i = 0; i < 4; ++i) values[i] ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
        EXPECT_EQ(UserPreferences::SystemLanguage(), c.Expected)
            << "LANGUAGE=" << (c.List ? c.List : "(unset)") << " LC_ALL=" << (c.All ? c.All : "(unset)")
            << " LANG=" << (c.Lang ? c.Lang : "(unset)");
    }
    // Variables that were unset before are removed again instead of being left empty, so later
    // tests see the environment they started with.
    for (int i = 0; i < 4; ++i) saved[i] ? ::setenv(names[i], saved[i]->c_str(), 1) : ::unsetenv(names[i]);
}

// --- Defaults and the file ---------------------------------------------------------------------------------------

TEST_F(PreferencesTest, MissingFileIsWrittenAtOnceWithTheDefaults) {
    UserPreferences prefs = Make(Language::DE, 0.25f);
    prefs.Load();
    EXPECT_EQ(ReadText(FilePath()), GermanDefaults);
    EXPECT_THAT(_recorder.Calls, ::testing::ElementsAre("maps"));
}

// On a first start, a named pipe where the settings' temporary file goes is replaced, not waited on: the
// defaults are written and the game comes up.
TEST_F(PreferencesTest, ANamedPipeAtTheTemporaryNameDoesNotHoldTheFirstStart) {
    fs::create_directories(FilePath().parent_path());
    // The write goes to this name first and is then renamed over the settings file. Opening a pipe
    // for writing waits until somebody reads it, so using one that is already there would hang the
    // start.
    const fs::path tmp = FilePath().string() + ".tmp";
    ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0);
    UserPreferences prefs = Make(Language::DE, 0.25f);
    EXPECT_TRUE(qv::testing::RunsWithoutBlocking(tmp, [&] { prefs.Load(); }));
    EXPECT_EQ(ReadText(FilePath()), GermanDefaults);
    // Asks about the name itself without following a link, and expects that nothing was left
    // behind under the temporary name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
}

// The limit of 0.25 is included, and the next draw tested lies just above it. Without a source of
// random numbers the answer is off, so no player is opted in by accident.
TEST_F(PreferencesTest, AnalyticsDefaultIsOnForOneDrawInFour) {
    EXPECT_TRUE(Make(Language::EN, 0.0f).Analytics());
    EXPECT_TRUE(Make(Language::EN, 0.25f).Analytics());
    EXPECT_FALSE(Make(Language::EN, 0.2500001f).Analytics());
    EXPECT_FALSE(Make(Language::EN, std::nullopt).Analytics());
}

TEST_F(PreferencesTest, FileRoundTripsByteForByte) {
    WriteFile(Primed);
    UserPreferences prefs = Make();
    prefs.Load();
    EXPECT_EQ(prefs.ToText(), Primed);
    // Switching away and back marks the preferences as changed while the values end up the same.
    // Without a change Save would write nothing, and the last check would only read the file the
    // test had put there.
    prefs.SetVibration(false);
    prefs.SetVibration(true);
    prefs.Save();
    EXPECT_EQ(ReadText(FilePath()), Primed);
}

// A missing key and an unreadable value are different cases: with no MusicVolume line the volume
// stays at 5, whereas an unreadable one gives 10.
TEST_F(PreferencesTest, KeysTheFileLacksKeepTheirDefaults) {
    WriteFile("Timer=True\n");
    UserPreferences prefs = Make(Language::IT, 0.1f);
    prefs.Load();
    EXPECT_TRUE(prefs.IngameTimer());
    EXPECT_EQ(prefs.Language(), Language::IT);
    EXPECT_TRUE(prefs.Analytics());
    EXPECT_EQ(prefs.MusicVolume(), 5);
}

TEST_F(PreferencesTest, NothingChangedWritesNoFileButStillOffersTheKeyMaps) {
    WriteFile(Primed);
    UserPreferences prefs = Make();
    prefs.Load();
    // Replaces the file behind the object's back. Had Save written anything, this text would be
    // gone.
    WriteFile("sentinel");
    prefs.SetMusicStyle(MusicStyleType::Battle);  // the value it already has
    prefs.Save();
    EXPECT_EQ(ReadText(FilePath()), "sentinel");
    // One entry from two operations: loading an existing file does not offer the key maps, while
    // Save does even when it has nothing to write.
    EXPECT_THAT(_recorder.Calls, ::testing::ElementsAre("maps"));
}

TEST_F(PreferencesTest, ScreenshakeReadAsTrueIsWrittenAsEnabled) {
    WriteFile("Screenshake=True\n");
    UserPreferences prefs = Make();
    prefs.Load();
    // The timer is off by default, so this counts as a change and makes Save write the file, which
    // brings the other spelling of the screenshake value to disk.
    prefs.SetIngameTimer(true);
    prefs.Save();
    EXPECT_THAT(ReadText(FilePath()), ::testing::HasSubstr("\nScreenshake=Enabled\n"));
}

// One damaged file and what must be left of it. Lines lists only the differences from the
// defaults, so damage that spills over into another key is noticed too.
struct DamagedCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;  // written lines expected after reading; every other key keeps its default
};

std::string Noise(size_t size, unsigned seed) {
    // The seed is fixed and the standard prescribes this generator's output, so a failing case has
    // the same bytes on the next run. The bytes may include zeros and line breaks.
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(gen() & 0xFF);
    return bytes;
}

// A full disk: the old file stays, the player is told once (box and stderr), the game goes on, the key maps are
// still offered, and the change stays pending so that the next save writes it.
TEST_F(PreferencesTest, FailedWriteKeepsTheOldFileTellsThePlayerOnceAndKeepsTheChange) {
    WriteFile(Primed);
    UserPreferences prefs = Make();
    prefs.Load();
    prefs.SetGameSpeed(3);
    qv::testing::ScopedBoxes boxes;
    // Makes the write step report a full disk, so the failure happens after Load has already
    // succeeded and with a real change waiting.
    SetAtomicWriteFaultForTests(AtomicWriteFault{AtomicWriteStep::Write, std::errc::no_space_on_device});
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(prefs.Save());
    EXPECT_NO_THROW(prefs.Save());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadText(FilePath()), Primed);
    const std::string line = "Cannot write " + FilePath().string() + ": No space left on device (error 28); the "
                             "game goes on and the next save tries again\n";
    // Each failed save is logged, so the line appears twice, while the box appears once. A second
    // box for the same trouble would interrupt the player at every save.
    EXPECT_EQ(log, line + line);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_NE(boxes.Shown[0].Message.find("the disk is full"), std::string::npos) << boxes.Shown[0].Message;
    EXPECT_EQ(std::count(_recorder.Calls.begin(), _recorder.Calls.end(), "maps"), 2);
    SetAtomicWriteFaultForTests(std::nullopt);
    // No setter is called between the failures and this save. The new speed can reach the file
    // only if a failed write leaves the change marked as pending.
    prefs.Save();
    EXPECT_THAT(ReadText(FilePath()), ::testing::HasSubstr("\nGameSpeed=3\n"));
}

TEST_F(PreferencesTest, MissingFileInAnUnusableSaveFolderIsToldAndTheDefaultsStay) {
    // A plain file takes the folder's name, so neither reading nor writing below it can work. Load
    // must still return, with the defaults in memory.
    ASSERT_TRUE(WriteFileAtomic(_folder.Path() / "save", std::string("a file where the folder should be")));
    UserPreferences prefs = Make(Language::DE, 0.0f);
    qv::testing::ScopedBoxes boxes;
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(prefs.Load());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr(": Not a directory (error 20);"));
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(prefs.ToText(), GermanDefaults);
}

// A window smaller than the canvas or larger than the desktop comes from a hand-edited or foreign file: it is
// clamped as the file is read, so the window opens at a size that shows the game.
TEST_F(PreferencesTest, WindowSizeIsClampedToTheCanvasAndTheDesktopWhenRead) {
    struct Case {
        const char* Width;
        const char* Height;
        Point Desktop;
        int32_t ExpectedWidth, ExpectedHeight;
    };
    const Case cases[] = {
        {"1600", "900", {1920, 1080}, 1600, 900},
        {"0", "0", {1920, 1080}, 480, 270},
        {"-5", "-2147483648", {1920, 1080}, 480, 270},
        {"1", "1", {1920, 1080}, 480, 270},
        {"100000", "2147483647", {1920, 1080}, 1920, 1080},
        {"wide", "", {1024, 600}, 1024, 600},  // unreadable: the default 1280×720, still clamped
        {"100000", "100000", {0, 0}, 16384, 16384},  // no desktop known: the largest a GL driver draws into
        {"800", "600", {320, 200}, 480, 270},  // a desktop below the canvas: the canvas wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Width) + "x" + c.Height);
        WriteFile(std::string("ResolutionWidth=") + c.Width + "\nResolutionHeight=" + c.Height + "\n");
        // The desktop is asked for through the recorder, so it must be set before Load, which is
        // where the clamping happens.
        _recorder.Desktop = c.Desktop;
        UserPreferences prefs = Make();
        prefs.Load();
        EXPECT_EQ(prefs.ResolutionWidth(), c.ExpectedWidth);
        EXPECT_EQ(prefs.ResolutionHeight(), c.ExpectedHeight);
    }
}

// A file with no line the game knows holds no preference of the player's, but it is theirs: it is kept aside
// (beside any older copy, never over it), the player is told in a box which file it was and where it went, as for
// a damaged key map or save, and the defaults are written in its place.
TEST_F(PreferencesTest, ADamagedFileIsKeptAsideSaidInABoxAndReplacedByTheDefaults) {
    const fs::path damaged = FilePath().string() + ".damaged";
    // Gives the name expected in round i: .damaged first, then .damaged.1, .damaged.2 and so on.
    // The copies of earlier rounds are left in place, so each round must find the next free name.
    auto asideName = [&](size_t i) { return i == 0 ? damaged : fs::path(damaged.string() + "." + std::to_string(i)); };
    // Zeros, noise, an empty file and a readable line with an unknown key all count as damaged,
    // because none holds a line that is a setting.
    const std::string cases[] = {std::string(4096, '\0'), Noise(300, 3), std::string(""), "Langue=FR\n"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string& bytes = cases[i];
        SCOPED_TRACE(i);
        const fs::path aside = asideName(i);
        WriteFile(bytes);
        UserPreferences prefs = Make(Language::DE, 0.0f);
        // A new collector for each round, so that the count of one box applies to this file alone
        // and not to the earlier ones.
        qv::testing::ScopedBoxes boxes;
        ::testing::internal::CaptureStderr();
        prefs.Load();
        EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                    ::testing::HasSubstr("is damaged (not one line of it is a setting); kept as " + aside.string()));
        EXPECT_EQ(ReadText(aside), bytes);
        EXPECT_EQ(ReadText(FilePath()), GermanDefaults);
        ASSERT_EQ(boxes.Shown.size(), 1u);
        const std::string& said = boxes.Shown[0].Message;
        EXPECT_THAT(said, ::testing::HasSubstr("Your settings file " + FilePath().string() + " cannot be read"));
        EXPECT_THAT(said, ::testing::HasSubstr("not deleted: it is kept as " + aside.string()));
        EXPECT_THAT(said, ::testing::HasSubstr("The default settings are used."));
        EXPECT_EQ(boxes.Shown[0].Kind, MessageBoxKind::Warning);
    }
    EXPECT_EQ(ReadText(damaged), cases[0]) << "an older copy is never replaced";
    // One known line is enough for the file to be the player's: it is read, not set aside, and nothing is said.
    for (size_t i = 0; i < std::size(cases); ++i) fs::remove(asideName(i));
    // The break before Timer ends the last noise line. Without it the key would be joined to
    // random bytes and no longer be recognised.
    WriteFile(Noise(300, 5) + "\nTimer=True\n");
    UserPreferences prefs = Make(Language::DE, 0.0f);
    qv::testing::ScopedBoxes boxes;
    prefs.Load();
    EXPECT_TRUE(prefs.IngameTimer());
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_TRUE(boxes.Shown.empty());
}

// Here the older copy is overwritten, unlike the numbered copies of damaged files. The second call
// finds no file, returns false and must leave the copy made by the first one untouched.
TEST_F(PreferencesTest, SetAsideMovesTheFileOverAnOlderCopy) {
    WriteFile(Primed);
    ASSERT_TRUE(WriteFileAtomic(FilePath().string() + ".crashed", std::string("older")));
    UserPreferences prefs = Make();
    EXPECT_TRUE(prefs.SetAside(".crashed"));
    EXPECT_FALSE(fs::exists(FilePath()));
    EXPECT_EQ(ReadText(FilePath().string() + ".crashed"), Primed);
    EXPECT_FALSE(prefs.SetAside(".crashed"));  // nothing left to move
    EXPECT_EQ(ReadText(FilePath().string() + ".crashed"), Primed);
}

// Good lines survive whatever surrounds them. A key cut off before its equals sign is ignored and
// SfxVolume stays 5, but a value cut off after it counts as unreadable and MusicVolume becomes 10.
// A byte-order mark before the first key is skipped, and CR LF or a lone CR ends a line as LF
// does. The zero byte stays part of its value, which is then not True.
TEST_F(PreferencesTest, DamagedFilesKeepTheDefaultsOfWhatCannotBeRead) {
    const DamagedCase cases[] = {
        {"noise", Noise(4096, 7), {}},
        {"noise then a line", Noise(512, 11) + "\nTimer=True\n", {"Timer=True"}},
        {"NUL inside a value", std::string("Vibration=True\0\nHoldMap=True\n", 29), {"Vibration=False", "HoldMap=True"}},
        {"truncated key", "Language=FR\nMusicVolume=3\nSfxVol", {"Language=FR", "MusicVolume=3", "SfxVolume=5"}},
        {"truncated value", "Language=FR\nMusicVolume=", {"Language=FR", "MusicVolume=10"}},
        {"byte-order mark", "\xEF\xBB\xBFLanguage=FR\nTimer=True\n", {"Language=FR", "Timer=True"}},
        {"CR LF", "Language=FR\r\nTimer=True\r\n", {"Language=FR", "Timer=True"}},
        {"lone CR", "Language=FR\rTimer=True", {"Language=FR", "Timer=True"}},
        {"empty", "", {}},
    };
    for (const DamagedCase& c : cases) {
        WriteFile(c.Bytes);
        UserPreferences prefs = Make(Language::DE, 0.9f);
        prefs.Load();
        std::string expected = "\n" + GermanDefaults;  // a break before every line, the first included
        // Puts each expected line over the default line of the same key. For Timer=True the search
        // finds the break before Timer=, steps past it and replaces everything up to the next
        // break.
        for (std::string line : c.Lines) {
            std::string key = line.substr(0, line.find('=') + 1);
            size_t at = expected.find("\n" + key) + 1;
            expected.replace(at, expected.find('\n', at) - at, line);
        }
        size_t analytics = expected.find("Analytics=True");
        // The draw of 0.9 is above 0.25, so Analytics is off here, whereas the shared text has it
        // on. The number 14 is the length of the text being replaced.
        expected.replace(analytics, 14, "Analytics=False");
        EXPECT_EQ("\n" + prefs.ToText(), expected) << c.Name;
    }
}

// The folder exists under the very name of the file, so opening it as a file fails. That must not
// throw, and the values in memory must be the same as on a first start.
TEST_F(PreferencesTest, FileThatCannotBeReadLeavesTheDefaults) {
    fs::create_directories(FilePath());  // a folder in the file's place
    UserPreferences prefs = Make(Language::DE, 0.0f);
    EXPECT_NO_THROW(prefs.Load());
    EXPECT_EQ(prefs.ToText(), GermanDefaults);
}

// Whatever stands in the file's place that is not a file of a sane size: read without blocking and without end,
// said as a damaged file is said, kept aside as it was (a link, not what it leads to), and the defaults written.
TEST_F(PreferencesTest, WhatIsNoFileIsDamagedKeptAsItWasAndReplacedByTheDefaults) {
    const fs::path aside = FilePath().string() + ".damaged";
    for (const qv::testing::OddFile& odd : qv::testing::OddFiles) {
        SCOPED_TRACE(odd.Name);
        fs::create_directories(FilePath().parent_path());
        qv::testing::MakeOddFile(odd, FilePath(), UserPreferences::MaxPreferencesFileBytes);
        // Worked out before Load runs, while the odd thing still stands at this path; afterwards
        // it has been moved aside and the defaults are in its place.
        const std::string reason = qv::testing::OddReason(odd, FilePath(), UserPreferences::MaxPreferencesFileBytes);
        UserPreferences prefs = Make(Language::DE, 0.0f);
        qv::testing::ScopedBoxes boxes;
        ::testing::internal::CaptureStderr();
        // Reading a pipe or an endless source could hang the test program, so Load runs under a
        // helper that reports blocking as a failure.
        EXPECT_TRUE(qv::testing::RunsWithoutBlocking(FilePath(), [&] { prefs.Load(); }));
        EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                    ::testing::HasSubstr("Preferences file " + FilePath().string() + " is damaged (" + reason +
                                         "); kept as " + aside.string() + ", using the defaults"));
        ASSERT_LE(boxes.Shown.size(), 1u);
        // Falls back to a fixed text when there is no box, so the check fails with a readable
        // message instead of indexing an empty list.
        EXPECT_THAT(boxes.Shown.empty() ? "no box" : boxes.Shown[0].Message,
                    ::testing::HasSubstr("Your settings file " + FilePath().string() + " cannot be read (" + reason));
        EXPECT_TRUE(qv::testing::IsKeptOddFile(odd, FilePath(), aside));
        EXPECT_EQ(ReadText(FilePath()), GermanDefaults);
        EXPECT_EQ(prefs.ToText(), GermanDefaults);
        // Removes the copy as well as the new file. If it stayed, the next round would be kept
        // under a numbered name and not under the one expected here.
        fs::remove_all(_folder.Path() / "save");
    }
}

// The second call has nothing left to delete and must accept that quietly.
TEST_F(PreferencesTest, DeleteRemovesTheFileAndToleratesItsAbsence) {
    WriteFile(Primed);
    UserPreferences prefs = Make();
    prefs.Delete();
    EXPECT_FALSE(fs::exists(FilePath()));
    EXPECT_NO_THROW(prefs.Delete());
}

// --- Setters ----------------------------------------------------------------------------------------------------

TEST_F(PreferencesTest, LanguageStepsThroughTheOptionsOrder) {
    struct Case { Language From; int Requested; Language Expected; };
    for (Case c : {Case{Language::PB, int(Language::PB) + 1, Language::PL},
                   Case{Language::PL, int(Language::PL) - 1, Language::PB},
                   Case{Language::PL, int(Language::PL) + 1, Language::CN},
                   Case{Language::KR, int(Language::KR) + 1, Language::KR},
                   Case{Language::KR, int(Language::KR) - 1, Language::JP},
                   Case{Language::EN, -1, Language::EN},
                   Case{Language::CHT, 12, Language::JP},
                   Case{Language::RU, int(Language::RU), Language::RU}}) {
        UserPreferences prefs = Make(c.From);
        prefs.SetLanguage(Language(c.Requested));
        EXPECT_EQ(prefs.Language(), c.Expected) << int(c.From) << " -> " << c.Requested;
    }
}

TEST_F(PreferencesTest, SettersClamp) {
    UserPreferences prefs = Make();
    // Pairs a setter with its getter as callables, so numbers and enums share one table. Casting
    // the enums to int also allows requests outside their range, such as 7 for the fullscreen
    // mode, which must end at the highest value, 2.
    struct Case { std::function<void()> Set; std::function<int()> Get; int Expected; };
    const Case cases[] = {
        {[&] { prefs.SetMusicVolume(25); }, [&] { return prefs.MusicVolume(); }, 10},
        {[&] { prefs.SetSfxVolume(-3); }, [&] { return prefs.SfxVolume(); }, 0},
        {[&] { prefs.SetGameSpeed(0); }, [&] { return prefs.GameSpeed(); }, 1},
        {[&] { prefs.SetGameSpeed(16); }, [&] { return prefs.GameSpeed(); }, 15},
        {[&] { prefs.SetBulletsSpeed(-5); }, [&] { return prefs.BulletsSpeed(); }, 1},
        {[&] { prefs.SetFullscreen(FullscreenType(7)); }, [&] { return int(prefs.Fullscreen()); }, 2},
        {[&] { prefs.SetButtonPrompts(ButtonPromptsType(-1)); }, [&] { return int(prefs.ButtonPrompts()); }, 0},
        {[&] { prefs.SetFramerate(FramerateType(9)); }, [&] { return int(prefs.Framerate()); }, 6},
        {[&] { prefs.SetHPAssist(HPAssistType(3)); }, [&] { return int(prefs.HPAssist()); }, 2},
    };
    // All rows work on the same object, which is fine because a row reads only the setting it has
    // just changed.
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].Set();
        EXPECT_EQ(cases[i].Get(), cases[i].Expected) << "case " << i;
    }
}

// The buses take a fraction, the setting divided by 10 after clamping: 12 becomes 10 and is sent
// as 1.0. The first call repeats the default of 5 and must still be sent.
TEST_F(PreferencesTest, VolumesReachTheSoundBusesEvenWhenUnchanged) {
    UserPreferences prefs = Make();
    prefs.SetMusicVolume(5);
    prefs.SetSfxVolume(12);
    prefs.SetMusicVolume(3);
    EXPECT_THAT(_recorder.Calls, ::testing::ElementsAre("music 0.500000", "sfx 1.000000", "music 0.300000"));
}

TEST_F(PreferencesTest, FramerateRequestIsRaisedOnlyByAChange) {
    UserPreferences prefs = Make();
    // Vsync is the default, so this is no change. The flag is static and was lowered in SetUp,
    // which makes the check meaningful whatever ran before.
    prefs.SetFramerate(FramerateType::Vsync);
    EXPECT_FALSE(QuillvaneGame::ShouldApplyFramerate);
    prefs.SetFramerate(FramerateType::Hundred44);
    EXPECT_TRUE(QuillvaneGame::ShouldApplyFramerate);
}

TEST_F(PreferencesTest, WindowSettingsWaitToBeAppliedEvenWhenUnchanged) {
    // Each setter is given the default it already holds. Choosing a window setting counts as a
    // request to apply it, even if the value is the same.
    for (auto set : std::initializer_list<std::function<void(UserPreferences&)>>{
             [](UserPreferences& p) { p.SetFullscreen(FullscreenType::No); },
             [](UserPreferences& p) { p.SetResolutionWidth(1280); },
             [](UserPreferences& p) { p.SetResolutionHeight(720); }}) {
        // New preferences for each setter, since a mark left by the first would hide a setter that
        // fails to leave its own.
        UserPreferences prefs = Make();
        set(prefs);
        EXPECT_TRUE(prefs.HasGraphicsChanged());
    }
}

// The flag is tested in both directions because a setter that could only raise it would pass the
// first half.
TEST_F(PreferencesTest, PixelPerfectAlsoSetsTheGameFlag) {
    UserPreferences prefs = Make();
    prefs.SetPixelPerfect(true);
    EXPECT_TRUE(QuillvaneGame::PixelPerfect);
    prefs.SetPixelPerfect(false);
    EXPECT_FALSE(QuillvaneGame::PixelPerfect);
}

// The font is already off by default, so the layout call shows that the setter does not stop early
// when the value is the same.
TEST_F(PreferencesTest, FontSwitchLaysOutTheOpenConversationEvenWhenUnchanged) {
    UserPreferences prefs = Make();
    prefs.SetHDFont(false);
    EXPECT_THAT(_recorder.Calls, ::testing::ElementsAre("dialog"));
}

// The setter first polls the blend with a time step of 0, which moves nothing but tells whether
// one is running. If so, the blend is left alone. Otherwise it jumps to 1 for Battle or 0 for
// Exploration, and Dynamic picks between them by whether a battle is on. Choosing the style
// already set makes no call at all.
TEST_F(PreferencesTest, MusicStyleMovesTheBlendUnlessOneIsRunning) {
    struct Case { MusicStyleType From, To; bool BlendRunning, InBattle; std::vector<std::string> Calls; };
    const Case cases[] = {
        {MusicStyleType::Dynamic, MusicStyleType::Battle, false, false, {"update 0.000000", "transition 1.000000"}},
        {MusicStyleType::Dynamic, MusicStyleType::Exploration, false, true, {"update 0.000000", "transition 0.000000"}},
        {MusicStyleType::Battle, MusicStyleType::Dynamic, false, true, {"update 0.000000", "transition 1.000000"}},
        {MusicStyleType::Battle, MusicStyleType::Dynamic, false, false, {"update 0.000000", "transition 0.000000"}},
        {MusicStyleType::Dynamic, MusicStyleType::Battle, true, false, {"update 0.000000"}},
        {MusicStyleType::Exploration, MusicStyleType::Exploration, false, true, {}},
    };
    for (const Case& c : cases) {
        UserPreferences prefs = Make();
        // Sets the starting style by reading a line, so that the setter under test is not also
        // used to prepare its own case.
        prefs.ParseLine(std::string("MusicStyle=") + (c.From == MusicStyleType::Battle        ? "Battle"
                                                      : c.From == MusicStyleType::Exploration ? "Exploration"
                                                                                              : "Dynamic"));
        // The recorder is shared by all rows, so the calls of earlier rows must go before this one
        // is compared.
        _recorder.Calls.clear();
        _recorder.BlendRunning = c.BlendRunning;
        _recorder.InBattle = c.InBattle;
        prefs.SetMusicStyle(c.To);
        EXPECT_EQ(prefs.MusicStyle(), c.To);
        EXPECT_EQ(_recorder.Calls, c.Calls) << int(c.From) << " -> " << int(c.To);
    }
}

// The values repeat those of the loaded file. Some of these setters still act on a repeated value,
// such as sending the volume to its bus, but that must not mark the file as changed: the text put
// there after loading has to survive Save.
TEST_F(PreferencesTest, SettingTheSameValueMarksNoChange) {
    WriteFile(Primed);
    UserPreferences prefs = Make();
    prefs.Load();
    WriteFile("sentinel");
    prefs.SetLanguage(Language::FR);
    prefs.SetGameSpeed(7);
    prefs.SetMusicVolume(3);
    prefs.SetFullscreen(FullscreenType::Borderless);
    prefs.Save();
    EXPECT_EQ(ReadText(FilePath()), "sentinel");
}

}  // namespace
