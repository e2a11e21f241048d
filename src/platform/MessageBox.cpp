#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

#include <SDL.h>

namespace qv {

namespace {
// Function-local: a test support file sets its recorder while the statics of the program are still being built.
struct RecorderSlot {
    std::mutex Lock;
    MessageBox::Recorder Recorder;
};
RecorderSlot& Slot() {
    static RecorderSlot slot;
    return slot;
}
}  // namespace

bool MessageBox::Show(const std::string& title, const std::string& message, MessageBoxKind kind) {
    {
        std::lock_guard lock(Slot().Lock);
        if (Slot().Recorder) {
            Slot().Recorder(title, message, kind);
            return true;
        }
    }
    Uint32 flags = kind == MessageBoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == MessageBoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, title.c_str(), message.c_str(), nullptr) == 0) return true;
    // The caller has printed the message itself; say why the box is missing so the two can be told apart.
    std::fprintf(stderr, "The message box could not be shown: %s\n", SDL_GetError());
    return false;
}

void MessageBox::SetRecorderForTests(Recorder recorder) {
    std::lock_guard lock(Slot().Lock);
    Slot().Recorder = std::move(recorder);
}

}  // namespace qv
