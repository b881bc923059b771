#include "app/host_notify_x11.h"
#include "app/platform.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>

namespace hueset {

SystemString hostCommandText(int argc, char** argv)
{
    return commandTextFromArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

std::unique_ptr<HostNotifier> makeHostNotifier()
{
    return std::make_unique<X11HostNotifier>();
}

// Qt's xcb platform aborts with a core dump when it cannot connect; find out first.
bool windowSystemAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
        return true;
    }
    return platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace hueset
