/*
 * Installs an mmap'd alternate signal stack and removes it again; sigaltstack acts on the calling
 * thread alone, so both ends must run on the same thread.
 */
#include "platform/SignalStack.h"

#include <sys/mman.h>

#include <csignal>

namespace qv {

SignalStack::SignalStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    void* memory = ::mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) return;  // the thread runs on without one: only an overflow goes untold
    stack_t own{};
    own.ss_sp = memory;
    own.ss_size = Size;
    if (::sigaltstack(&own, nullptr) != 0) {
        ::munmap(memory, Size);
        return;
    }
    // Set only once sigaltstack has accepted it, so the destructor removes nothing but its own
    // stack.
    _memory = memory;
}

SignalStack::~SignalStack() {
    if (!_memory) return;
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    ::sigaltstack(&none, nullptr);
    ::munmap(_memory, Size);
}

}  // namespace qv
