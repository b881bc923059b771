// A stand-in for the host application's window on its own system: a top-level window with a
// given title that prints every message 1210 it receives as "1210 WPARAM LPARAM".
//
//   hueset_win32_standin_host TITLE [TIMEOUT-SECONDS]
//
// Prints "ready HWND" once the window exists and "closed" when it is asked to close (WM_CLOSE),
// then exits 0. Exits 1 when the timeout (default 30 s) runs out first.

#include <cstdio>
#include <cwchar>
// windows.h first: the other system headers rely on what it defines.
#include <windows.h>

#include <shellapi.h>

namespace {

constexpr UINT kHostNotifyMessage = 1210;
constexpr UINT_PTR kTimeoutTimer = 1;

void say(const char* format, auto... values)
{
    std::printf(format, values...);
    std::fflush(stdout);
}

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kHostNotifyMessage:
        say("1210 %llu %lld\n", static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
        return 0;
    case WM_CLOSE:
        say("closed\n");
        DestroyWindow(window);
        return 0;
    case WM_TIMER:
        PostQuitMessage(1);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: hueset_win32_standin_host TITLE [TIMEOUT-SECONDS]\n");
        return 2;
    }
    const UINT timeoutMs = argc == 3 ? UINT(std::wcstoul(argv[2], nullptr, 10) * 1000) : 30000;

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = hostWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"HuesetStandinHost";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, argv[1], WS_OVERLAPPEDWINDOW,
        CW_USEDEFAULT, CW_USEDEFAULT, 320, 200, nullptr, nullptr, instance, nullptr);
    LocalFree(argv);
    if (!window) {
        std::fprintf(stderr, "hueset_win32_standin_host: no window (error %lu)\n", GetLastError());
        return 2;
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    SetTimer(window, kTimeoutTimer, timeoutMs, nullptr);
    say("ready %llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}
