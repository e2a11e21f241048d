#include "platform/ThrowTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

namespace qv {

namespace {

constexpr int MaxFrames = 48;
// Errors in flight at once are few (one per thread, plus the nested ones a handler wraps); older records are
// only reused, never trusted blindly: a lookup matches both the object's address and its type.
constexpr size_t Records = 32;

struct Record {
    const void* Object = nullptr;
    const std::type_info* Type = nullptr;
    int Depth = 0;
    std::array<void*, MaxFrames> Frames{};
};

using Destroy = void (*)(void*);

struct Book {
    std::mutex Lock;
    std::array<Record, Records> Entries;
    size_t Next = 0;  // guarded by Lock
    // The destructor of each thrown object still alive: the runtime calls ForgetThenDestroy in its place, so
    // that a record dies with its object. Without that, a later error made at the same address (and never
    // thrown) would be given the dead one's trace.
    std::unordered_map<const void*, Destroy> Destroyers;  // guarded by Lock
};

Book& TheBook() {
    static Book* book = new Book;  // never destroyed: exceptions may be thrown while statics are torn down
    return *book;
}

void Remember(const void* object, const std::type_info* type) {
    Record record;
    record.Object = object;
    record.Type = type;
    record.Depth = ::backtrace(record.Frames.data(), MaxFrames);
    Book& book = TheBook();
    std::lock_guard lock(book.Lock);
    book.Entries[book.Next] = record;
    book.Next = (book.Next + 1) % Records;
}

// Keeps the object's own destructor (none for a trivial type); false when it could not be kept.
bool KeepDestroyer(const void* object, Destroy destroy) {
    Book& book = TheBook();
    std::lock_guard lock(book.Lock);
    book.Destroyers[object] = destroy;  // may throw bad_alloc: the caller then passes the destructor on as it is
    return true;
}

// Called by the runtime when the last reference to a thrown object goes: its record goes first.
void ForgetThenDestroy(void* object) {
    Destroy destroy = nullptr;
    {
        Book& book = TheBook();
        std::lock_guard lock(book.Lock);
        for (Record& r : book.Entries)
            if (r.Object == object) r = Record{};
        if (auto it = book.Destroyers.find(object); it != book.Destroyers.end()) {
            destroy = it->second;
            book.Destroyers.erase(it);
        }
    }
    if (destroy) destroy(object);
}

std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

std::string Hex(uintptr_t value) {
    char text[2 + 16 + 1];
    std::snprintf(text, sizeof text, "0x%jx", uintmax_t(value));
    return text;
}

// Frames [skip, depth) as text, one per line, each line ending with '\n'.
std::string Format(void* const* frames, int depth, int skip) {
    std::string text;
    for (int i = skip; i < depth; ++i) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]);
        text += "#" + std::to_string(i - skip) + " ";
        Dl_info info{};
        if (::dladdr(frames[i], &info) != 0) {
            if (info.dli_sname) {
                text += Demangled(info.dli_sname) + "+" + Hex(address - reinterpret_cast<uintptr_t>(info.dli_saddr));
            } else {
                text += "??";
            }
            text += " (" + std::string(info.dli_fname ? info.dli_fname : "?") + "+" +
                    Hex(address - reinterpret_cast<uintptr_t>(info.dli_fbase)) + ")";
        } else {
            text += Hex(address);
        }
        text += '\n';
    }
    return text;
}

}  // namespace

std::string ThrowTrace::Of(const std::exception& error) {
    // The thrown object starts at the most-derived object, whichever base the handler caught it by.
    const void* object = dynamic_cast<const void*>(&error);
    const std::type_info* type = &typeid(error);
    Book& book = TheBook();
    Record found;
    {
        std::lock_guard lock(book.Lock);
        for (size_t n = 1; n <= Records && !found.Object; ++n) {
            const Record& r = book.Entries[(book.Next + Records - n) % Records];  // the newest first
            if (r.Object == object && r.Type && *r.Type == *type) found = r;
        }
    }
    if (!found.Object) return {};
    // The first frames are the recording and the hook, more or fewer of them as the compiler inlined: the trace
    // starts after the hook, at the throw.
    int skip = 0;
    for (int i = 0; i < std::min(found.Depth, 4); ++i) {
        Dl_info info{};
        if (::dladdr(found.Frames[size_t(i)], &info) != 0 && info.dli_sname && std::strcmp(info.dli_sname, "__cxa_throw") == 0)
            skip = i + 1;
    }
    return Format(found.Frames.data(), found.Depth, skip);
}

std::string ThrowTrace::Here() {
    std::array<void*, MaxFrames> frames{};
    const int depth = ::backtrace(frames.data(), MaxFrames);
    return Format(frames.data(), depth, 1);
}

}  // namespace qv

// Every throw passes here before the C++ runtime's own __cxa_throw: the executable's definition comes first in
// symbol lookup, so throws from the standard library reach it too. Nothing here may throw.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    using Throw = void (*)(void*, std::type_info*, void (*)(void*));
    static const Throw next = reinterpret_cast<Throw>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    if (!next) std::abort();  // linked statically against the runtime: nothing could throw at all
    // Nothing the recording does throws; should it ever, that throw must not come back here.
    thread_local bool recording = false;
    void (*passed)(void*) = destroy;
    if (!recording) {
        recording = true;
        try {
            if (qv::KeepDestroyer(object, destroy)) passed = qv::ForgetThenDestroy;
            qv::Remember(object, type);
        } catch (...) {
            // a trace is worth less than the error itself
        }
        recording = false;
    }
    next(object, type, passed);
    __builtin_unreachable();
}
}  // namespace __cxxabiv1
