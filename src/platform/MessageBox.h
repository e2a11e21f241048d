// The window system's simple message box, as the crash handler shows it. Any thread; blocks until closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qv {

enum class MessageBoxKind : uint8_t { Error, Warning, Information };

class MessageBox {
public:
    // Shows the box (no parent window). Returns false when it could not be shown (no display).
    static bool Show(const std::string& title, const std::string& message, MessageBoxKind kind = MessageBoxKind::Error);

    // Tests: while a recorder is set, Show hands it the box instead of showing it and returns true.
    using Recorder = std::function<void(const std::string& title, const std::string& message, MessageBoxKind kind)>;
    static void SetRecorderForTests(Recorder recorder);  // empty: show for real again
};

}  // namespace qv
