#include "app/host_notify_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace hueset {

namespace {

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Windows of other clients may vanish while we look at them; the default handler would end the
// process over that.
class XErrorTrap {
public:
    XErrorTrap()
        : m_previous(XSetErrorHandler(ignoreXError))
    {
    }
    ~XErrorTrap() { XSetErrorHandler(m_previous); }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

private:
    XErrorHandler m_previous;
};

struct XFreeDeleter {
    void operator()(void* data) const
    {
        if (data)
            XFree(data);
    }
};
template <typename T> using XPtr = std::unique_ptr<T, XFreeDeleter>;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct Atoms {
    Atom wmState;
    Atom netWmName;
    Atom netWmPid;
    Atom utf8String;
    Atom notifyType;
};

struct Property {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    XPtr<unsigned char> data;
};

std::optional<Property> readProperty(Display* display, Window window, Atom name, Atom type)
{
    Property property;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, name, 0, 4096, False, type, &property.type,
        &property.format, &property.count, &bytesAfter, &data);
    property.data.reset(data);
    if (status != Success || property.type == None)
        return std::nullopt;
    return property;
}

std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return {};
    XPtr<Window> owned(children);
    return std::vector<Window>(children, children + count);
}

// A window manager puts each client window inside a frame of its own; the client is the window
// that carries WM_STATE. Without a window manager the top-level window is the client.
Window clientWindowOf(Display* display, Window topLevel, Atom wmState)
{
    std::vector<Window> level { topLevel };
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window window : level) {
            if (readProperty(display, window, wmState, AnyPropertyType))
                return window;
            for (Window child : childrenOf(display, window))
                next.push_back(child);
        }
        level = std::move(next);
    }
    return topLevel;
}

QString titleOf(Display* display, Window window, const Atoms& atoms)
{
    if (auto name = readProperty(display, window, atoms.netWmName, atoms.utf8String);
        name && name->format == 8)
        return QString::fromUtf8(reinterpret_cast<const char*>(name->data.get()), qsizetype(name->count));

    XTextProperty text {};
    if (!XGetWMName(display, window, &text) || !text.value)
        return {};
    XPtr<unsigned char> owned(text.value);
    const auto* bytes = reinterpret_cast<const char*>(text.value);
    if (text.encoding == XA_STRING)
        return QString::fromLatin1(bytes, qsizetype(text.nitems));
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list && count > 0) {
        const QString title = QString::fromUtf8(list[0]);
        XFreeStringList(list);
        return title;
    }
    return QString::fromUtf8(bytes, qsizetype(text.nitems));
}

bool belongsToThisProcess(Display* display, Window window, const Atoms& atoms)
{
    const auto pid = readProperty(display, window, atoms.netWmPid, XA_CARDINAL);
    if (!pid || pid->format != 32 || pid->count < 1)
        return false;
    // Format 32 properties arrive as an array of long.
    return *reinterpret_cast<const long*>(pid->data.get()) == long(getpid());
}

Window findHostWindow(Display* display, const QString& title, const Atoms& atoms)
{
    const std::vector<Window> topLevels = childrenOf(display, DefaultRootWindow(display));
    // XQueryTree lists children bottom first.
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it) {
        const Window client = clientWindowOf(display, *it, atoms.wmState);
        if (belongsToThisProcess(display, client, atoms))
            continue;
        if (titleOf(display, client, atoms).compare(title, Qt::CaseInsensitive) == 0)
            return client;
    }
    return None;
}

} // namespace

X11HostNotifier::X11HostNotifier(QByteArray displayName)
    : m_displayName(std::move(displayName))
{
}

void X11HostNotifier::notify(const HostNotification& notification)
{
    XErrorTrap trap;
    std::unique_ptr<Display, DisplayCloser> display(
        XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData()));
    if (!display)
        return;
    Display* dpy = display.get();
    const Atoms atoms {
        XInternAtom(dpy, "WM_STATE", False),
        XInternAtom(dpy, "_NET_WM_NAME", False),
        XInternAtom(dpy, "_NET_WM_PID", False),
        XInternAtom(dpy, "UTF8_STRING", False),
        XInternAtom(dpy, "HUESET_HOST_NOTIFY", False),
    };
    const Window host = findHostWindow(dpy, notification.title, atoms);
    if (host == None)
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = host;
    event.xclient.message_type = atoms.notifyType;
    event.xclient.format = 32;
    event.xclient.data.l[0] = kHostNotifyMessage;
    event.xclient.data.l[1] = 0;
    event.xclient.data.l[2] = notification.lParam;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(dpy, host, False, NoEventMask, &event);
    // Settle any error while the trap is still in place.
    XSync(dpy, False);
}

} // namespace hueset
