/*
 * Turns typed zoom text into a percentage held to 10..200, steps a zoom up or down by 25, and
 * formats a percentage for display. ConfirmedZoomPercent cuts the text at its last '%', reads it
 * with LeadingInteger, then clamps it. NextZoomStep clamps first, so any out-of-range input is
 * stepped from the nearest end.
 */
#include "panel/zoom_logic.h"

#include <QString>
#include <algorithm>
#include <climits>

namespace hueset {

namespace {

bool IsAsciiSpace(QChar c)
{
    const char16_t u = c.unicode();
    // Tab through carriage return covers \t, \n, \v, \f and \r.
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

int LeadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsAsciiSpace(text[i]))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        bNegative = text[i] == u'-';
        ++i;
    }
    // Accumulate in 64 bits and stop growing past the int range, so a long run of digits
    // saturates instead of overflowing.
    long long n = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        n = n * 10 + (text[i].unicode() - u'0');
        n = std::min(n, static_cast<long long>(INT_MAX) + 1);
    }
    if (bNegative)
        return static_cast<int>(std::max(-n, static_cast<long long>(INT_MIN)));
    return static_cast<int>(std::min(n, static_cast<long long>(INT_MAX)));
}

int LimitedZoomPercent(int nPercent)
{
    return std::clamp(nPercent, kMinZoomPercent, kMaxZoomPercent);
}

std::optional<int> NextZoomStep(int d, bool bUp)
{
    d = LimitedZoomPercent(d);
    if (bUp) {
        if (d >= kMaxZoomPercent)
            return std::nullopt;
        // 10 goes to 25 rather than 35 so that steps land on multiples of 25; 100 goes to 125 and
        // 190 goes to 200.
        return d == kMinZoomPercent ? 25 : std::min(d + 25, kMaxZoomPercent);
    }
    if (d <= kMinZoomPercent)
        return std::nullopt;
    // 25 goes to 10, 30 goes to max(5, 10) = 10, and 50 goes to 25.
    return d == 25 ? kMinZoomPercent : std::max(d - 25, kMinZoomPercent);
}

int ConfirmedZoomPercent(QStringView text)
{
    // For "150%%" the last '%' leaves "150%", whose leading integer is 150; text with no digits
    // gives 0, which is clamped to 10.
    const qsizetype nPercentSign = text.lastIndexOf(u'%');
    if (nPercentSign >= 0)
        text = text.left(nPercentSign);
    return LimitedZoomPercent(LeadingInteger(text));
}

QString ZoomText(int nPercent)
{
    // Passing "%" as a %s argument puts the sign in the output without escaping it in the format.
    return QString::asprintf("%d%s", nPercent, "%");
}

} // namespace hueset
