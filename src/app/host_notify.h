#pragma once

#include <string_view>

namespace hueset {

// The one message the tool sends outside itself: on close, the host window with this title is
// told (number 1210, wParam 0, this lParam) that it may pick up the new picture. The title is
// plain ASCII and points at text that lives as long as the program.
struct HostNotification {
    std::string_view title;
    long lParam = 0;

    friend bool operator==(const HostNotification&, const HostNotification&) = default;
};

inline constexpr long kHostNotifyMessage = 1210;

// Which host window to tell and what to tell it, from the launch's host mode and target path.
// Paths as bytes are this system's own: folders there may also be separated by a slash. Wide
// paths are the host's own form, where only "export\" counts.
HostNotification hostNotificationFor(int hostMode, std::string_view targetPath);
HostNotification hostNotificationFor(int hostMode, std::wstring_view targetPath);

// Finds the host window by its title and delivers the notification without waiting for a reply.
// A missing host is not an error: nothing is sent.
class HostNotifier {
public:
    virtual ~HostNotifier();
    virtual void notify(const HostNotification& notification) = 0;
};

} // namespace hueset
