// The Windows platform layer on a Windows system (Wine here): the host notification as the host
// receives it, in stand-in host processes of its own, and start-up's reading of a raw command
// line in a process started with it.

#include "app/host_notify.h"
#include "app/host_notify_win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace hueset {
namespace {

std::wstring besideThisProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH] {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

// A child process whose standard output is read line by line.
class Child {
public:
    // The command line is handed over exactly as given; the program is named separately.
    Child(const std::wstring& program, std::wstring commandLine)
    {
        SECURITY_ATTRIBUTES inherit { sizeof inherit, nullptr, TRUE };
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&m_output, &writeEnd, &inherit, 0))
            return;
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                &startup, &m_process))
            CloseHandle(m_process.hThread);
        else
            m_process.hProcess = nullptr;
        // Only the child holds the writing end now, so its exit ends our reading.
        CloseHandle(writeEnd);
    }
    ~Child()
    {
        if (m_process.hProcess) {
            if (WaitForSingleObject(m_process.hProcess, 5000) != WAIT_OBJECT_0)
                TerminateProcess(m_process.hProcess, 99);
            CloseHandle(m_process.hProcess);
        }
        if (m_output)
            CloseHandle(m_output);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_process.hProcess != nullptr; }

    // The next line without its end, or nothing once the child has closed its output.
    std::optional<std::string> readLine()
    {
        std::string line;
        char c = 0;
        DWORD read = 0;
        while (ReadFile(m_output, &c, 1, &read, nullptr) && read == 1) {
            if (c == '\n')
                return line;
            if (c != '\r')
                line += c;
        }
        if (line.empty())
            return std::nullopt;
        return line;
    }

    // Every line still to come, then the exit status.
    std::vector<std::string> readToEnd()
    {
        std::vector<std::string> lines;
        while (std::optional<std::string> line = readLine())
            lines.push_back(*line);
        return lines;
    }

    DWORD waitForExit()
    {
        WaitForSingleObject(m_process.hProcess, 10000);
        DWORD status = 99;
        GetExitCodeProcess(m_process.hProcess, &status);
        return status;
    }

private:
    HANDLE m_output = nullptr;
    PROCESS_INFORMATION m_process {};
};

// A stand-in host window in a process of its own.
class StandinHost {
public:
    explicit StandinHost(const std::string& title)
        : m_child(besideThisProgram(L"hueset_win32_standin_host.exe"),
              L"hueset_win32_standin_host.exe \"" + std::wstring(title.begin(), title.end()) + L"\" 30")
    {
        const std::optional<std::string> ready = m_child.started() ? m_child.readLine() : std::nullopt;
        if (ready && ready->starts_with("ready "))
            m_window = reinterpret_cast<HWND>(UINT_PTR(std::stoull(ready->substr(6))));
    }

    bool ready() const { return m_window != nullptr; }

    // Asks the window to close and returns every message it received before, one a line.
    std::vector<std::string> close()
    {
        PostMessageW(m_window, WM_CLOSE, 0, 0);
        std::vector<std::string> lines = m_child.readToEnd();
        if (!lines.empty() && lines.back() == "closed")
            lines.pop_back();
        else
            lines.push_back("(never closed)");
        return lines;
    }

private:
    Child m_child;
    HWND m_window = nullptr;
};

using Lines = std::vector<std::string>;

TEST(Win32HostNotifier, PostsMessage1210ToTheHostWindowFoundByItsWholeTitleWithoutRegardToCase)
{
    const struct {
        const char* name;
        int hostMode;
        const wchar_t* targetPath;
        std::vector<std::string> hostTitles;
        std::vector<Lines> received;
    } cases[] = {
        { "export folder target", 1, LR"(C:\Work\Export\p12.jpg)", { "Borvex  " }, { { "1210 0 1" } } },
        { "other folder", 1, LR"(C:\Book\pages\p1.jpg)", { "Borvex  " }, { { "1210 0 0" } } },
        { "no backslash after the word", 1, LR"(C:\Book\export.jpg)", { "Borvex  " }, { { "1210 0 0" } } },
        { "second host, export target", 0, LR"(C:\Work\export\p12.jpg)", { "Borvex  ", "SwapPicture  " },
            { {}, { "1210 0 0" } } },
        { "upper-case title", 1, LR"(C:\Book\EXPORT\p1.jpg)", { "BORVEX  " }, { { "1210 0 1" } } },
        { "title without its two blanks", 1, LR"(C:\Work\export\p1.jpg)", { "Borvex" }, { {} } },
        { "title with one blank", 0, LR"(C:\p1.jpg)", { "SwapPicture " }, { {} } },
        { "longer title", 1, LR"(C:\p1.jpg)", { "Borvex  2" }, { {} } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<StandinHost>> hosts;
        for (const std::string& title : c.hostTitles) {
            hosts.push_back(std::make_unique<StandinHost>(title));
            ASSERT_TRUE(hosts.back()->ready()) << "stand-in host \"" << title << "\" did not start";
        }
        Win32HostNotifier().notify(hostNotificationFor(c.hostMode, std::wstring_view(c.targetPath)));
        for (std::size_t i = 0; i < hosts.size(); ++i)
            EXPECT_EQ(hosts[i]->close(), c.received[i]) << "host \"" << c.hostTitles[i] << "\"";
    }
}

// Two windows answer to the title: one of them, and only one, is told once per close.
TEST(Win32HostNotifier, TellsOneHostOnceWhenTwoHaveTheTitle)
{
    StandinHost first("Borvex  ");
    StandinHost second("borvex  ");
    ASSERT_TRUE(first.ready() && second.ready());
    Win32HostNotifier().notify({ "Borvex  ", 1 });
    Lines all = first.close();
    const Lines more = second.close();
    all.insert(all.end(), more.begin(), more.end());
    EXPECT_EQ(all, Lines { "1210 0 1" });
}

TEST(Win32HostNotifier, WithoutAHostNothingIsSentAndNothingFails)
{
    StandinHost other("Borvex - 裁剪图片");
    ASSERT_TRUE(other.ready());
    Win32HostNotifier().notify({ "SwapPicture  ", 0 });
    EXPECT_EQ(other.close(), Lines {});
}

// What start-up makes of a real Windows command line: the program's path taken off by the
// system's quoting rules, the rest split at the marker, and the host told on close.
TEST(WindowsLaunch, ReadsTheRawCommandLineSplitsItAndTellsTheHost)
{
    const struct {
        const char* name;
        const wchar_t* commandLine;
        const char* printed;
        const char* hostTitle;
        Lines received;
    } cases[] = {
        { "quoted program path with blanks, export target",
            LR"("C:\Apps\picture tool.exe" C:\Work\Export\p12.jpgmrqe_falcoD\Photos\beach 01.jpg)",
            R"(C:\Work\Export\p12.jpg|D:\Photos\beach 01.jpg|1)", "Borvex  ", { "1210 0 1" } },
        { "second marker in capitals",
            LR"("C:\Apps\picture tool.exe" C:\Work\Export\p12.jpgKPW_BORVEXD\Photos\beach 01.jpg)",
            R"(C:\Work\Export\p12.jpg|D:\Photos\beach 01.jpg|0)", "SwapPicture  ", { "1210 0 0" } },
        { "marker in mixed case", LR"(tool.exe C:\Book\pages\p1.jpgMrQe_FaLcOD\b.jpg)",
            R"(C:\Book\pages\p1.jpg|D:\b.jpg|1)", "Borvex  ", { "1210 0 0" } },
        { "a marker inside the program path is not searched",
            LR"("C:\mrqe_falco tools\tool.exe" C:\a.jpgkpw_borvexD\b.jpg)", R"(C:\a.jpg|D:\b.jpg|0)",
            "SwapPicture  ", { "1210 0 0" } },
        { "argument quoted by the launcher keeps its quotes",
            LR"("C:\tool.exe" "C:\my pics\export\a.jpgmrqe_falcoD\new pics\b.jpg")",
            R"("C:\my pics\export\a.jpg|D:\new pics\b.jpg"|1)", "Borvex  ", { "1210 0 1" } },
        { "unquoted program path with a blank", LR"(C:\Apps\picture tool.exe C:\a.jpgmrqe_falcoD\b.jpg)",
            R"(tool.exe C:\a.jpg|D:\b.jpg|1)", "Borvex  ", { "1210 0 0" } },
        { "blanks and tabs after the program go, blanks at the end stay",
            L"tool.exe \t C:\\a.jpgkpw_borvexD\\b.jpg  ", "C:\\a.jpg|D:\\b.jpg  |0", "SwapPicture  ",
            { "1210 0 0" } },
        { "non-ASCII paths", L"tool.exe C:\\书\\export\\页.jpgmrqe_falcoD\\照片\\海.jpg",
            "C:\\书\\export\\页.jpg|D:\\照片\\海.jpg|1", "Borvex  ", { "1210 0 1" } },
        { "marker at the end", LR"(tool.exe C:\a.jpgmrqe_falco)", R"(C:\a.jpg|:|1)", "Borvex  ", { "1210 0 0" } },
        { "no marker", LR"(tool.exe C:\a.jpg D:\b.jpg)", "no marker", "Borvex  ", {} },
        { "no argument", LR"("C:\Apps\picture tool.exe")", "no marker", "Borvex  ", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandinHost host(c.hostTitle);
        ASSERT_TRUE(host.ready());
        Child program(besideThisProgram(L"hueset_win32_launch_probe.exe"), c.commandLine);
        ASSERT_TRUE(program.started());
        const Lines printed = program.readToEnd();
        EXPECT_EQ(printed, Lines { c.printed });
        EXPECT_EQ(program.waitForExit(), std::string_view(c.printed) == "no marker" ? 2u : 0u);
        EXPECT_EQ(host.close(), c.received);
    }
}

} // namespace
} // namespace hueset
