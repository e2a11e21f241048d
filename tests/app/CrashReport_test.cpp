/*
 * Exercises what happens to an error that escapes the game: it is classified into a cause, written
 * to a log, posted as a form, shown in a box, and the process then ends with a fixed exit code.
 * The helpers at the top build EscapedError values or exception pointers; the tests hand these to
 * CrashReport for single texts, or to Program for the whole path. Statements that end the process
 * run in a forked child, which the parent judges by exit code, stderr, files in the shared save
 * folder and requests to a loopback server. The endpoint, the loopback permission and the box
 * recorder are process-wide, so a test that changes them in the parent must put them back.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <system_error>

#include "LoopbackServer.h"
#include "app/CrashReport.h"
#include "app/Program.h"
#include "app/SHA1.h"
#include "app/SaveDirectoryHelper.h"
#include "app/SystemHelper.h"
#include "audio/SoundHelper.h"
#include "gfx/BMFont.h"
#include "gfx/Localization.h"
#include "platform/BinaryIO.h"
#include "platform/ContentManager.h"
#include "platform/DeviceErrors.h"
#include "platform/FileSystem.h"
#include "platform/GlBackend.h"
#include "platform/HttpPost.h"
#include "platform/MessageBox.h"
#include "state/UserPreferences.h"
#include "support/OddFiles.h"
#include "support/ScopedEnv.h"
#include "tuning/GameSettings.h"
#include "world/CatalogContainer.h"

using namespace qv;

namespace {

// Goes through make_exception_ptr instead of a throw in the test, so the result carries no call
// stack. The unchecked dereference needs a real error object: for something like an int, From
// gives an empty result.
template <class E> EscapedError Escaped(E error) { return *EscapedError::From(std::make_exception_ptr(error)); }

// Gives an EscapedError whose Error describes `outer` and whose Inner describes `inner`. A
// runtime_error around a FormatError, for instance, has the type of the runtime_error outside and
// the FormatError inside. Both are really thrown, so unlike the result of Escaped, each has a call
// stack.
template <class Outer, class Inner> EscapedError EscapedNested(Outer outer, Inner inner) {
    try {
        try {
            throw inner;
        } catch (...) {
            // throw_with_nested stores the exception being handled at that moment, so it has to be
            // called inside this catch block; outside one there would be no inner error to attach.
            std::throw_with_nested(outer);
        }
    } catch (...) {
        return *EscapedError::From(std::current_exception());
    }
}

// A loading task's failure: `inner` carried by a plain runtime error, as the loader rethrows it.
template <class Inner> std::exception_ptr LoadingFailure(Inner inner) {
    try {
        try {
            throw inner;
        } catch (...) {
            std::throw_with_nested(std::runtime_error("Loading exception"));
        }
    } catch (...) {
        // The pointer keeps the exception object alive after the handler ends, so a test can put
        // it in a table and hand it to the crash handler later.
        return std::current_exception();
    }
}

// make_error_code on a std::errc gives a code of the generic category, so the cause under test is
// the portable one and not a number of the system category.
std::filesystem::filesystem_error FileError(const char* what, std::errc code) {
    return std::filesystem::filesystem_error(what, std::make_error_code(code));
}

// Asked for on each call instead of being kept in a global, so the save folder is not resolved
// during static initialisation, before the tests run.
std::filesystem::path CrashLog() { return SaveDirectoryHelper::Instance().Path() / "crash.log"; }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a caller that must tell a missing file from an empty one has to check for existence
// itself.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps empty parts: "a&&b" split at "&" gives "a", "" and "b". The separator must not be empty,
// because find would then match at `start` again and again without moving on.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    // The rest after the last separator is added even when it is empty, so the result has at least
    // one part; an empty text gives one empty part.
    parts.push_back(text.substr(start));
    return parts;
}

// Reverses form encoding: "%2F" becomes '/', and '+' becomes a space. What follows a complete '%'
// escape must be hexadecimal, as stoi throws when it finds no digit.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. In "a%20b" the '%' is at 1 and 1 + 2 < 5, so "20"
        // is read; a '%' with fewer than two characters after it is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() + 0) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own increment then steps past the '%'.
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// Splits first and decodes afterwards, so an encoded '&' or '=' inside a value is not taken for a
// separator: "message=GZIP%20%26%20more" gives the value "GZIP & more". Pairs in a vector keep the
// order and any duplicates, which a map would lose.
std::vector<std::pair<std::string, std::string>> DecodedForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const std::string& pair : Split(body, "&")) {
        const size_t eq = pair.find('=');
        // For a part without '=', find gives npos: the name is the whole part, and npos + 1 wraps
        // to 0, so the value is the whole part too. An empty body therefore comes back as one pair
        // of empty strings, not as an empty list.
        fields.emplace_back(PercentDecoded(pair.substr(0, eq)), PercentDecoded(pair.substr(eq + 1)));
    }
    return fields;
}

// Sends crash reports to `url` for the life of the object. The loopback permission is needed as
// well, since plain HTTP is refused without it. The destructor puts both back even when a fatal
// assertion leaves the test early, but it sets fixed values and not the former ones, so scopes
// must not be nested.
struct EndpointScope {
    explicit EndpointScope(std::string url) {
        CrashReport::SetEndpointForTests(std::move(url));
        AllowLoopbackHttpForTests(true);
    }
    ~EndpointScope() {
        CrashReport::SetEndpointForTests(std::nullopt);
        AllowLoopbackHttpForTests(false);
    }
};

}  // namespace

TEST(CrashReport, KnownCausesComeFromTheErrorsTypeOrItsInnerErrors) {
    struct Case {
        const char* name;
        EscapedError error;
        CrashCause expected;
    };
    // The type decides before the error code does. The same permission_denied gives
    // InstallLocation in a filesystem_error and Storage in a FileWriteError, and io_error gives
    // None in the first and Storage in the second. A plain runtime_error has no cause of its own,
    // so in the loading-task cases the answer has to come from the inner error.
    const Case cases[] = {
        {"damaged data file", Escaped(FormatError("Content/Rooms.bin: damaged gzip stream")), CrashCause::CorruptedFiles},
        {"missing content", Escaped(ContentLoadException("Content asset 'x' not found")), CrashCause::CorruptedFiles},
        {"bad tuning value", Escaped(TuningFileError("GameSettings.ini", 3, "Speed", "not a number")),
         CrashCause::CorruptedFiles},
        {"damaged file behind the loading task",
         EscapedNested(std::runtime_error("Loading exception"), FormatError("Content/Strings/EN.bin: truncated")),
         CrashCause::CorruptedFiles},
        {"sound engine", Escaped(SoundError("Sound system couldn't be updated: ERR_INVALID_HANDLE")),
         CrashCause::SoundDriver},
        {"no audio device", Escaped(NoAudioHardwareException("none")), CrashCause::SoundDriver},
        {"no graphics device", Escaped(NoSuitableGraphicsDeviceException("Sprite shader does not link")),
         CrashCause::GraphicsDriver},
        {"graphics behind the loading task",
         EscapedNested(std::runtime_error("Loading exception"), NoSuitableGraphicsDeviceException("no context")),
         CrashCause::GraphicsDriver},
        {"access denied", Escaped(FileError("open", std::errc::permission_denied)), CrashCause::InstallLocation},
        {"write refused", Escaped(FileWriteError(std::make_error_code(std::errc::permission_denied), "/save/0.sav")),
         CrashCause::Storage},
        {"disk full on a write", Escaped(FileWriteError(std::make_error_code(std::errc::no_space_on_device), "/save/0.sav")),
         CrashCause::Storage},
        {"any failed write", Escaped(FileWriteError(std::make_error_code(std::errc::io_error), "/save/0.sav")),
         CrashCause::Storage},
        {"disk full in the file system", Escaped(FileError("create_directories", std::errc::no_space_on_device)),
         CrashCause::Storage},
        {"read-only disk", Escaped(FileError("rename", std::errc::read_only_file_system)), CrashCause::Storage},
        {"another runtime's texts mean nothing", Escaped(std::runtime_error("GZIP OpenAL Shader enough storage")),
         CrashCause::None},
        {"input/output of no known kind", Escaped(FileError("read failed", std::errc::io_error)), CrashCause::None},
        {"unknown cause", Escaped(std::logic_error("index out of range")), CrashCause::None},
    };
    // The case's name is part of the failure message, because the two causes alone would not tell
    // which row of the table failed.
    for (const Case& c : cases) EXPECT_EQ(CrashReport::Classify(c.error), c.expected) << c.name;
}

TEST(CrashReport, BoxTexts) {
    // An error of no known cause has no prepared text; BoxMessage and the handler supply words for
    // it from the error itself.
    EXPECT_TRUE(CrashReport::BoxText(CrashCause::None, false).empty());
    // The help line names the project's page when the build has one, and is left out when it has none.
    for (const CrashCause cause : {CrashCause::CorruptedFiles, CrashCause::SoundDriver, CrashCause::GraphicsDriver}) {
        // The empty address is passed explicitly, so the result does not depend on what the build
        // has as its default.
        const std::string bare = CrashReport::BoxText(cause, false, "");
        EXPECT_EQ(bare.find("drop by"), std::string::npos) << bare;
        // With the help line gone the text must still end like a finished sentence, with no
        // dangling comma where the line would have joined on.
        EXPECT_TRUE(bare.ends_with(".") || bare.ends_with(":(")) << bare;
        const std::string named = CrashReport::BoxText(cause, false, "https://example.org/help");
        // The help line may only be added at the end: the text with an address starts with the
        // whole text without one.
        EXPECT_TRUE(named.starts_with(bare)) << named;
        EXPECT_TRUE(named.ends_with(", feel free to drop by https://example.org/help.")) << named;
    }
    // Compares the beginning only, as this call uses the build's own address and a help line may
    // follow.
    EXPECT_TRUE(CrashReport::BoxText(CrashCause::CorruptedFiles, false).starts_with("It looks like some files are corrupted..."));
    // The Downloads folder is a macOS matter; elsewhere a refused write is a storage problem.
    EXPECT_TRUE(CrashReport::BoxText(CrashCause::InstallLocation, true).find("Downloads folder") != std::string_view::npos);
    EXPECT_EQ(CrashReport::BoxText(CrashCause::InstallLocation, false), CrashReport::BoxText(CrashCause::Storage, false));
    EXPECT_EQ(CrashReport::BoxText(CrashCause::Storage, true),
              "Not enough storage, please free some space to run the game correctly and make sure that the game has write "
              "access.");
}

TEST(CrashReport, ErrorDescriptionsAndReportTexts) {
    const EscapedError plain = Escaped(std::logic_error("bad index"));
    // The readable, qualified name is expected, not the mangled form that type_info::name() gives
    // with GCC and Clang.
    EXPECT_EQ(plain.Error.TypeName, "std::logic_error");
    EXPECT_FALSE(plain.Inner);
    // The flag says whether a box was shown; with false the message goes out unmarked.
    EXPECT_EQ(CrashReport::Message(plain, false), "bad index");
    EXPECT_EQ(CrashReport::Trace(plain), "std::logic_error -- ");  // never thrown: no trace

    // A failed write keeps the operating system's reason and its number.
    const EscapedError full = Escaped(FileWriteError(std::make_error_code(std::errc::no_space_on_device), "/s/0.sav"));
    EXPECT_EQ(full.Error.TypeName, "qv::FileWriteError");
    // The bracket holds the error category's name and the number in it: no_space_on_device is
    // ENOSPC, which is 28 on Linux.
    EXPECT_EQ(full.Error.Message, "Cannot write /s/0.sav: No space left on device [generic 28]");

    const EscapedError nested = EscapedNested(std::runtime_error("Loading exception"), std::runtime_error("GZIP"));
    // Fatal on failure, because the next lines dereference Inner.
    ASSERT_TRUE(nested.Inner);
    EXPECT_EQ(nested.Inner->TypeName, "std::runtime_error");
    // With the flag true the mark "COMPATIBILITY " goes in front of the outer message, once, and
    // the inner message follows in brackets without a mark.
    EXPECT_EQ(CrashReport::Message(nested, true), "COMPATIBILITY Loading exception (Inner exception: GZIP)");
    EXPECT_EQ(nested.Error.TypeName, "std::runtime_error");  // the type thrown, not the library's wrapper
    // Both were thrown: each carries the call stack of its own throw.
    const std::string trace = CrashReport::Trace(nested);
    // A trace is the type, " -- " and the numbered frames, with the inner error's trace in
    // brackets after the outer one. Each frame ends its line, which is why the closing bracket
    // stands on a line of its own.
    EXPECT_TRUE(trace.starts_with("std::runtime_error -- #0 ")) << trace;
    EXPECT_NE(trace.find(" (Inner exception: std::runtime_error -- #0 "), std::string::npos) << trace;
    EXPECT_TRUE(trace.ends_with("\n)")) << trace;

    // The handler has to cope with this empty result, since any type can be thrown in C++; the
    // death test that throws a 7 covers that path.
    EXPECT_FALSE(EscapedError::From(std::make_exception_ptr(42)));  // not an error object
}

TEST(CrashReport, SecretIsTheLowerCaseDigestOfTheJoinedTexts) {
    // The published test vector: SHA-1("abc").
    EXPECT_EQ(SHA1::Hash("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(CrashReport::Secret("a", "b", "c"), "a9d6c8324dd7c13bf798e82164c14c0bfe27f39f");
    // The three texts are joined with nothing between them, so "ab", "" and "c" hash the same
    // "abc" as "a", "b" and "c" do.
    EXPECT_EQ(CrashReport::Secret("ab", "", "c"), "a9d6c8324dd7c13bf798e82164c14c0bfe27f39f");
    // An empty text is valid input too: SHA-1 still processes one block of padding for it.
    EXPECT_EQ(SHA1::Hash(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

// Thrown from a function of its own, so that the recorded call stack can be recognised by name.
[[gnu::noinline]] void RaiseDamagedStringTable() { throw FormatError("Content/Strings/EN.bin: truncated"); }

TEST(CrashReport, LogRecordsAreAppendedLineByLine) {
    // Records are appended, so whatever earlier tests left in the log has to go before the whole
    // file can be compared.
    std::filesystem::remove(CrashLog());
    Program::ReportCrash(Escaped(std::logic_error("first")), false, CrashLog());  // never thrown: no call stack
    EscapedError nested;
    try {
        try {
            RaiseDamagedStringTable();
        } catch (...) {
            std::throw_with_nested(std::runtime_error("Loading exception"));
        }
    } catch (...) {
        // Taken inside the handler, where current_exception still refers to the nested pair; the
        // copy outlives it.
        nested = *EscapedError::From(std::current_exception());
    }
    Program::ReportCrash(nested, true, CrashLog());

    // Dates and call stacks vary: each is checked for its form and then replaced.
    std::string log = ReadAll(CrashLog());
    // The first record has no call stack, and its empty trace must not leave an empty line between
    // "StackTrace:" and the closing rule.
    EXPECT_EQ(log.find("\n\n"), std::string::npos) << "a blank line in\n" << log;
    // Asks for local time with a numeric offset such as "+01:00"; a "Z" for UTC would not match.
    const std::regex isoDate(R"(Date: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d\n)");
    // A default-constructed regex iterator marks the end, so the distance is the number of
    // matches: one date for each of the two records. It is counted before the dates are replaced
    // below.
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), isoDate), std::sregex_iterator()), 2) << log;
    log = std::regex_replace(log, isoDate, "Date: D\n");
    // Finds where the inner error's own stack begins. The function's name is then searched from
    // here on, so that a match belongs to the inner trace and not to the outer one before it.
    const size_t inner = log.find("Inner exception: Content/Strings/EN.bin: truncated\nStackTrace:\n#0 ");
    ASSERT_NE(inner, std::string::npos) << log;
    EXPECT_NE(log.find("RaiseDamagedStringTable", inner), std::string::npos) << log;
    // Folds each run of frame lines into one "#": "\n#0 a\n#1 b\n#2 c" becomes "\n#". This erases
    // the function names, so the check for RaiseDamagedStringTable has to come first.
    log = std::regex_replace(log, std::regex("(\n#[0-9]+ [^\n]*)+"), "\n#");

    const std::string head = "----------------------- Quillvane crash log -----------------------\n";
    const std::string foot = std::string(69, '-') + "\n";
    const std::string common = "Date: D\nGame version: 1.60.0\nOperating system: " + SystemHelper::Name() + "\n";
    const std::string expected =
        head + common + "Exception Type: std::logic_error\n" + "Message: first\nStackTrace:\n" + foot +
        head + common + "Exception Type: std::runtime_error\n" + "Message: Loading exception\nStackTrace:\n#\n" +
        "Inner exception Type: qv::FormatError\n" + "Inner exception: Content/Strings/EN.bin: truncated\nStackTrace:\n#\n" +
        foot;
    EXPECT_EQ(log, expected);
}

TEST(CrashReport, AppendingToAnUnwritablePlaceFailsQuietly) {
    // The missing parent folder is reported through the return value and not by an exception,
    // because a failure to log must not replace the crash being reported.
    EXPECT_FALSE(CrashReport::AppendLog("/nonexistent-folder/crash.log", "record"));
    EXPECT_FALSE(CrashReport::AppendLog(SaveDirectoryHelper::Instance().Path(), "record"));  // a folder
    // What is no plain file at the log's name fails the same, at once, and stays as it was: the ending game never
    // waits on a FIFO, and no record goes where a link leads.
    const std::filesystem::path log = SaveDirectoryHelper::Instance().Path() / "odd-crash.log";
    for (const qv::testing::OddFile& odd : qv::testing::OddFiles) {
        if (odd.Kind == qv::testing::OddKind::Oversized) continue;  // a large log is still a log
        SCOPED_TRACE(odd.Name);
        qv::testing::MakeOddFile(odd, log, 16);
        // Starts as true, so the check after the run passes only if AppendLog really returned
        // false and not because it was cut off before returning.
        bool appended = true;
        EXPECT_TRUE(qv::testing::RunsWithoutBlocking(log, [&] { appended = CrashReport::AppendLog(log, "record"); }));
        EXPECT_FALSE(appended);
        EXPECT_TRUE(qv::testing::IsKeptOddFile(odd, log, log));
        std::filesystem::remove_all(log);
        // These names lie beside the log, where remove_all on the log does not reach. Removing a
        // file that is not there is no error, so this can run after each kind.
        for (const char* beside : {".loop-a", ".loop-b"}) std::filesystem::remove(log.string() + beside);
    }
}

TEST(CrashReport, NothingIsPostedWithoutAnEndpoint) {
    // Fatal, because with an endpoint built in the crash below would be posted to it.
    ASSERT_EQ(CrashReport::Endpoint(), "");  // the build's default
    test::LoopbackServer server(300);
    // Plain HTTP to this machine is allowed here, so the silence checked below cannot be put down
    // to the refusal of the address; it comes from having no endpoint.
    AllowLoopbackHttpForTests(true);
    Program::ReportCrash(Escaped(std::logic_error("quiet")), false, CrashLog());
    AllowLoopbackHttpForTests(false);
    EXPECT_EQ(server.Request(), "");
}

TEST(CrashReport, OnlyHttpsAddressesAreAccepted) {
    test::LoopbackServer server(300);
    const FormField field{"a", "b"};
    // The loopback permission is off in this test, so even the address of the running server must
    // be refused. The upper-case scheme is in the list because URL schemes do not depend on case.
    for (const std::string& url : {server.Url("/"), std::string("ftp://127.0.0.1/"), std::string("file:///etc/passwd"),
                                    std::string("HTTP://127.0.0.1/")})
        EXPECT_FALSE(PostForm(url, std::span(&field, 1))) << url;
    // A false result could also follow a request that was sent and failed, so the server is asked
    // whether it saw anything.
    EXPECT_EQ(server.Request(), "");
}

TEST(CrashReport, TheFormIsPostedInOrder) {
    // The '&' in the inner message would split the field in two if it were posted without
    // encoding.
    const EscapedError sent = EscapedNested(std::runtime_error("Loading exception"), std::runtime_error("GZIP & more"));
    test::LoopbackServer server;
    ASSERT_NE(server.Port(), 0);
    {
        // The scope ends as soon as the report is posted; the server keeps the request, so the
        // checks below need neither the endpoint nor the permission.
        EndpointScope scope(server.Url("/quillvane_crash.php"));
        Program::ReportCrash(sent, true, CrashLog());
    }
    const std::string request = server.Request();
    EXPECT_TRUE(request.starts_with("POST /quillvane_crash.php HTTP/1.1\r\n")) << request;
    EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);

    const std::string message = "COMPATIBILITY Loading exception (Inner exception: GZIP & more)";
    const std::string os = SystemHelper::Name();
    const auto fields = DecodedForm(server.Body());
    // The digest covers the message as sent, mark included, then the system and the version, so a
    // receiver can recompute it from the other fields. Comparing vectors checks the order of the
    // fields as well as their values.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"secret", CrashReport::Secret(message, os, "1.60.0")},
        {"message", message},
        {"stracktrace", CrashReport::Trace(sent)},
        {"version", "1.60.0"},
        {"os", os},
    };
    EXPECT_EQ(fields, expected);
    // SHA-1 gives 160 bits, which is 40 hexadecimal digits of four bits each.
    EXPECT_EQ(fields[0].second.size(), 40u);
}

// The report says the player was shown a box exactly when the box really came: a known cause whose box the
// system could not show (no display) is not marked, an error of no known cause whose box came is.
TEST(CrashReportDeathTest, TheReportIsMarkedExactlyWhenTheBoxWasShown) {
    // A forked child inherits the server's address and the exception pointers in the table. A
    // child started afresh would run the test from the top and post to a server of its own, which
    // this process could not see.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* Name;
        bool BoxComes;
        std::exception_ptr Error;
        const char* Message;
    };
    // Each error appears twice with only the box differing, so the mark in the message can be put
    // down to the box and not to the kind of error.
    const Case cases[] = {
        {"no known cause, box shown", true, std::make_exception_ptr(std::runtime_error("Character is not supported")),
         "COMPATIBILITY Character is not supported"},
        {"no known cause, no display", false, std::make_exception_ptr(std::runtime_error("Character is not supported")),
         "Character is not supported"},
        {"damaged file, box shown", true, LoadingFailure(FormatError("Content/Strings/EN.bin: truncated")),
         "COMPATIBILITY Loading exception (Inner exception: Content/Strings/EN.bin: truncated)"},
        {"damaged file, no display", false, LoadingFailure(FormatError("Content/Strings/EN.bin: truncated")),
         "Loading exception (Inner exception: Content/Strings/EN.bin: truncated)"},
    };
    int judged = 0;
    for (const Case& c : cases) {
        // A new server for each case, so that a report left from the case before cannot be taken
        // for this one's.
        test::LoopbackServer server;
        ASSERT_NE(server.Port(), 0);
        // The handler ends the child without returning, so the scope's destructor does not run
        // there. That leaves nothing behind: the endpoint, the recorder and the environment are
        // changed in the child's memory only, while the posted form arrives at the parent's
        // server.
        EXPECT_EXIT(
            {
                EndpointScope scope(server.Url("/quillvane_crash.php"));
                if (c.BoxComes) {
                    // A recorder takes the place of the real box and counts as shown, even though
                    // this one does nothing.
                    MessageBox::SetRecorderForTests([](const std::string&, const std::string&, MessageBoxKind) {});
                } else {  // the real box, with no display to show it on
                    // An empty recorder brings the real box back into use.
                    MessageBox::SetRecorderForTests({});
                    // Both variables have to go, because SDL can reach a display through X11 or
                    // through Wayland.
                    unsetenv("DISPLAY");
                    unsetenv("WAYLAND_DISPLAY");
                }
                Program::CurrentDomainOnUnhandledException(c.Error);
            },
            ::testing::ExitedWithCode(Program::CrashExitCode), c.BoxComes ? "" : "The message box could not be shown")
            << c.Name;
        const auto fields = DecodedForm(server.Body());
        // The size is tested first, which keeps fields[1] in range. Index 1 is the message, right
        // after the secret.
        const bool marked = fields.size() == 5 && fields[1].second == c.Message;
        // When nothing was posted there is one empty pair and no fields[1], so the raw body is
        // printed instead.
        EXPECT_TRUE(marked) << c.Name << ": " << (fields.size() > 1 ? fields[1].second : server.Body());
        judged += marked;
    }
    std::printf("reports marked exactly when the box was shown: %d of %zu\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

TEST(CrashReport, EncodingKeepsOnlyUnreservedCharacters) {
    const FormField fields[] = {{"a b", "x&y=z"}, {"c", "~._-Az09/é"}};
    // A space becomes "%20" and not '+', the marks ~ . _ - stay as they are, and '/' is escaped.
    // The 'é' is two bytes in UTF-8, C3 and A9, and each is escaped by itself.
    EXPECT_EQ(EncodeForm(fields), "a%20b=x%26y%3Dz&c=~._-Az09%2F%C3%A9");
}

TEST(CrashReportDeathTest, TheHandlerReportsAndEndsTheProcessAsAFailure) {
    // Forked, so that the child shares this process's temporary home folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::filesystem::path settings = SaveDirectoryHelper::Instance().Path() / "settings.ini";
    const std::filesystem::path crashed = SaveDirectoryHelper::Instance().Path() / "settings.ini.crashed";
    // Emptied so that the record looked for after the child ends can only be the child's own.
    std::filesystem::remove(CrashLog());
    {
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before the child starts.
        std::ofstream(settings) << "Language=3\n";
        std::ofstream(crashed) << "Language=1\n";  // an older crash's copy
    }
    // One pattern covers the whole of stderr, so it checks the order too: summary with the call
    // stack, place of the log, box, end of the rumble. The recorder and the rumble hook write to
    // stderr because a change in the child's memory would not reach the parent. In a POSIX
    // expression '.' matches line breaks as well, which lets ".*" run over the remaining frames.
    EXPECT_EXIT(
        {
            MessageBox::SetRecorderForTests([](const std::string& title, const std::string& message, MessageBoxKind) {
                std::cerr << "box[" << title << "]: " << message << std::endl;
            });
            Program::StopRumbleOnCrash = [] { std::cerr << "rumble stopped" << std::endl; };
            try {
                // A real throw from a named function, since an error from make_exception_ptr would
                // have no frames for the pattern to find.
                RaiseDamagedStringTable();
            } catch (...) {
                Program::CurrentDomainOnUnhandledException(std::current_exception());
            }
        },
        ::testing::ExitedWithCode(Program::CrashExitCode),
        // Printed before anything else, with the call stack of the throw.
        "Quillvane stopped: qv::FormatError: Content/Strings/EN.bin: truncated\n"
        "#0 RaiseDamagedStringTable\\(\\)\\+0x[0-9a-f]+ .*\n#1 .*"
        "The crash log is [^\n]*crash.log\n"
        "box\\[Error\\]: It looks like some files are corrupted.*\n"
        "Damaged: Content/Strings/EN.bin: truncated\n"
        "rumble stopped");
    // A damaged content file has nothing to do with the player's settings: they stay where they are.
    EXPECT_EQ(ReadAll(settings), "Language=3\n");
    // The copy kept from an older crash must survive as well, as this crash has no reason to
    // replace it.
    EXPECT_EQ(ReadAll(crashed), "Language=1\n");
    // Written by the child and read here, which works because both use the same save folder.
    EXPECT_NE(ReadAll(CrashLog()).find("Message: Content/Strings/EN.bin: truncated\nStackTrace:\n#0 "), std::string::npos);

    // An error of no known cause still reaches the player in a box, with its own words, not only on stderr.
    EXPECT_EXIT(
        {
            MessageBox::SetRecorderForTests([](const std::string& title, const std::string& message, MessageBoxKind) {
                std::cerr << "box[" << title << "]: " << message << std::endl;
            });
            Program::CurrentDomainOnUnhandledException(
                std::make_exception_ptr(std::runtime_error("Character is not supported by the font.")));
        },
        ::testing::ExitedWithCode(Program::CrashExitCode),
        "Quillvane stopped: std::runtime_error: Character is not supported by the font.\n.*"
        "box\\[Error\\]: The game stopped on an error it did not expect:\n\n"
        "Character is not supported by the font.\n\nIts details are kept in crash.log");

    // An escaped object that is not an error: no record, but a line on stderr and the process still ends as a failure.
    std::filesystem::remove(CrashLog());
    // An int yields no EscapedError, so there is neither a type nor a message to put in a record
    // or a box.
    EXPECT_EXIT(Program::CurrentDomainOnUnhandledException(std::make_exception_ptr(7)),
                ::testing::ExitedWithCode(Program::CrashExitCode), "an error that is not an exception escaped");
    // The log was removed just before, so its absence shows that the child wrote none.
    EXPECT_FALSE(std::filesystem::exists(CrashLog()));
}

// Only a crash the settings may have caused (the window or the graphics device) sets them aside; the next start
// then begins with the defaults. Any other crash keeps them as they are.
TEST(CrashReportDeathTest, OnlyAWindowOrGraphicsCrashSetsTheSettingsAside) {
    // The child is forked, so it works on this process's save folder and its moves of the settings
    // can be checked here.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* Name;
        std::exception_ptr Error;
        bool SetAside;
    };
    // The cases that keep the settings cover damaged content, sound, storage and no known cause.
    // The nested graphics error shows that the decision looks through the loading task's wrapper,
    // as classification does.
    const Case cases[] = {
        {"graphics device", std::make_exception_ptr(NoSuitableGraphicsDeviceException("Cannot open the window")), true},
        {"graphics behind the loading task",
         LoadingFailure(NoSuitableGraphicsDeviceException("no context")), true},
        {"damaged content", std::make_exception_ptr(FormatError("Content/Rooms.bin: truncated")), false},
        {"sound", std::make_exception_ptr(SoundError("Sound system couldn't be updated")), false},
        {"full disk", std::make_exception_ptr(FileWriteError(std::make_error_code(std::errc::no_space_on_device), "/s")),
         false},
        {"unknown", std::make_exception_ptr(std::logic_error("index out of range")), false},
    };
    const std::filesystem::path settings = SaveDirectoryHelper::Instance().Path() / "settings.ini";
    const std::filesystem::path crashed = SaveDirectoryHelper::Instance().Path() / "settings.ini.crashed";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A copy left by the case before would make the check below pass or fail for the wrong
        // reason.
        std::filesystem::remove(crashed);
        // Written anew for each case, because a case that sets the settings aside leaves no such
        // file.
        std::ofstream(settings) << "Language=3\n";
        EXPECT_EXIT(
            {
                MessageBox::SetRecorderForTests([](const std::string&, const std::string&, MessageBoxKind) {});
                Program::CurrentDomainOnUnhandledException(c.Error);
            },
            ::testing::ExitedWithCode(Program::CrashExitCode), "");
        // Exactly one of the two files may exist afterwards: the settings are moved, not copied,
        // so that the next start finds none and begins with the defaults.
        EXPECT_EQ(std::filesystem::exists(settings), !c.SetAside);
        EXPECT_EQ(std::filesystem::exists(crashed), c.SetAside);
    }
    std::filesystem::remove(settings);
    std::filesystem::remove(crashed);
}

// The box names what is damaged and never tells the player to remove their save; a failed write is named for
// what it is rather than always "Not enough storage".
TEST(CrashReport, TheBoxNamesTheDamagedFileOrTheFailedWrite) {
    struct Case {
        const char* Name;
        EscapedError Error;
        std::vector<std::string> Says;
    };
    // Each row lists words the box must contain. For a nested error they come from the inner one,
    // because "Loading exception" would tell the player nothing about the file.
    const Case cases[] = {
        {"damaged file", Escaped(FormatError("Content/Rooms.bin: damaged gzip stream")),
         {"reinstalling the game", "\n\nDamaged: Content/Rooms.bin: damaged gzip stream"}},
        {"damaged file behind the loading task",
         EscapedNested(std::runtime_error("Loading exception"), FormatError("Localizations/EN: truncated")),
         {"Damaged: Localizations/EN: truncated"}},
        {"full disk", Escaped(FileWriteError(std::make_error_code(std::errc::no_space_on_device), "/save/0.sav")),
         {"the disk is full"}},
        {"read-only disk", Escaped(FileError("rename", std::errc::read_only_file_system)), {"the disk is read-only"}},
        {"refused write", Escaped(FileWriteError(std::make_error_code(std::errc::permission_denied), "/save/0.sav")),
         {"no permission"}},
        {"refused access elsewhere than macOS", Escaped(FileError("open", std::errc::permission_denied)),
         {"no permission"}},
        {"failing disk", Escaped(FileWriteError(std::make_error_code(std::errc::io_error), "/save/0.sav")),
         {"input/output error"}},
    };
    for (const Case& c : cases) {
        // The cause comes from Classify, so a row passes only if classification and wording fit
        // together. The false stands for a system other than macOS, where a refused access is
        // worded as a refused write; with true it would speak of the Downloads folder.
        const std::string box = CrashReport::BoxMessage(c.Error, CrashReport::Classify(c.Error), false);
        for (const std::string& part : c.Says) EXPECT_NE(box.find(part), std::string::npos) << c.Name << ": " << box;
        // Checked for each row, because the advice must not cost players their progress whatever
        // the cause is.
        for (const char* never : {"removing the files", "delete", "remove your save"})
            EXPECT_EQ(box.find(never), std::string::npos) << c.Name << ": " << box;
        // "Not enough storage" only where the disk is full.
        EXPECT_EQ(box.find("Not enough storage") != std::string::npos, box.find("the disk is full") != std::string::npos)
            << c.Name << ": " << box;
    }
}

// The game's own readers of content files, each meeting a content folder where its file is missing: whatever the
// file, the player gets the damaged-files box naming it, not a window that closes without a word.
TEST(CrashReport, AMissingContentFileEndsInABoxNamingIt) {
    // The folder exists but is empty, so what fails is the opening of the single file.
    const std::filesystem::path root = SaveDirectoryHelper::Instance().Path() / "EmptyContent";
    std::filesystem::create_directories(root);
    struct Case {
        const char* Name;
        // std::function gives three loaders with different signatures one type, so that they fit
        // in one table.
        std::function<void()> Load;
        std::string File;
    };
    // The callbacks passed along are mere stubs, since each load has to fail on its file before
    // they matter. File holds the full path as the box must show it; for the font this includes
    // the ".fnt" that Load adds. The lambdas refer to `root`, so they must run before this test
    // ends.
    const Case cases[] = {
        {"string table", [&] { Localization(root).Load(Language::EN); }, (root / "Localizations/EN").string()},
        {"catalog", [&] { ReadCatalogFile(root, "Rooms", [](BinaryReader&) {}); }, (root / "Rooms").string()},
        {"font", [&] { BMFont::Load("Fonts/Main", root, [](const std::string&) { return nullptr; }); },
         (root / "Fonts/Main.fnt").string()},
    };
    for (const Case& c : cases) {
        // In the game these loads can run inside a loading task, so each is tried both bare and
        // wrapped; the box has to name the file either way.
        for (const bool behindTheLoadingTask : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (behindTheLoadingTask ? " behind the loading task" : ""));
            std::exception_ptr thrown;
            try {
                try {
                    c.Load();
                } catch (...) {
                    // A bare throw hands on the original error with its type unchanged; otherwise
                    // the line below wraps it as the loading task would.
                    if (!behindTheLoadingTask) throw;
                    std::throw_with_nested(std::runtime_error("Loading exception"));
                }
            } catch (...) {
                thrown = std::current_exception();
            }
            // A null pointer means the load succeeded without its file. It has to stop here,
            // because the next line dereferences the result of From.
            ASSERT_TRUE(thrown);
            const EscapedError escaped = *EscapedError::From(thrown);
            // Fatal, because the box below is asked for with this cause written out and would mean
            // little if the classification were different.
            ASSERT_EQ(CrashReport::Classify(escaped), CrashCause::CorruptedFiles);
            const std::string box = CrashReport::BoxMessage(escaped, CrashCause::CorruptedFiles, false);
            EXPECT_NE(box.find("Cannot read " + c.File + " (No such file or directory)"), std::string::npos) << box;
        }
    }
    std::filesystem::remove_all(root);
}

// A display that is not there is no fault of the settings: the game says there is no display and keeps them.
TEST(CrashReportDeathTest, NoDisplayKeepsTheSettings) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::filesystem::path settings = SaveDirectoryHelper::Instance().Path() / "settings.ini";
    const std::filesystem::path crashed = SaveDirectoryHelper::Instance().Path() / "settings.ini.crashed";
    // Covers a display that is named but not there, and no name at all. The cast is needed because
    // a string literal and a bare nullptr give the loop's list no common type to deduce.
    for (const char* display : {":9731", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(display ? display : "DISPLAY not set");
        std::exception_ptr thrown;
        {
            // Wayland and the driver override are cleared along with DISPLAY, because SDL could
            // otherwise start its video through one of them. The settings hold for this block
            // only, so the child below starts with the usual environment.
            qv::testing::ScopedEnv named("DISPLAY", display), wayland("WAYLAND_DISPLAY", nullptr),
                driver("SDL_VIDEODRIVER", nullptr);
            try {
                StartVideoSystem();
                // Reached when video did start after all; it is shut down again so that no later
                // test inherits it.
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
            } catch (...) {
                thrown = std::current_exception();
            }
        }
        // Without an error there is nothing to hand to the crash handler, so the rest cannot be
        // tested on such a machine.
        if (!thrown) GTEST_SKIP() << "this machine has a display of its own";
        std::filesystem::remove(crashed);
        std::ofstream(settings) << "Language=3\n";
        EXPECT_EXIT(
            {
                MessageBox::SetRecorderForTests(
                    [](const std::string& title, const std::string& message, MessageBoxKind) {
                        std::cerr << "box[" << title << "]: " << message << std::endl;
                    });
                Program::CurrentDomainOnUnhandledException(thrown);
            },
            ::testing::ExitedWithCode(Program::CrashExitCode),
            "box\\[Error\\]: The game found no display to open its window on.*settings and saves are kept");
        // The window could not be opened here either, yet unlike a missing graphics device this
        // must leave the settings in place and make no copy.
        EXPECT_EQ(ReadAll(settings), "Language=3\n");
        EXPECT_FALSE(std::filesystem::exists(crashed));
    }
    std::filesystem::remove(settings);
}

// HOME naming a plain file, or a plain file where the save folder goes: the game cannot start, and says why on
// stderr and in a box naming the file in the way, though it has nowhere to write its crash log.
TEST(CrashReportDeathTest, ASaveFolderThatCannotBeMadeIsSaidInABox) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::filesystem::path root = SaveDirectoryHelper::Instance().Path() / "Homes";
    std::filesystem::create_directories(root / "home");
    std::ofstream(root / "plain") << "not a folder";
    // A plain file under the very name the save folder needs, so creating the folder fails
    // although the home folder itself is in order.
    std::ofstream(root / "home" / ".quillvane") << "not a folder";
    struct Case {
        const char* Name;
        std::filesystem::path Home, Blocker;
        const char* Advice;
    };
    // The blocker is the path that has to be a folder and is not: the home itself in the first
    // case, the entry inside it in the second. The advice differs with it, since one is mended by
    // changing HOME and the other by moving a file.
    const Case cases[] = {
        {"HOME is a plain file", root / "plain", root / "plain", "make sure that HOME names your home folder"},
        {"the save folder is a plain file", root / "home", root / "home" / ".quillvane", "move or rename that file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::exception_ptr thrown;
        try {
            // The constructor itself must throw, as it is what makes the folder; the object is not
            // used.
            SaveDirectoryHelper made(c.Home, false, false);
        } catch (...) {
            thrown = std::current_exception();
        }
        ASSERT_TRUE(thrown);
        const EscapedError escaped = *EscapedError::From(thrown);
        EXPECT_EQ(CrashReport::Classify(escaped), CrashCause::SaveFolder);
        // Compared as paths, which go element by element, so a doubled slash in the text would not
        // matter.
        EXPECT_EQ(std::filesystem::path(escaped.Error.Blocker), c.Blocker);
        // The file in the way has to be named both on stderr and in the box, because there is no
        // log to look it up in. The "(.*\n)*" passes over the call stack between the two.
        EXPECT_EXIT(
            {
                MessageBox::SetRecorderForTests([](const std::string& title, const std::string& message, MessageBoxKind) {
                    std::cerr << "box[" << title << "]: " << message << std::endl;
                });
                Program::CurrentDomainOnUnhandledException(thrown);
            },
            ::testing::ExitedWithCode(Program::CrashExitCode),
            "Quillvane stopped: qv::SaveFolderError: [^\n]*Cannot create the save folder[^\n]*\n(.*\n)*"
            "box\\[Error\\]: The game cannot make the folder where it keeps your settings and saves \\(" +
                (c.Home / ".quillvane").string() + "\\): " + c.Blocker.string() + " is a file, not a folder\\. [^\n]*" +
                c.Advice);
        // Asked for again with the macOS flag, since the child above runs with this system's
        // wording only.
        const std::string box = CrashReport::BoxMessage(escaped, CrashCause::SaveFolder, true);
        EXPECT_NE(box.find(c.Blocker.string() + " is a file, not a folder"), std::string::npos) << "macOS: " << box;
    }
    // No save folder, so no log; stderr says so instead of naming a log that is not there.
    const std::string said = CrashReport::Summary(Escaped(std::logic_error("x")), {});
    // The empty path given to Summary stands for no log having been written.
    EXPECT_NE(said.find("No crash log was written"), std::string::npos) << said;
    EXPECT_EQ(said.find("The crash log is"), std::string::npos) << said;
    // A folder the game may not make (or a full disk) is said as a write there would be, naming the folder.
    const EscapedError refused = Escaped(SaveFolderError("Cannot create the save folder", "/home/p/.quillvane",
                                                         std::make_error_code(std::errc::permission_denied)));
    EXPECT_EQ(CrashReport::Classify(refused), CrashCause::SaveFolder);
    // Both systems must give the same reason here. This differs from a refused open, which on
    // macOS is answered with the Downloads folder text.
    for (const bool mac : {false, true}) {
        const std::string box = CrashReport::BoxMessage(refused, CrashCause::SaveFolder, mac);
        EXPECT_NE(box.find("no permission"), std::string::npos) << box;
        EXPECT_NE(box.find("Save folder: /home/p/.quillvane"), std::string::npos) << box;
    }
    // Neither HOME nor the account names a home folder.
    const EscapedError homeless = Escaped(SaveFolderError("Cannot find the user's home folder", {},
                                                          std::make_error_code(std::errc::no_such_file_or_directory)));
    // The folder in this error is an empty path, so there is none to name and the box has to speak
    // of HOME instead.
    EXPECT_EQ(CrashReport::Classify(homeless), CrashCause::SaveFolder);
    EXPECT_NE(CrashReport::BoxMessage(homeless, CrashCause::SaveFolder, false).find("HOME is not set"), std::string::npos);
    std::filesystem::remove_all(root);
}

// Under a limit on file size (ulimit -f) a save fails as a write does, with its reason, instead of the signal
// ending the game and leaving a half-written ".tmp"; the save it would have replaced stays whole.
TEST(ProgramDeathTest, AFileSizeLimitFailsTheWriteInsteadOfEndingTheGame) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::filesystem::path save = SaveDirectoryHelper::Instance().Path() / "limited.sav";
    // Ten bytes stay below the limit of 64 set later, and this save is written in the parent
    // before any limit exists.
    const std::vector<uint8_t> before(10, 7);
    ASSERT_TRUE(WriteFileAtomic(save, before));
    // PrepareProcess has to come before the write: by default a write past the limit raises
    // SIGXFSZ, which ends the process, and only without that does it fail with EFBIG, the
    // file_too_large tested here. Writing 4096 bytes goes well past 64. The limit is set in the
    // child because an ordinary process cannot raise a lowered hard limit again. Exit code 0 means
    // the expected error came back, 2 means any other outcome, and a death by signal would match
    // neither.
    EXPECT_EXIT(
        {
            Program::PrepareProcess();
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 64;
            setrlimit(RLIMIT_FSIZE, &limit);
            std::error_code error;
            WriteFileAtomic(save, std::vector<uint8_t>(4096, 1), error);
            std::_Exit(error == std::errc::file_too_large ? 0 : 2);  // stderr is under the limit too: no words
        },
        ::testing::ExitedWithCode(0), "");
    // The same code that the child got back must turn into words that name the limit and do not
    // blame a full disk.
    const std::string said = CrashReport::StorageText(std::make_error_code(std::errc::file_too_large));
    EXPECT_NE(said.find("limits the size of the files"), std::string::npos) << said;
    std::ifstream in(save, std::ios::binary);
    // The ten old bytes must be intact, which holds only if the new content goes to another file
    // first and replaces the save after it is complete.
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), before);
    std::filesystem::path tmp = save;
    // += extends the file name to "limited.sav.tmp"; /= would have named an entry inside it.
    tmp += ".tmp";
    EXPECT_FALSE(std::filesystem::exists(tmp));
    std::filesystem::remove(save);
}

// A home folder that is not there is what the player must mend: the box names it, never the disk. A save folder
// that went away while the game ran is said as gone, not as an input/output error.
TEST(CrashReport, AHomeFolderThatIsNotThereIsNamedNotTheDisk) {
    const std::filesystem::path root = SaveDirectoryHelper::Instance().Path() / "Gone";
    // Clears what an interrupted run may have left, since create_symlink fails when the link
    // already exists.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // Creating a link does not require its target to exist. The parent "unplugged" is missing as
    // well, so the check at the end can tell whether anything was created through the link.
    std::filesystem::create_symlink(root / "unplugged" / "home", root / "home");
    std::exception_ptr thrown;
    try {
        SaveDirectoryHelper made(root / "home", false, false);
    } catch (...) {
        thrown = std::current_exception();
    }
    ASSERT_TRUE(thrown) << "a save folder was made through a link that leads nowhere";
    const EscapedError escaped = *EscapedError::From(thrown);
    ASSERT_EQ(CrashReport::Classify(escaped), CrashCause::SaveFolder);
    const std::string box = CrashReport::BoxMessage(escaped, CrashCause::SaveFolder, false);
    // Compared whole, because three paths have to be in their right places: the save folder that
    // was wanted, the home folder, and where the link leads.
    EXPECT_EQ(box, "The game cannot make the folder where it keeps your settings and saves (" +
                       (root / "home" / ".quillvane").string() + "): your home folder " + (root / "home").string() +
                       " is a link to " + (root / "unplugged" / "home").string() +
                       ", which does not exist. Please make sure that HOME names your home folder, and start the "
                       "game again.");
    EXPECT_FALSE(std::filesystem::exists(root / "unplugged")) << "the link's target was made";

    // A vanished folder can show up as either code: the first when part of the path is missing,
    // the second when a plain file stands where a folder was.
    for (const std::errc gone : {std::errc::no_such_file_or_directory, std::errc::not_a_directory}) {
        const std::string said = CrashReport::StorageText(std::make_error_code(gone));
        EXPECT_EQ(said.find("input/output"), std::string::npos) << said;
        EXPECT_NE(said.find("the folder it keeps them in is gone"), std::string::npos) << said;
    }
    // remove_all deletes the link itself and does not follow it.
    std::filesystem::remove_all(root);
}
