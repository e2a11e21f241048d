// Where an exception came from. Every throw in the process records its call stack (the return addresses, up to
// 48 frames) against the thrown object, so that the crash handler, which runs after the stack has unwound, can
// still print where the error was raised, even when it was raised on the loading thread and carried over.
//
// The text is one frame per line, innermost first: "#n function+0xoffset (module+0xoffset)". Names come from the
// dynamic symbol table (the game links with -rdynamic); a frame without one still gives its module and offset,
// which addr2line turns into a file and line.
#pragma once

#include <exception>
#include <string>

namespace qv {

class ThrowTrace {
public:
    // The call stack recorded when `error` was thrown; empty when it was never thrown (std::make_exception_ptr)
    // or so many others were thrown since that its record was reused.
    static std::string Of(const std::exception& error);
    // The caller's own call stack, for errors that carry none.
    static std::string Here();
};

}  // namespace qv
