#pragma once

#include <QImage>

namespace hueset {

// A colour adjustment as the renderer takes it: the 5x5 matrix (row-vector convention, row 4
// the offsets) on (r, g, b, a, 1) with channels as 0..1 floats, then out = v^gamma on r, g, b.
// A gamma that is not a positive finite number is taken as 1.
struct ColourParams {
    float m[5][5]
        = { { 1, 0, 0, 0, 0 }, { 0, 1, 0, 0, 0 }, { 0, 0, 1, 0, 0 }, { 0, 0, 0, 1, 0 }, { 0, 0, 0, 0, 1 } };
    float gamma = 1.0f;
};

// Recolours an opaque picture. The result is Format_RGB32 of src's size and opaque; each channel
// is the exact clamp(v)^gamma rounded to 8 bits, or its neighbour at a rounding tie, for gammas
// from 0.1 to 10 (the sliders give 0.2 to 4), and identity parameters give the picture back
// unchanged. dst is reallocated only when its size or format differ, and may be src itself.
// Pictures in other formats are converted to Format_RGB32 first.
void applyColour(const QImage& src, QImage& dst, const ColourParams& params);
QImage applyColour(const QImage& src, const ColourParams& params);

// True when the parameters leave every 8-bit pixel as it is: the identity, or within a
// hundred-thousandth of it (what the sliders at their defaults build).
bool isIdentityColour(const ColourParams& params);

} // namespace hueset
