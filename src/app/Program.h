// The entry point's work: the command line, the game object's life, and what happens when an error escapes.
#pragma once

#include <span>
#include <string_view>

namespace qv {

class Program {
public:
    // Runs the whole game; returns the process's exit status.
    static int Main(std::span<const std::string_view> args);
    static bool ParseNoSound(std::span<const std::string_view> args);  // "-noSound", exact and case-sensitive
};

}  // namespace qv
