#include "app/CrashReport.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ios>
#include <locale>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <typeinfo>

#include "app/SHA1.h"
#include "platform/DeviceErrors.h"

// A deployment names its report server at build time, e.g. -DQV_CRASH_REPORT_ENDPOINT="\"https://...\"".
#ifndef QV_CRASH_REPORT_ENDPOINT
#define QV_CRASH_REPORT_ENDPOINT ""
#endif

namespace qv {

namespace {

std::string Demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

ErrorKind KindOf(const std::exception& e) {
    if (dynamic_cast<const NoAudioHardwareException*>(&e)) return ErrorKind::NoAudioHardware;
    if (dynamic_cast<const NoSuitableGraphicsDeviceException*>(&e)) return ErrorKind::NoSuitableGraphicsDevice;
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
        const std::error_code code = system->code();
        if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
            return ErrorKind::AccessDenied;
        if (dynamic_cast<const std::filesystem::filesystem_error*>(&e) || dynamic_cast<const std::ios_base::failure*>(&e))
            return ErrorKind::InputOutput;
    }
    return ErrorKind::Other;
}

// std::throw_with_nested wraps the thrown type in a library class; the log names the type the game threw.
std::string ThrownTypeName(const std::exception& e) {
    std::string name = Demangled(typeid(e));
    constexpr std::string_view wrapper = "std::_Nested_exception<";
    if (name.starts_with(wrapper) && name.ends_with('>')) name = name.substr(wrapper.size(), name.size() - wrapper.size() - 1);
    return name;
}

ErrorDescription Describe(const std::exception& e) {
    return ErrorDescription{.TypeName = ThrownTypeName(e), .Message = e.what(), .StackTrace = {}, .Kind = KindOf(e)};
}

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool MessageOrInnerHas(const EscapedError& error, std::string_view part) {
    return Has(error.Error.Message, part) || (error.Inner && Has(error.Inner->Message, part));
}

bool InnerHas(const EscapedError& error, std::string_view part) { return error.Inner && Has(error.Inner->Message, part); }

bool IsSoundDriver(const ErrorDescription& e) {
    return e.Kind == ErrorKind::NoAudioHardware || Has(e.Message, "OpenAL") || Has(e.Message, "No instance running") ||
           Has(e.Message, "audio context") || Has(e.StackTrace, "OpenALSoundController");
}

bool IsGraphicsDriver(const EscapedError& error) {
    const ErrorDescription& e = error.Error;
    return e.Kind == ErrorKind::NoSuitableGraphicsDevice || Has(e.Message, "ARB_framebuffer_object") ||
           Has(e.Message, "Shader") || Has(e.Message, "effect") || Has(e.Message, "OpenGL") ||
           Has(e.StackTrace, "FramebufferHelperEXT") || InnerHas(error, "OpenGL");
}

bool IsStorage(const EscapedError& error, std::string_view part) {
    return (error.Error.Kind == ErrorKind::InputOutput && Has(error.Error.Message, part)) || InnerHas(error, part);
}

std::mutex endpointLock;
std::optional<std::string> endpointForTests;  // guarded by endpointLock

}  // namespace

std::optional<EscapedError> EscapedError::From(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        EscapedError escaped{.Error = Describe(e), .Inner = std::nullopt};
        try {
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
    if (MessageOrInnerHas(error, "GZIP") || MessageOrInnerHas(error, "Padding") || MessageOrInnerHas(error, "valid XNB"))
        return CrashCause::CorruptedFiles;
    if (IsSoundDriver(error.Error)) return CrashCause::SoundDriver;
    if (IsGraphicsDriver(error)) return CrashCause::GraphicsDriver;
    if (error.Error.Kind == ErrorKind::AccessDenied) return CrashCause::InstallLocation;
    if (IsStorage(error, "enough storage") || IsStorage(error, "Sharing violation")) return CrashCause::Storage;
    return CrashCause::None;
}

std::string_view CrashReport::BoxText(CrashCause cause, bool isMac) {
    switch (cause) {
        case CrashCause::None: return {};
        case CrashCause::CorruptedFiles:
            return "It looks like some files are corrupted... Let's assume this is bad luck and try reinstalling the game "
                   "(or removing the files in your save folder). :( If it happens again, feel free to drop by the Steam "
                   "forum.";
        case CrashCause::SoundDriver:
            return "Your sound driver is not compatible (or another software is blocking audio). Try updating it and "
                   "verify that the audio output is well configured (and connected). In case of doubt, feel free to drop "
                   "by the Steam forum.";
        case CrashCause::GraphicsDriver:
            return "Your graphics driver is not compatible. Try updating it and verify that it meets the OpenGL 3.0 "
                   "requirement. In case of doubt, feel free to drop by the Steam forum.";
        case CrashCause::InstallLocation:
            if (isMac)
                return "Your are running the game from your Downloads folder, please install it correctly elsewhere for "
                       "MacOS to allow its use.";
            [[fallthrough]];
        case CrashCause::Storage:
            return "Not enough storage, please free some space to run the game correctly and make sure that the game has "
                   "write access.";
    }
    return {};
}

std::string CrashReport::LogRecord(const EscapedError& error, std::string_view date, std::string_view osName,
                                   std::string_view lineBreak) {
    const std::string lb(lineBreak);
    const std::string end = lb + lb + lb;
    std::string record;
    auto item = [&](const std::string& text) { record += text + end; };
    item("----------------------- Quillvane crash log -----------------------");
    item("Date: " + std::string(date));
    item("Game version: 1.60.0");
    item("Operating system: " + std::string(osName));
    item("Exception Type: " + error.Error.TypeName);
    item("Message: " + error.Error.Message + lb + "StackTrace: " + lb + error.Error.StackTrace);
    if (error.Inner) {
        item("Inner exception Type: " + error.Inner->TypeName);
        item("Inner exception: " + error.Inner->Message + lb + "StackTrace: " + lb + error.Inner->StackTrace);
    }
    item("---------------------------------------------------------------------");
    return record;
}

std::string CrashReport::LocalDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream out;
    try {
        out.imbue(std::locale(""));
    } catch (const std::exception&) {
        // an unknown locale name in the environment: the classic format will do
    }
    out << std::put_time(&local, "%x %X");
    return out.str();
}

bool CrashReport::AppendLog(const std::filesystem::path& path, std::string_view record) noexcept {
    try {
        std::ofstream file(path, std::ios::app | std::ios::binary);
        if (!file) return false;
        file.write(record.data(), std::streamsize(record.size()));
        file.flush();
        return bool(file);
    } catch (...) {
        return false;
    }
}

std::string CrashReport::Message(const EscapedError& error, bool compatibilityIssue) {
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
    text.append(message).append(osName).append(version);
    std::string digest = SHA1::Hash(text);
    for (char& c : digest) c = char(std::tolower(static_cast<unsigned char>(c)));
    return digest;
}

std::vector<FormField> CrashReport::Form(const EscapedError& error, bool compatibilityIssue, std::string_view osName,
                                         std::string_view version) {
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
    return endpointForTests ? *endpointForTests : std::string(QV_CRASH_REPORT_ENDPOINT);
}

void CrashReport::SetEndpointForTests(std::optional<std::string> endpoint) {
    std::lock_guard<std::mutex> lock(endpointLock);
    endpointForTests = std::move(endpoint);
}

}  // namespace qv
