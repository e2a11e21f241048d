// Preloaded into the real game by the end-to-end tests: every message box the game shows is also written, as the
// player reads it, to the file named by QV_BOX_TEXT, then shown as usual (QV_BOX_TURN_AWAY and
// QV_BOX_TURN_AWAY_SECONDS refuse the first ones instead). The window system draws a box's text itself and gives no
// way to read it back.
#include <dlfcn.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

extern "C" int SDL_ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message, SDL_Window* window) {
    using Show = int (*)(Uint32, const char*, const char*, SDL_Window*);
    static const auto next = reinterpret_cast<Show>(::dlsym(RTLD_NEXT, "SDL_ShowSimpleMessageBox"));
    // QV_BOX_TURN_AWAY=N: the first N boxes are refused, as a display that turns a new client away for a moment
    // refuses them.
    static int refused = 0;
    if (const char* turnAway = std::getenv("QV_BOX_TURN_AWAY"); turnAway && refused < std::atoi(turnAway)) {
        ++refused;
        SDL_SetError("the display turned the box away (refusal %d of %s)", refused, turnAway);
        return -1;
    }
    // QV_BOX_TURN_AWAY_SECONDS=S: every box asked for in the S seconds from the first one is refused, as a display
    // busy for that long refuses them.
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point first = Clock::now();
    if (const char* busy = std::getenv("QV_BOX_TURN_AWAY_SECONDS");
        busy && Clock::now() - first < std::chrono::duration<double>(std::atof(busy))) {
        SDL_SetError("the display turned the box away (busy for %s seconds)", busy);
        return -1;
    }
    if (const char* path = std::getenv("QV_BOX_TEXT")) {
        if (FILE* out = std::fopen(path, "a")) {
            // One box a record: the title, the text, then a line that no text of the game holds.
            std::fprintf(out, "[%s]\n%s\n--- end of box\n", title ? title : "", message ? message : "");
            std::fclose(out);
        }
    }
    return next ? next(flags, title, message, window) : -1;
}
