#pragma once

#include <algorithm>

namespace hueset {

// A rectangle by its four edges in view pixels, as the frames and the placement use it:
// right and bottom lie one past the last pixel, and a frame may be inverted
// (right < left or bottom < top) while it is being dragged.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    Rect normalized() const
    {
        return { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace hueset
