// How long closing takes to find and tell the host among many other windows. Needs an X
// display with a window manager: bench/host-search.sh provides a private one.

#include "app/host_notify_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace hueset {
namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Top-level windows of another client, as a busy desktop has them: the host window first, so
// that it lies at the bottom of the stacking order, then the decoys above it.
class Desktop {
public:
    explicit Desktop(int decoys)
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        Display* dpy = m_display.get();
        const Atom netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
        Window last = None;
        for (int i = 0; i <= decoys; ++i) {
            const std::string title = i == 0 ? "Borvex  " : "Document " + std::to_string(i);
            const Window window
                = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 64, 48, 0, 0, 0xFFFFFF);
            const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
            XChangeProperty(dpy, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, int(title.size()));
            XChangeProperty(dpy, window, netWmName, utf8, 8, PropModeReplace, bytes, int(title.size()));
            XMapWindow(dpy, window);
            last = window;
        }
        XSync(dpy, False);
        waitForWindowManager(last);
    }

    bool ready() const { return m_display != nullptr; }

private:
    // The window manager takes a while to frame thousands of windows, and handles them in the
    // order they were mapped; measuring before it has would time a different tree.
    void waitForWindowManager(Window last)
    {
        Display* dpy = m_display.get();
        const Atom clientList = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
        for (int tries = 0; tries < 600; ++tries) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(dpy, DefaultRootWindow(dpy), clientList, 0, 1 << 20, False, XA_WINDOW, &type,
                &format, &count, &after, &data);
            bool managed = false;
            for (unsigned long i = 0; i < count && !managed; ++i)
                managed = reinterpret_cast<const unsigned long*>(data)[i] == last;
            if (data)
                XFree(data);
            if (type == None)
                return;
            if (managed) {
                // It goes on stacking and focusing for a moment after listing a window.
                std::this_thread::sleep_for(std::chrono::seconds(2));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    std::unique_ptr<Display, DisplayCloser> m_display;
};

void runSearch(benchmark::State& state, const char* title)
{
    static std::unique_ptr<Desktop> desktop;
    static long decoys = -1;
    if (decoys != state.range(0)) {
        desktop.reset();
        desktop = std::make_unique<Desktop>(int(state.range(0)));
        decoys = state.range(0);
    }
    if (!desktop->ready()) {
        state.SkipWithError("no X display");
        return;
    }
    X11HostNotifier notifier;
    for (auto _ : state)
        notifier.notify({ title, 1 });
    state.counters["windows"] = double(state.range(0) + 1);
}

// The host is the bottom window: every other window is looked at first.
void BM_HostSearch_HostAtTheBottom(benchmark::State& state)
{
    runSearch(state, "Borvex  ");
}
BENCHMARK(BM_HostSearch_HostAtTheBottom)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// No window has the title: the whole search runs and nothing is sent.
void BM_HostSearch_NoHost(benchmark::State& state)
{
    runSearch(state, "SwapPicture  ");
}
BENCHMARK(BM_HostSearch_NoHost)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace hueset
