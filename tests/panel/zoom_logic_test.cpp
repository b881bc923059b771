/*
 * Tests the zoom helpers without any widgets. LeadingInteger reads the number at the start of a
 * text. NextZoomStep gives the next step up or down from a percent, or none. ConfirmedZoomPercent
 * turns confirmed text into a percent between 10 and 200, and ZoomText formats a percent.
 */
#include "panel/zoom_logic.h"

#include <QString>
#include <climits>
#include <gtest/gtest.h>

namespace hueset {
namespace {

TEST(ZoomLogic, LeadingInteger)
{
    struct Case {
        const char* pszText;
        int nExpected;
    };
    // Leading whitespace is skipped, and a sign counts only when a digit follows it directly ("-
    // 5" reads 0). Values past the int range saturate at INT_MAX or INT_MIN instead of wrapping.
    const Case cases[] = {
        { "125%", 125 },
        { "最适合", 0 },
        { "", 0 },
        { "%", 0 },
        { "  \t42abc", 42 },
        { "+7", 7 },
        { "-30%", -30 },
        { "- 5", 0 },
        { "007", 7 },
        { "1%5%", 1 },
        { "１２", 0 }, // full-width digits are not decimal digits here
        { "99999999999999999999", INT_MAX },
        { "-99999999999999999999", INT_MIN },
        { "2147483647", INT_MAX },
        { "-2147483648", INT_MIN },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingInteger(QString::fromUtf8(c.pszText)), c.nExpected) << c.pszText;
}

TEST(ZoomLogic, StepsUpAndDown)
{
    struct Case {
        int d;
        bool bUp;
        std::optional<int> expected;
    };
    // Steps are 25 from the given value, not from an item: 60 goes to 85 or 35. Anything at or
    // below 10, including INT_MIN, steps up to 25 and cannot step down. A value above 200 counts
    // as 200, so 9999 steps down to 175 and cannot step up.
    const Case cases[] = {
        { 0, true, 25 }, // from best fit
        { 0, false, std::nullopt },
        { 10, true, 25 },
        { 10, false, std::nullopt },
        { 25, false, 10 },
        { 30, false, 10 },
        { 60, true, 85 },
        { 60, false, 35 },
        { 190, true, 200 },
        { 200, true, std::nullopt },
        // Out of range, typed or pasted: the step starts from the limited value.
        { 250, true, std::nullopt },
        { 250, false, 175 },
        { 9999, false, 175 },
        { 5, false, std::nullopt },
        { 5, true, 25 },
        { -40, true, 25 },
        { -500, false, std::nullopt },
        { INT_MIN, true, 25 },
        { INT_MAX, false, 175 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextZoomStep(c.d, c.bUp), c.expected) << c.d << (c.bUp ? " up" : " down");
}

TEST(ZoomLogic, StepsDownFromTheTopReachTheBottom)
{
    std::vector<int> seen;
    // Assigning in the condition ends the loop at the first empty step, so *d is only read while
    // it holds a value. The walk from 200 passes every step down to 10.
    for (std::optional<int> d = 200; (d = NextZoomStep(*d, false));)
        seen.push_back(*d);
    EXPECT_EQ(seen, (std::vector<int> { 175, 150, 125, 100, 75, 50, 25, 10 }));

    seen.clear();
    for (std::optional<int> d = 10; (d = NextZoomStep(*d, true));)
        seen.push_back(*d);
    EXPECT_EQ(seen, (std::vector<int> { 25, 50, 75, 100, 125, 150, 175, 200 }));
}

TEST(ZoomLogic, ConfirmedPercentCutsAtLastSignAndClamps)
{
    struct Case {
        const char* pszText;
        int nExpected;
    };
    // The text is cut at its last %: "12%5" becomes "12" and reads 12. Overflowing text saturates
    // and is then lowered to 200, while negative values and text without digits are raised to 10.
    const Case cases[] = {
        { "5", 10 },
        { "250", 200 },
        { "150", 150 },
        { "150%", 150 },
        { "1%5%", 10 }, // cut to "1%5", leading integer 1
        { "12%5", 12 },
        { "最适合", 10 },
        { "", 10 },
        { "99999999999999999999", 200 },
        { "-50", 10 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfirmedZoomPercent(QString::fromUtf8(c.pszText)), c.nExpected) << c.pszText;
}

TEST(ZoomLogic, ZoomText)
{
    EXPECT_EQ(ZoomText(125), QStringLiteral("125%"));
    EXPECT_EQ(ZoomText(10), QStringLiteral("10%"));
}

} // namespace
} // namespace hueset
