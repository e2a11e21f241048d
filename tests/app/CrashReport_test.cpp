#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <system_error>

#include "LoopbackServer.h"
#include "app/CrashReport.h"
#include "app/Program.h"
#include "app/SHA1.h"
#include "app/SaveDirectoryHelper.h"
#include "app/SystemHelper.h"
#include "platform/DeviceErrors.h"
#include "platform/HttpPost.h"
#include "platform/MessageBox.h"
#include "state/UserPreferences.h"

using namespace qv;

namespace {

template <class E> EscapedError Escaped(E error) { return *EscapedError::From(std::make_exception_ptr(error)); }

template <class Outer, class Inner> EscapedError EscapedNested(Outer outer, Inner inner) {
    try {
        try {
            throw inner;
        } catch (...) {
            std::throw_with_nested(outer);
        }
    } catch (...) {
        return *EscapedError::From(std::current_exception());
    }
}

std::filesystem::filesystem_error FileError(const char* what, std::errc code) {
    return std::filesystem::filesystem_error(what, std::make_error_code(code));
}

std::filesystem::path CrashLog() { return SaveDirectoryHelper::Instance().Path() / "crash.log"; }

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> DecodedForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const std::string& pair : Split(body, "&")) {
        const size_t eq = pair.find('=');
        fields.emplace_back(PercentDecoded(pair.substr(0, eq)), PercentDecoded(pair.substr(eq + 1)));
    }
    return fields;
}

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

TEST(CrashReport, KnownCausesAndTheirOrder) {
    struct Case {
        const char* name;
        EscapedError error;
        CrashCause expected;
    };
    const Case cases[] = {
        {"damaged compressed file", Escaped(std::runtime_error("GZIP header is damaged")), CrashCause::CorruptedFiles},
        {"padding in the inner error", EscapedNested(std::runtime_error("load"), std::runtime_error("Padding is invalid")),
         CrashCause::CorruptedFiles},
        {"not a content file", Escaped(std::runtime_error("not a valid XNB file")), CrashCause::CorruptedFiles},
        {"corrupted wins over sound", Escaped(std::runtime_error("OpenAL GZIP")), CrashCause::CorruptedFiles},
        {"tests are case-sensitive", Escaped(std::runtime_error("gzip header")), CrashCause::None},
        {"no audio device", Escaped(NoAudioHardwareException("none")), CrashCause::SoundDriver},
        {"sound engine not running", Escaped(std::runtime_error("No instance running")), CrashCause::SoundDriver},
        {"audio context", Escaped(std::runtime_error("could not make the audio context")), CrashCause::SoundDriver},
        {"no graphics device", Escaped(NoSuitableGraphicsDeviceException("none")), CrashCause::GraphicsDriver},
        {"shader", Escaped(std::runtime_error("Shader compile failed")), CrashCause::GraphicsDriver},
        {"effect", Escaped(std::runtime_error("the effect is missing")), CrashCause::GraphicsDriver},
        {"OpenGL in the inner error only",
         EscapedNested(std::runtime_error("Loading exception"), std::runtime_error("OpenGL 3.0 needed")),
         CrashCause::GraphicsDriver},
        {"access denied", Escaped(FileError("open", std::errc::permission_denied)), CrashCause::InstallLocation},
        {"input/output with enough storage", Escaped(FileError("not enough storage", std::errc::io_error)),
         CrashCause::Storage},
        {"input/output with sharing violation", Escaped(FileError("Sharing violation", std::errc::io_error)),
         CrashCause::Storage},
        {"enough storage in any inner error",
         EscapedNested(std::runtime_error("save"), std::runtime_error("not enough storage")), CrashCause::Storage},
        {"enough storage, but not input/output", Escaped(std::runtime_error("not enough storage")), CrashCause::None},
        {"input/output of no known kind", Escaped(FileError("read failed", std::errc::io_error)), CrashCause::None},
        {"unknown cause", Escaped(std::logic_error("index out of range")), CrashCause::None},
    };
    for (const Case& c : cases) EXPECT_EQ(CrashReport::Classify(c.error), c.expected) << c.name;
}

TEST(CrashReport, BoxTexts) {
    EXPECT_TRUE(CrashReport::BoxText(CrashCause::None, false).empty());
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
    EXPECT_EQ(plain.Error.TypeName, "std::logic_error");
    EXPECT_FALSE(plain.Inner);
    EXPECT_EQ(CrashReport::Message(plain, false), "bad index");
    EXPECT_EQ(CrashReport::Trace(plain), "std::logic_error -- ");

    const EscapedError nested = EscapedNested(std::runtime_error("Loading exception"), std::runtime_error("GZIP"));
    ASSERT_TRUE(nested.Inner);
    EXPECT_EQ(nested.Inner->TypeName, "std::runtime_error");
    EXPECT_EQ(CrashReport::Message(nested, true), "COMPATIBILITY Loading exception (Inner exception: GZIP)");
    EXPECT_EQ(nested.Error.TypeName, "std::runtime_error");  // the type thrown, not the library's wrapper
    EXPECT_EQ(CrashReport::Trace(nested), "std::runtime_error --  (Inner exception: std::runtime_error -- )");

    EXPECT_FALSE(EscapedError::From(std::make_exception_ptr(42)));  // not an error object
}

TEST(CrashReport, SecretIsTheLowerCaseDigestOfTheJoinedTexts) {
    // The published test vector: SHA-1("abc").
    EXPECT_EQ(SHA1::Hash("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(CrashReport::Secret("a", "b", "c"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(CrashReport::Secret("ab", "", "c"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(SHA1::Hash(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

TEST(CrashReport, LogRecordsAreAppendedItemByItem) {
    std::filesystem::remove(CrashLog());
    Program::ReportCrash(Escaped(std::logic_error("first")), false);
    const EscapedError nested = EscapedNested(std::runtime_error("Loading exception"), std::runtime_error("GZIP"));
    Program::ReportCrash(nested, true);

    // The dates vary: each is checked for its presence and then replaced.
    std::string log = ReadAll(CrashLog());
    for (size_t at = 0; (at = log.find("Date: ", at)) != std::string::npos; at += 7) {
        const size_t end = log.find("\n\n\n", at);
        ASSERT_GT(end, at + 6) << "empty date";
        log.replace(at, end - at, "Date: D");
    }
    const std::string head = "----------------------- Quillvane crash log -----------------------\n\n\n";
    const std::string foot = std::string(69, '-') + "\n\n\n";
    const std::string common =
        "Date: D\n\n\nGame version: 1.60.0\n\n\nOperating system: " + SystemHelper::Name() + "\n\n\n";
    const std::string expected =
        head + common + "Exception Type: std::logic_error\n\n\n" + "Message: first\nStackTrace: \n\n\n\n" + foot +
        head + common + "Exception Type: std::runtime_error\n\n\n" +
        "Message: Loading exception\nStackTrace: \n\n\n\n" + "Inner exception Type: std::runtime_error\n\n\n" +
        "Inner exception: GZIP\nStackTrace: \n\n\n\n" + foot;
    EXPECT_EQ(log, expected);
}

TEST(CrashReport, AppendingToAnUnwritablePlaceFailsQuietly) {
    EXPECT_FALSE(CrashReport::AppendLog("/nonexistent-folder/crash.log", "record"));
    EXPECT_FALSE(CrashReport::AppendLog(SaveDirectoryHelper::Instance().Path(), "record"));  // a folder
}

TEST(CrashReport, NothingIsPostedWithoutAnEndpoint) {
    ASSERT_EQ(CrashReport::Endpoint(), "");  // the build's default
    test::LoopbackServer server(300);
    AllowLoopbackHttpForTests(true);
    Program::ReportCrash(Escaped(std::logic_error("quiet")), false);
    AllowLoopbackHttpForTests(false);
    EXPECT_EQ(server.Request(), "");
}

TEST(CrashReport, OnlyHttpsAddressesAreAccepted) {
    test::LoopbackServer server(300);
    const FormField field{"a", "b"};
    for (const std::string& url : {server.Url("/"), std::string("ftp://127.0.0.1/"), std::string("file:///etc/passwd"),
                                    std::string("HTTP://127.0.0.1/")})
        EXPECT_FALSE(PostForm(url, std::span(&field, 1))) << url;
    EXPECT_EQ(server.Request(), "");
}

TEST(CrashReport, TheFormIsPostedInOrder) {
    test::LoopbackServer server;
    ASSERT_NE(server.Port(), 0);
    {
        EndpointScope scope(server.Url("/quillvane_crash.php"));
        Program::ReportCrash(EscapedNested(std::runtime_error("Loading exception"), std::runtime_error("GZIP & more")),
                             true);
    }
    const std::string request = server.Request();
    EXPECT_TRUE(request.starts_with("POST /quillvane_crash.php HTTP/1.1\r\n")) << request;
    EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);

    const std::string message = "COMPATIBILITY Loading exception (Inner exception: GZIP & more)";
    const std::string os = SystemHelper::Name();
    const auto fields = DecodedForm(server.Body());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"secret", CrashReport::Secret(message, os, "1.60.0")},
        {"message", message},
        {"stracktrace", "std::runtime_error --  (Inner exception: std::runtime_error -- )"},
        {"version", "1.60.0"},
        {"os", os},
    };
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(fields[0].second.size(), 40u);
}

TEST(CrashReport, EncodingKeepsOnlyUnreservedCharacters) {
    const FormField fields[] = {{"a b", "x&y=z"}, {"c", "~._-Az09/é"}};
    EXPECT_EQ(EncodeForm(fields), "a%20b=x%26y%3Dz&c=~._-Az09%2F%C3%A9");
}

TEST(CrashReportDeathTest, TheHandlerReportsAndEndsTheProcessAsAFailure) {
    // Forked, so that the child shares this process's temporary home folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::filesystem::path settings = SaveDirectoryHelper::Instance().Path() / "settings.ini";
    std::filesystem::remove(CrashLog());
    {
        std::ofstream(settings) << "Language=0\n";
    }
    ASSERT_TRUE(std::filesystem::exists(settings));
    EXPECT_EXIT(
        {
            MessageBox::SetRecorderForTests([](const std::string& title, const std::string& message, MessageBoxKind) {
                std::cerr << "box[" << title << "]: " << message << std::endl;
            });
            Program::StopRumbleOnCrash = [] { std::cerr << "rumble stopped" << std::endl; };
            Program::CurrentDomainOnUnhandledException(std::make_exception_ptr(std::runtime_error("GZIP broken")));
        },
        ::testing::ExitedWithCode(Program::CrashExitCode), "box\\[Error\\]: It looks like some files are corrupted.*\n"
                                                           "rumble stopped");
    EXPECT_FALSE(std::filesystem::exists(settings));
    EXPECT_NE(ReadAll(CrashLog()).find("Message: GZIP broken\n"), std::string::npos);

    // An escaped object that is not an error: no record, but the process still ends as a failure.
    std::filesystem::remove(CrashLog());
    EXPECT_EXIT(Program::CurrentDomainOnUnhandledException(std::make_exception_ptr(7)),
                ::testing::ExitedWithCode(Program::CrashExitCode), "");
    EXPECT_FALSE(std::filesystem::exists(CrashLog()));
}
