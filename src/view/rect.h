#pragma once

#include <QRect>
#include <algorithm>
#include <climits>

namespace hueset {

// Sums and differences of view coordinates saturate instead of wrapping: a target whose
// header claims a size near the int range must not turn a frame inside out. The range is
// kept symmetric so that the magnitude of any result is defined too.
inline int saturated(long long value)
{
    return int(std::clamp(value, -(long long)INT_MAX, (long long)INT_MAX));
}
inline int satAdd(int a, int b)
{
    return saturated((long long)a + b);
}
inline int satSub(int a, int b)
{
    return saturated((long long)a - b);
}

// A rectangle by its four edges in view pixels, as the frames and the placement use it:
// right and bottom lie one past the last pixel, and a frame may be inverted
// (right < left or bottom < top) while it is being dragged.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return satSub(right, left); }
    int height() const { return satSub(bottom, top); }
    Rect normalized() const
    {
        return { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A view coordinate as the painter takes it: far beyond any screen, and far enough inside the
// int range for the painter's own sums.
inline int drawable(int coordinate)
{
    constexpr int kDrawLimit = 1 << 24;
    return std::clamp(coordinate, -kDrawLimit, kDrawLimit);
}

// The rectangle as the painter takes it: upright, and only the part that can matter on screen.
inline QRect toQRect(const Rect& r)
{
    const Rect n = r.normalized();
    const int left = drawable(n.left);
    const int top = drawable(n.top);
    return QRect(left, top, drawable(n.right) - left, drawable(n.bottom) - top);
}

} // namespace hueset
