#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

namespace hueset {

// Crop and resize in one pass: the source box (in picture pixels; fractional, and possibly
// reaching outside the picture) is resampled to exactly outSize with separable Catmull-Rom
// bicubic (a = -0.5), the kernel widened by the reduction factor when shrinking so that
// reductions are antialiased. Samples outside the picture take the nearest edge pixel;
// destination pixels whose centre falls outside the picture are white. An empty or
// non-finite box, or a null picture, gives all white. The result is opaque Format_RGB32
// (a null image when outSize is empty); other source formats are converted first.
QImage resampleBox(const QImage& src, const QRectF& box, const QSize& outSize);

// Turns the SIMD form of both passes off (or back on) for the whole process; the
// environment variable HUESET_SCALAR_KERNELS=1 turns it off at start. Both forms give the
// same levels but for rare rounding ties, which may differ by one step.
void setResampleSimdEnabled(bool enabled);
bool resampleSimdEnabled();
// "scalar" or the name of the SIMD target the passes run on.
const char* resampleKernelPath();

} // namespace hueset
