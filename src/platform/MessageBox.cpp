#include "platform/MessageBox.h"

#include <mutex>

#include <SDL.h>

namespace qv {

namespace {
std::mutex g_lock;
MessageBox::Recorder g_recorder;
}  // namespace

bool MessageBox::Show(const std::string& title, const std::string& message, MessageBoxKind kind) {
    {
        std::lock_guard lock(g_lock);
        if (g_recorder) {
            g_recorder(title, message, kind);
            return true;
        }
    }
    Uint32 flags = kind == MessageBoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == MessageBoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), message.c_str(), nullptr) == 0;
}

void MessageBox::SetRecorderForTests(Recorder recorder) {
    std::lock_guard lock(g_lock);
    g_recorder = std::move(recorder);
}

}  // namespace qv
