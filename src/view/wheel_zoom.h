#pragma once

#include "view/placement.h"
#include "view/rect.h"

#include <QPoint>
#include <optional>

namespace hueset {

// The zoom percentage a step starts from: the display scale in whole per cent, held to the
// range a step can take (a best fit may lie outside it).
int zoomStepBase(float scale);

// The picture rectangle at a new size, placed so that the picture point under the anchor
// stays under it. A point outside the picture keeps its place on the picture's extension.
Rect zoomAround(const Rect& picture, QPoint anchor, int newWidth, int newHeight);

// One zoom step up or down from the current display scale, by the zoom box's step rules,
// about the anchor instead of the view's centre. Returns the percentage taken, or nothing
// when there is no picture or the zoom is at the end of the range; then nothing changes.
std::optional<int> zoomStepAt(PicturePlacement& placement, Rect& pictureRect, QPoint anchor, bool up);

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
