#pragma once

#include "view/placement.h"
#include "view/rect.h"

#include <QPoint>
#include <functional>
#include <optional>

namespace hueset {

// The zoom box's step rule: the percentage one step up or down from a percentage, or nothing at
// the end of the range. The rule holds its start to the range it steps in, so a best fit outside
// that range steps from its end. The view is handed the panel's rule by whoever wires the two.
using ZoomStepRule = std::function<std::optional<int>(int percent, bool up)>;

// The zoom percentage a step starts from: the display scale in whole per cent.
int zoomStepBase(float scale);

// The picture rectangle at a new size, placed so that the picture point under the anchor
// stays under it. A point outside the picture keeps its place on the picture's extension.
Rect zoomAround(const Rect& picture, QPoint anchor, int newWidth, int newHeight);

// One zoom step up or down from the current display scale, by the zoom box's step rule, about
// the anchor instead of the view's centre. Returns the percentage taken, or nothing when there
// is no picture, no rule or the zoom is at the end of the range; then nothing changes.
std::optional<int> zoomStepAt(CPictureTracker& picture, QPoint anchor, bool up, const ZoomStepRule& nextStep);

// Turns wheel turns into zoom steps. A mouse wheel notch is 120 eighths of a degree; a
// touchpad sends small parts of one, which add up until a notch is full. A turn the other
// way drops what was gathered.
class WheelSteps {
public:
    static constexpr int kNotch = 120;

    // Whole steps for this turn: positive away from the user (zoom in), negative toward.
    int add(int angleDelta);

private:
    int m_nGathered = 0;
};

} // namespace hueset
