// A stand-in for the host application's window: a top-level window with a given title that
// prints every client message it receives, for example "HUESET_HOST_NOTIFY 1210 0 1".
//
//   hueset_standin_host --title "Borvex  " [--net-wm-name utf8|string|none] [--timeout SECONDS] [--once]
//   hueset_standin_host --close WINDOW
//
// The title is WM_NAME (typed STRING) and _NET_WM_NAME, typed UTF8_STRING as it should be, typed
// STRING as some programs write it, or left out as older programs do.
// Prints "ready" once the window is mapped. Exits 0 after the first message with --once, otherwise
// when the timeout runs out (0 when something arrived, 1 when nothing did).
// --close asks a window to close the way a window manager does, for a display without one.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/select.h>
#include <unistd.h>

namespace {

void usage()
{
    std::fprintf(stderr,
        "usage: hueset_standin_host --title TITLE [--net-wm-name utf8|string|none] [--timeout SECONDS] [--once]\n"
        "       hueset_standin_host --close WINDOW\n");
    std::exit(2);
}

void setTitle(Display* display, Window window, const std::string& title, const std::string& netWmNameType)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
    if (netWmNameType == "none")
        return;
    const Atom type = netWmNameType == "string" ? XA_STRING : XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), type, 8, PropModeReplace,
        bytes, length);
}

int askToClose(const char* windowId)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "hueset_standin_host: cannot open display\n");
        return 2;
    }
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::strtoul(windowId, nullptr, 0);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--close") == 0)
        return askToClose(argv[2]);

    std::string title;
    std::string netWmNameType = "utf8";
    bool haveTitle = false;
    double timeoutSeconds = 30;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--title" && i + 1 < argc) {
            title = argv[++i];
            haveTitle = true;
        } else if (arg == "--net-wm-name" && i + 1 < argc) {
            netWmNameType = argv[++i];
            if (netWmNameType != "utf8" && netWmNameType != "string" && netWmNameType != "none")
                usage();
        } else if (arg == "--timeout" && i + 1 < argc) {
            timeoutSeconds = std::atof(argv[++i]);
        } else if (arg == "--once") {
            once = true;
        } else {
            usage();
        }
    }
    if (!haveTitle)
        usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "hueset_standin_host: cannot open display\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 320, 200, 0,
        BlackPixel(display, screen), WhitePixel(display, screen));
    setTitle(display, window, title, netWmNameType);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int received = 0;
    const int fd = ConnectionNumber(display);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != ClientMessage)
                continue;
            char* type = XGetAtomName(display, event.xclient.message_type);
            std::printf("%s %ld %ld %ld\n", type ? type : "?", event.xclient.data.l[0],
                event.xclient.data.l[1], event.xclient.data.l[2]);
            std::fflush(stdout);
            if (type)
                XFree(type);
            ++received;
            if (once) {
                XCloseDisplay(display);
                return 0;
            }
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait { 0, 100000 };
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    XCloseDisplay(display);
    return received > 0 ? 0 : 1;
}
