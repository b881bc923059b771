#include "app/host_notify.h"

#include <gtest/gtest.h>

namespace hueset {
namespace {

TEST(HostNotificationFor, PicksTheHostTitleAndTellsItWhetherThePictureIsExported)
{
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
        { 1, "", "Borvex  ", 0 },
        { 0, R"(C:\Book\export\p1.jpg)", "SwapPicture  ", 0 },
        { 0, "/book/export/p1.jpg", "SwapPicture  ", 0 },
        { 0, "", "SwapPicture  ", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.hostMode << ", target " << c.targetPath);
        const HostNotification got = hostNotificationFor(c.hostMode, QString::fromUtf8(c.targetPath));
        EXPECT_EQ(got.title.toStdString(), c.title);
        EXPECT_EQ(got.lParam, c.lParam);
    }
}

} // namespace
} // namespace hueset
