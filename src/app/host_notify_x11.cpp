#include "app/host_notify_x11.h"

#include <QStringDecoder>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <iterator>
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
    Atom supportingWmCheck;
    Atom clientListStacking;
    Atom clientList;
};

// In the order of the members of Atoms, asked for in one request.
constexpr const char* kAtomNames[] = { "WM_STATE", "_NET_WM_NAME", "_NET_WM_PID", "UTF8_STRING",
    "HUESET_HOST_NOTIFY", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST" };

static_assert(sizeof(Atoms) == sizeof(Atom) * std::size(kAtomNames));

Atoms internAtoms(Display* display)
{
    Atom atoms[std::size(kAtomNames)] {};
    XInternAtoms(display, const_cast<char**>(kAtomNames), int(std::size(kAtomNames)), False, atoms);
    return { atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7] };
}

struct Property {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    XPtr<unsigned char> data;
};

// Titles and single values fit in the first 16 KiB; a window list may need more.
constexpr long kPropertyLongs = 4096;
constexpr long kWindowListLongs = 1L << 22;

std::optional<Property> readProperty(
    Display* display, Window window, Atom name, Atom type, long maxLongs = kPropertyLongs)
{
    Property property;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, name, 0, maxLongs, False, type, &property.type,
        &property.format, &property.count, &bytesAfter, &data);
    property.data.reset(data);
    if (status != Success || property.type == None)
        return std::nullopt;
    return property;
}

// A window id held by a format 32 property; Xlib hands those out as an array of long.
Window windowAt(const Property& property, unsigned long index)
{
    return Window(reinterpret_cast<const unsigned long*>(property.data.get())[index]);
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

// A window manager that keeps the EWMH lists proves it is alive: the root names a window of its
// own that names itself. A list left behind by one that has gone would be stale.
bool windowManagerRunning(Display* display, const Atoms& atoms)
{
    const auto onRoot = readProperty(display, DefaultRootWindow(display), atoms.supportingWmCheck, XA_WINDOW);
    if (!onRoot || onRoot->format != 32 || onRoot->count < 1)
        return false;
    const Window check = windowAt(*onRoot, 0);
    const auto onCheck = readProperty(display, check, atoms.supportingWmCheck, XA_WINDOW);
    return onCheck && onCheck->format == 32 && onCheck->count >= 1 && windowAt(*onCheck, 0) == check;
}

// The client windows that the window manager lists, topmost first: asking it costs one request,
// where walking the window tree costs several per window. Nothing when no window manager keeps a
// list.
std::optional<std::vector<Window>> listedClients(Display* display, const Atoms& atoms)
{
    if (!windowManagerRunning(display, atoms))
        return std::nullopt;
    // Both lists run bottom first: the stacking order upwards, or the order of mapping, in which
    // the newest window is the likeliest to be on top.
    for (const Atom list : { atoms.clientListStacking, atoms.clientList }) {
        const auto clients = readProperty(display, DefaultRootWindow(display), list, XA_WINDOW, kWindowListLongs);
        if (!clients || clients->format != 32)
            continue;
        std::vector<Window> topmostFirst;
        topmostFirst.reserve(clients->count);
        for (unsigned long i = clients->count; i-- > 0;)
            topmostFirst.push_back(windowAt(*clients, i));
        return topmostFirst;
    }
    return std::nullopt;
}

// Every top-level window's client, top of the stacking order first, for a display without a
// window manager that lists them.
std::vector<Window> walkedClients(Display* display, const Atoms& atoms)
{
    std::vector<Window> clients;
    const std::vector<Window> topLevels = childrenOf(display, DefaultRootWindow(display));
    // XQueryTree lists children bottom first.
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it)
        clients.push_back(clientWindowOf(display, *it, atoms.wmState));
    return clients;
}

// _NET_WM_NAME when it holds UTF-8 text; anything else (another type, such as STRING, or bytes
// that are not UTF-8) is not a title to trust, and WM_NAME speaks instead.
std::optional<QString> netWmNameOf(Display* display, Window window, const Atoms& atoms)
{
    const auto name = readProperty(display, window, atoms.netWmName, atoms.utf8String);
    if (!name || name->type != atoms.utf8String || name->format != 8)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString title = decoder.decode(
        QByteArrayView(reinterpret_cast<const char*>(name->data.get()), qsizetype(name->count)));
    if (decoder.hasError())
        return std::nullopt;
    return title;
}

QString wmNameOf(Display* display, Window window)
{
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

QString titleOf(Display* display, Window window, const Atoms& atoms)
{
    if (std::optional<QString> title = netWmNameOf(display, window, atoms))
        return *std::move(title);
    return wmNameOf(display, window);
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
    std::optional<std::vector<Window>> clients = listedClients(display, atoms);
    if (!clients)
        clients = walkedClients(display, atoms);
    // The title first: it rules out nearly every window with one request.
    for (const Window client : *clients) {
        if (titleOf(display, client, atoms).compare(title, Qt::CaseInsensitive) == 0
            && !belongsToThisProcess(display, client, atoms))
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
    const Atoms atoms = internAtoms(dpy);
    const QString title = QString::fromLatin1(notification.title.data(), qsizetype(notification.title.size()));
    const Window host = findHostWindow(dpy, title, atoms);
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
