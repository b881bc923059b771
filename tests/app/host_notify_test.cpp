/*
 * Checks hostNotificationFor, which picks the host window title by host mode. In mode 1 it sets
 * lParam to 1 when the target lies in a folder whose name ends in export, in any letter case. Mode
 * 0 gives the other title and 0 for any path. Narrow paths split folders at both slash kinds; wide
 * paths split them only at the backslash.
 */
#include "app/host_notify.h"

#include <gtest/gtest.h>

#include <string>

namespace hueset {
namespace {

TEST(HostNotificationFor, PicksTheHostTitleAndTellsItWhetherThePictureIsExported)
{
    // Both titles end in two blanks and are compared exactly. A file named export.jpg or a folder
    // named exports gives 0, while myexport and 导出export give 1.
    const struct {
        int hostMode;
        const char* targetPath;
        const char* title;
        long lParam;
    } cases[] = {
        { 1, R"(C:\Work\Export\p12.jpg)", "Borvex  ", 1 },
        { 1, R"(C:\Book\EXPORT\p1.jpg)", "Borvex  ", 1 },
        { 1, R"(C:\Book\myexport\p1.jpg)", "Borvex  ", 1 },
        { 1, R"(C:\Book\export.jpg)", "Borvex  ", 0 },
        { 1, R"(C:\Book\exports\p1.jpg)", "Borvex  ", 0 },
        { 1, "/book/Export/p12.jpg", "Borvex  ", 1 },
        { 1, "/book/export.jpg", "Borvex  ", 0 },
        { 1, "/书/导出export/页.jpg", "Borvex  ", 1 },
        { 1, "", "Borvex  ", 0 },
        { 0, R"(C:\Book\export\p1.jpg)", "SwapPicture  ", 0 },
        { 0, "/book/export/p1.jpg", "SwapPicture  ", 0 },
        { 0, "", "SwapPicture  ", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.hostMode << ", target " << c.targetPath);
        const HostNotification got = hostNotificationFor(c.hostMode, std::string_view(c.targetPath));
        EXPECT_EQ(got.title, c.title);
        EXPECT_EQ(got.lParam, c.lParam);
    }
}

// On the host's own system only the backslash separates folders, as the host expects.
TEST(HostNotificationFor, WidePathsCountOnlyTheBackslash)
{
    const struct {
        const wchar_t* targetPath;
        long lParam;
    } cases[] = {
        { LR"(C:\Work\ExPoRt\p12.jpg)", 1 },
        { LR"(D:\图片\myexport\页.jpg)", 1 },
        { L"C:/Book/export/p1.jpg", 0 },
        { LR"(C:\Book\export.jpg)", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << std::wstring(c.targetPath).size() << " units");
        // The whole HostNotification is compared, so its equality covers both the title and
        // lParam.
        EXPECT_EQ(hostNotificationFor(1, std::wstring_view(c.targetPath)), (HostNotification { "Borvex  ", c.lParam }));
    }
    EXPECT_EQ(hostNotificationFor(0, std::wstring_view(LR"(C:\export\p.jpg)")), (HostNotification { "SwapPicture  ", 0 }));
}

} // namespace
} // namespace hueset
