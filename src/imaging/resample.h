#pragma once

#include "imaging/colour_kernel.h"

#include <QImage>
#include <QRectF>
#include <QSize>

namespace hueset {

// Crop and resize in one pass: the source box (in picture pixels; fractional, and possibly
// reaching outside the picture) is resampled to exactly outSize with separable Catmull-Rom
// bicubic (a = -0.5), the kernel widened by the reduction factor when shrinking so that
// reductions are antialiased. Samples outside the picture take the nearest edge pixel;
// destination pixels whose centre falls outside the picture are white. An empty or
// non-finite box, or a null picture, gives all white. The colour adjustment, when given,
// applies to the resampled levels before they are rounded, and to picture pixels only: the
// white outside stays white. The result is opaque Format_RGB32 (a null image when outSize is
// empty); other source formats are converted first.
QImage resampleBox(const QImage& src, const QRectF& box, const QSize& outSize, const ColourParams& colour = {});

} // namespace hueset
