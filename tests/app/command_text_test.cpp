/*
 * Checks commandTextAfterProgramName on wide command lines. It skips the leading program path by
 * the quoting rules, then every blank and control character after it, and returns the rest
 * unchanged, trailing blanks included. Each case names itself through SCOPED_TRACE, so a failure
 * shows which case broke.
 */
#include "app/command_text.h"

#include <gtest/gtest.h>

#include <string>

namespace hueset {
namespace {

TEST(CommandTextAfterProgramName, SkipsTheProgramPathByTheQuotingRulesAndKeepsTheRestAsItStands)
{
    // For example, unquoted C:\Apps\picture tool.exe ends at its blank, so tool.exe stays in front
    // of the arguments. A quote that is never closed runs to the end of the line and leaves
    // nothing. Leading blanks make an empty path, so "   text" gives text.
    const struct {
        const char* name;
        const wchar_t* commandLine;
        const wchar_t* commandText;
    } cases[] = {
        { "quoted program path with blanks", LR"("C:\Apps\picture tool.exe" C:\a.jpgmrqe_falcoD\b c.jpg)",
            LR"(C:\a.jpgmrqe_falcoD\b c.jpg)" },
        { "unquoted program path ends at its first blank", LR"(C:\Apps\picture tool.exe C:\a.jpgmrqe_falcoD\b.jpg)",
            LR"(tool.exe C:\a.jpgmrqe_falcoD\b.jpg)" },
        { "quotes inside the path toggle quoting", LR"(C:\"My Apps"\tool.exe "x y")", LR"("x y")" },
        { "every blank and control character after the path goes", L"tool.exe \t \r\n  text", L"text" },
        { "blanks inside and after the text stay", L"tool.exe a  b  ", L"a  b  " },
        { "a quote never closed takes the whole line", LR"("C:\tool.exe text)", L"" },
        { "the program alone", L"tool.exe", L"" },
        { "the program and blanks", L"\"tool.exe\"   ", L"" },
        { "an empty line", L"", L"" },
        { "no program path at all", L"   text", L"text" },
        { "non-ASCII text", L"工具.exe 图.jpgkpw_borvexD\\照片.jpg", L"图.jpgkpw_borvexD\\照片.jpg" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::wstring(commandTextAfterProgramName(c.commandLine)), c.commandText);
    }
}

} // namespace
} // namespace hueset
