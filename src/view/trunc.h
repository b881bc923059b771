#pragma once

#include <climits>
#include <cmath>

namespace hueset {

// Truncates toward zero, as the frame and mapping arithmetic wants; values beyond the
// int range (a tiny aspect, a huge scale) saturate instead of overflowing, NaN gives 0.
inline int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

} // namespace hueset
