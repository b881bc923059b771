#pragma once

#include "imaging/colour_kernel.h"
#include "view/rect.h"

#include <QImage>

class QPainter;

namespace hueset {

// The result at exactly the target's size: the part of the picture under the crop frame,
// mapped back to picture pixels through the picture rectangle, through the same two
// kernels as the screen. Where the crop reaches outside the picture the result is white.
QImage renderCrop(const QImage& picture, const Rect& crop, const Rect& pictureRect, const QSize& target,
    const ColourParams& colour);

// The whole adjusted picture stretched to the target's size, ignoring the crop frame.
QImage renderWhole(const QImage& picture, const QSize& target, const ColourParams& colour);

// Draws a result as large as fits on a page, keeping its proportions, at the page's top left.
void paintFittedToPage(QPainter& painter, const QRect& page, const QImage& result);

} // namespace hueset
