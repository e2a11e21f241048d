// The window system's simple message box, as the crash handler shows it. Any thread; blocks until closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

enum class MessageBoxKind : uint8_t { Error, Warning, Information };

class MessageBox {
public:
    // Shows the box (no parent window). Returns false when it could not be shown (no display).
    // The window system sizes the box to its longest line, so long lines are broken (see Wrapped); while the box
    // waits for OK a termination signal (TERM, or INT from a terminal) ends the program as it would without a box.
    static bool Show(const std::string& title, const std::string& message, MessageBoxKind kind = MessageBoxKind::Error);
    // The message with every line broken at spaces into lines of at most `columns` characters (UTF-8 code points);
    // a word longer than that (a path) is cut. Line breaks already there are kept.
    static std::string Wrapped(std::string_view message, size_t columns = Columns);
    static constexpr size_t Columns = 72;  // about 650 pixels in the window system's box font: fits 720p and less

    // Tests: while a recorder is set, Show hands it the box instead of showing it and returns true.
    using Recorder = std::function<void(const std::string& title, const std::string& message, MessageBoxKind kind)>;
    static void SetRecorderForTests(Recorder recorder);  // empty: show for real again
};

}  // namespace qv
