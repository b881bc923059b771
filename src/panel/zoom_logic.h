#pragma once

#include <QStringView>
#include <optional>

namespace hueset {

// Zoom limits for typed and stepped percentages; 0 stands for best fit.
inline constexpr int kMinZoomPercent = 10;
inline constexpr int kMaxZoomPercent = 200;

// Optional ASCII white space, an optional sign, then decimal digits up to the first other
// character; no digits gives 0. Numbers beyond the int range saturate.
int LeadingInteger(QStringView text);

// A percentage held to 10..200.
int LimitedZoomPercent(int nPercent);

// One zoom step from the percentage d, or nothing when d is already at the end of the range.
// The step starts from d held to 10..200 (best fit, 0, counts as 10), so a typed or pasted
// number outside the range never leads to a zoom outside it. Up: 10 goes to 25, anything
// else by 25, at most 200. Down: 25 goes to 10, anything else by 25, at least 10.
std::optional<int> NextZoomStep(int d, bool bUp);

// The percentage a typed text confirms: the part before the last "%", its leading integer,
// held to 10..200.
int ConfirmedZoomPercent(QStringView text);

// "125%" for 125.
QString ZoomText(int nPercent);

} // namespace hueset
