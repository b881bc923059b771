/*
 * Skips the program path with a quote toggle and then drops the blanks after it.
 */
#include "app/command_text.h"

namespace hueset {

std::wstring_view commandTextAfterProgramName(std::wstring_view commandLine)
{
    const auto isBlank = [](wchar_t c) { return c <= L' '; };
    std::size_t at = 0;
    // For "a b.exe"  x y, the quoted space is kept, the scan stops at index 9 and "x y" is
    // returned.
    for (bool quoted = false; at < commandLine.size(); ++at) {
        if (commandLine[at] == L'"')
            quoted = !quoted;
        else if (!quoted && isBlank(commandLine[at]))
            break;
    }
    while (at < commandLine.size() && isBlank(commandLine[at]))
        ++at;
    return commandLine.substr(at);
}

} // namespace hueset
