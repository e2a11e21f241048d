/*
 * Passes an address to SDL, or to the test opener while one is set, and returns whether it
 * succeeded.
 */
#include "platform/Url.h"

#include <SDL.h>

namespace qv {

static std::function<bool(const std::string&)> g_testOpener;

void SetUrlOpenerForTests(std::function<bool(const std::string&)> opener) { g_testOpener = std::move(opener); }

bool OpenUrlInBrowser(const std::string& url) {
    if (g_testOpener) return g_testOpener(url);
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace qv
