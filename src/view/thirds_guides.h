#pragma once

#include "view/rect.h"

#include <QLine>
#include <array>

class QPainter;

namespace hueset {

// The two vertical and two horizontal lines that cut a frame into thirds, in view pixels:
// columns and rows inside the frame (normalised first), running from edge to edge.
std::array<QLine, 4> thirdsGuides(const Rect& frame);

// Draws the guides light with a dark shadow, so that they show on any picture and on the
// white around it.
void drawThirdsGuides(QPainter& painter, const Rect& frame);

} // namespace hueset
