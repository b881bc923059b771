#include "app/launch.h"

#include <string_view>

namespace hueset {

namespace {

struct Marker {
    std::string_view word; // plain ASCII, small letters
    int hostMode;
};

// Searched in this order: the first marker found decides, even when the other one occurs earlier.
constexpr Marker kMarkers[] = {
    { "mrqe_falco", 1 },
    { "kpw_borvex", 0 },
};

template <class Char> constexpr Char asciiLower(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

// Where the marker first occurs, letter case aside; npos when it does not. Only ASCII letters
// fold, so a byte of a multi-byte character never matches part of a marker.
template <class String> typename String::size_type findMarker(const String& text, std::string_view marker)
{
    using Char = typename String::value_type;
    for (typename String::size_type at = 0; at + marker.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < marker.size() && same; ++k)
            same = asciiLower(text[at + k]) == static_cast<Char>(marker[k]);
        if (same)
            return at;
    }
    return String::npos;
}

// How many code units the first character takes, so that the restored colon never splits one.
// A malformed sequence counts one unit a character.
std::size_t firstCharacterLength(const std::string& text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1
        : (lead & 0xE0) == 0xC0            ? 2
        : (lead & 0xF0) == 0xE0            ? 3
        : (lead & 0xF8) == 0xF0            ? 4
                                           : 1;
    if (length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

std::size_t firstCharacterLength(const std::wstring& text)
{
    const bool pair = text.size() >= 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00
        && text[1] <= 0xDFFF;
    return pair ? 2 : 1;
}

// The host drops the colon after the drive letter; put it back. A Linux host passes an
// absolute path, which has no drive letter to restore.
template <class String> String restoreDriveColon(const String& rest)
{
    using Char = typename String::value_type;
    if (!rest.empty() && rest[0] == Char('/'))
        return rest;
    if (rest.empty())
        return String(1, Char(':'));
    const std::size_t first = firstCharacterLength(rest);
    return rest.substr(0, first) + Char(':') + rest.substr(first);
}

} // namespace

template <class String> std::optional<BasicLaunchValues<String>> parseLaunch(const String& commandText)
{
    for (const Marker& marker : kMarkers) {
        const auto at = findMarker(commandText, marker.word);
        if (at == String::npos)
            continue;
        return BasicLaunchValues<String> { commandText.substr(0, at),
            restoreDriveColon(commandText.substr(at + marker.word.size())), marker.hostMode };
    }
    return std::nullopt;
}

template <class String> String commandTextFromArguments(const std::vector<String>& argsAfterProgram)
{
    using Char = typename String::value_type;
    String text;
    for (std::size_t i = 0; i < argsAfterProgram.size(); ++i) {
        if (i > 0)
            text += Char(' ');
        text += argsAfterProgram[i];
    }
    return text;
}

template std::optional<BasicLaunchValues<std::string>> parseLaunch(const std::string&);
template std::optional<BasicLaunchValues<std::wstring>> parseLaunch(const std::wstring&);
template std::string commandTextFromArguments(const std::vector<std::string>&);
template std::wstring commandTextFromArguments(const std::vector<std::wstring>&);

} // namespace hueset
