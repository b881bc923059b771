// The program's start-up and close on Windows without its window: the command text read from
// the raw command line as start-up reads it, split into the launch values, which are printed,
// and then the host told as closing tells it.
//
// Prints "TARGET|SOURCE|HOST-MODE" in UTF-8 and exits 0, or prints "no marker" and exits 2 when
// the text names no host (start-up is abandoned then, so no host is told).

#include "app/host_notify.h"
#include "app/platform.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace hueset;
    const std::optional<SystemLaunchValues> launch = parseLaunch(hostCommandText(argc, argv));
    if (!launch) {
        std::printf("no marker\n");
        return 2;
    }
    std::printf("%s|%s|%d\n", utf8(launch->targetPath).c_str(), utf8(launch->sourcePath).c_str(), launch->hostMode);
    std::fflush(stdout);
    makeHostNotifier()->notify(hostNotificationFor(launch->hostMode, launch->targetPath));
    return 0;
}
