#include "app/host_notify_win32.h"
#include "app/platform.h"

namespace hueset {

std::unique_ptr<HostNotifier> makeHostNotifier()
{
    return std::make_unique<Win32HostNotifier>();
}

bool windowSystemAvailable()
{
    return true;
}

} // namespace hueset
