#include "app/command_text.h"
#include "app/host_notify_win32.h"
#include "app/platform.h"

#include <windows.h>

namespace hueset {

// The raw line, not the argument vector: the C run-time's splitting drops quotes and runs of
// blanks that belong to the host's paths.
SystemString hostCommandText(int, char**)
{
    return SystemString(commandTextAfterProgramName(GetCommandLineW()));
}

std::unique_ptr<HostNotifier> makeHostNotifier()
{
    return std::make_unique<Win32HostNotifier>();
}

bool windowSystemAvailable()
{
    return true;
}

} // namespace hueset
