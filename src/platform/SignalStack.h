// A stack of its own for the calling thread's signal handlers, while the object lives: a thread whose own stack
// has overflowed can still run the crash handler, which would otherwise fault again at its first call and end
// the game without a word. Made first thing in each thread the game starts (the main thread has its own).
#pragma once

#include <cstddef>

namespace qv {

class SignalStack {
public:
    SignalStack();   // a thread that has one already (a sanitizer's) keeps it
    ~SignalStack();  // back to none, before the memory goes
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

    static constexpr size_t Size = 64 * 1024;  // room for the handler's fixed texts and the frames it walks

private:
    void* _memory = nullptr;
};

}  // namespace qv
