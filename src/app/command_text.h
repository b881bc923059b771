#pragma once

#include <string_view>

namespace hueset {

// The command text inside a raw Windows command line: what follows the program's own path. The
// path runs to the first character at or below U+0020 outside double quotes (each quote toggles
// quoting and belongs to the path); the blanks after it are dropped. The rest is returned as it
// stands: quotes kept, trailing blanks kept, not split into arguments.
std::wstring_view commandTextAfterProgramName(std::wstring_view commandLine);

} // namespace hueset
