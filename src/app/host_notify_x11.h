#pragma once

#include "app/host_notify.h"

#include <QByteArray>

namespace hueset {

// Tells the host through the X server: the first top-level client window, top of the stacking
// order first, whose title matches without regard to case receives a ClientMessage of type
// HUESET_HOST_NOTIFY carrying (1210, 0, lParam). Windows of this process are never chosen. The
// window manager's own list of clients is read when it keeps one; otherwise the window tree is
// walked, looking through the frames to the clients.
class X11HostNotifier : public HostNotifier {
public:
    // An empty display name means the one in the DISPLAY environment variable.
    explicit X11HostNotifier(QByteArray displayName = {});

    void notify(const HostNotification& notification) override;

private:
    QByteArray m_displayName;
};

} // namespace hueset
