#pragma once

#include <QString>

namespace hueset {

// The one message the tool sends outside itself: on close, the host window with this title is
// told (number 1210, wParam 0, this lParam) that it may pick up the new picture.
struct HostNotification {
    QString title;
    long lParam = 0;

    friend bool operator==(const HostNotification&, const HostNotification&) = default;
};

inline constexpr long kHostNotifyMessage = 1210;

// Which host window to tell and what to tell it, from the launch's host mode and target path.
HostNotification hostNotificationFor(int hostMode, const QString& targetPath);

// Finds the host window by its title and delivers the notification without waiting for a reply.
// A missing host is not an error: nothing is sent.
class HostNotifier {
public:
    virtual ~HostNotifier();
    virtual void notify(const HostNotification& notification) = 0;
};

} // namespace hueset
