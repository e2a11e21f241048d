#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/BinaryIO.h"
#include "platform/ThrowTrace.h"

using namespace qv;

// Functions of their own, with external linkage, so that their names are in the program's symbol table.
[[gnu::noinline]] void ThrowTraceTestRaiseFormatError() { throw FormatError("Content/Rooms.bin: damaged gzip stream"); }
[[gnu::noinline]] void ThrowTraceTestCallLibrary() {
    std::filesystem::create_directories("/proc/qv-no-such-place/inside");  // the standard library throws
}

namespace {

template <class F> std::string TraceOfWhat(F&& raise) {
    try {
        raise();
    } catch (const std::exception& e) {
        return ThrowTrace::Of(e);
    }
    return "(nothing thrown)";
}

}  // namespace

TEST(ThrowTrace, NamesTheFunctionThatThrew) {
    const std::string trace = TraceOfWhat(ThrowTraceTestRaiseFormatError);
    EXPECT_TRUE(trace.starts_with("#0 ")) << trace;
    EXPECT_TRUE(trace.ends_with("\n")) << trace;
    EXPECT_EQ(trace.find("\n\n"), std::string::npos) << trace;
    const size_t raiser = trace.find("ThrowTraceTestRaiseFormatError");
    ASSERT_NE(raiser, std::string::npos) << trace;
    // The frames go outward, down to main.
    EXPECT_NE(trace.find(" main+0x", raiser), std::string::npos) << trace;
}

TEST(ThrowTrace, CoversTheStandardLibrarysOwnThrows) {
    const std::string trace = TraceOfWhat(ThrowTraceTestCallLibrary);
    EXPECT_NE(trace.find("ThrowTraceTestCallLibrary"), std::string::npos) << trace;
}

TEST(ThrowTrace, FollowsAnErrorCarriedToAnotherThread) {
    std::exception_ptr carried;
    std::thread loading([&] {
        try {
            ThrowTraceTestRaiseFormatError();
        } catch (...) {
            carried = std::current_exception();
        }
    });
    loading.join();
    // Rethrown on this thread, as the game loop does with a loading failure: the trace is still the throw's.
    const std::string trace = TraceOfWhat([&] { std::rethrow_exception(carried); });
    EXPECT_NE(trace.find("ThrowTraceTestRaiseFormatError"), std::string::npos) << trace;
}

TEST(ThrowTrace, AnErrorNeverThrownHasNone) {
    const std::exception_ptr made = std::make_exception_ptr(std::runtime_error("made, not thrown"));
    EXPECT_EQ(TraceOfWhat([&] { std::rethrow_exception(made); }), "");
    const std::string here = ThrowTrace::Here();
    EXPECT_TRUE(here.starts_with("#0 ")) << here;
    EXPECT_NE(here.find("\n#1 "), std::string::npos) << here;
    EXPECT_NE(here.find(" main+0x"), std::string::npos) << here;
}
