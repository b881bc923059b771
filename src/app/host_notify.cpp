#include "app/host_notify.h"

#include <algorithm>

namespace hueset {

namespace {

constexpr std::string_view kExportFolderHostTitle = "Borvex  ";
constexpr std::string_view kSwapPictureHostTitle = "SwapPicture  ";

template <class Char> constexpr Char asciiLower(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

// A plain substring test that folds ASCII letters only, as the word is ASCII.
template <class Char> bool containsAsciiWord(std::basic_string_view<Char> text, std::string_view word)
{
    const auto same = [](Char c, char w) { return asciiLower(c) == Char(w); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end();
}

template <class Char>
HostNotification notificationFor(int hostMode, std::basic_string_view<Char> targetPath, bool slashSeparates)
{
    if (hostMode == 0)
        return { kSwapPictureHostTitle, 0 };
    // lParam 1 tells the host that the picture sits in its export folder.
    const bool inExportFolder = containsAsciiWord(targetPath, "export\\")
        || (slashSeparates && containsAsciiWord(targetPath, "export/"));
    return { kExportFolderHostTitle, inExportFolder ? 1 : 0 };
}

} // namespace

HostNotifier::~HostNotifier() = default;

HostNotification hostNotificationFor(int hostMode, std::string_view targetPath)
{
    return notificationFor(hostMode, targetPath, true);
}

HostNotification hostNotificationFor(int hostMode, std::wstring_view targetPath)
{
    return notificationFor(hostMode, targetPath, false);
}

} // namespace hueset
