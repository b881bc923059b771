#include "app/host_notify_win32.h"

#include <string>
#include <windows.h>

namespace hueset {

void Win32HostNotifier::notify(const HostNotification& notification)
{
    // The title is ASCII, so each character widens as it is.
    const std::wstring title(notification.title.begin(), notification.title.end());
    if (const HWND host = FindWindowW(nullptr, title.c_str()))
        PostMessageW(host, UINT(kHostNotifyMessage), 0, LPARAM(notification.lParam));
}

} // namespace hueset
