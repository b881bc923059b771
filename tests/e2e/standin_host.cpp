// A stand-in for the host application's window: a top-level window with a given title that
// prints every client message it receives, for example "HUESET_HOST_NOTIFY 1210 0 1".
//
//   hueset_standin_host --title "Borvex  " [--timeout SECONDS] [--once]
//
// Prints "ready" once the window is mapped. Exits 0 after the first message with --once, otherwise
// when the timeout runs out (0 when something arrived, 1 when nothing did).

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

void setTitle(Display* display, Window window, const std::string& title)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, bytes, length);
}

void usage()
{
    std::fprintf(stderr, "usage: hueset_standin_host --title TITLE [--timeout SECONDS] [--once]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    std::string title;
    bool haveTitle = false;
    double timeoutSeconds = 30;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--title" && i + 1 < argc) {
            title = argv[++i];
            haveTitle = true;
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
    setTitle(display, window, title);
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
