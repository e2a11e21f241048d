// Asks a window to close the way a window manager's close button does (WM_DELETE_WINDOW), for the
// end-to-end test under a bare X server that has no window manager.
//   close_window <window id>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_window <window id>\n");
        return 2;
    }
    // A loaded test server turns a new client away now and then, as it does the game's window: tried again for
    // up to 20 s, and said when it never comes, since a script that stops on this status says nothing of its own.
    Display* display = XOpenDisplay(nullptr);
    for (int attempt = 0; !display && attempt < 200; ++attempt) {
        usleep(100 * 1000);
        display = XOpenDisplay(nullptr);
    }
    if (!display) {
        std::fprintf(stderr, "close_window: the display %s took no client for 20 s\n", XDisplayName(nullptr));
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(std::strtoul(argv[1], nullptr, 0));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}
