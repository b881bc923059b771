/*
 * Turns the panel's five slider values into the colour matrix and gamma a render applies, building
 * the matrix with QColorMatrix and copying it byte for byte into the kernel's block.
 */
#include "colour/colour_values.h"

#include "colour/qcolormatrix.h"

#include <cstring>

namespace hueset {

ColourParams buildColourParams(const ColourValues& values)
{
    QColorMatrix m;
    const float c = static_cast<float>(values.contrast);
    const float b = static_cast<float>(values.brightness);
    m.Reset();
    // Prepend on the fresh identity, then Append for the rest, makes the steps act in the order
    // scale, offset, saturate, hue.
    m.Scale(c, c, c, 1.0f, QColorMatrix::Prepend);
    m.Translate(b, b, b, 0.0f, QColorMatrix::Append);
    m.Saturate(static_cast<float>(values.saturation), QColorMatrix::Append);
    m.RotateHue(static_cast<float>(values.hue));

    ColourParams params;
    static_assert(sizeof params.m == sizeof m.m, "the kernel takes the matrix as it is");
    std::memcpy(params.m, m.m, sizeof params.m);
    params.gamma = static_cast<float>(values.gamma);
    return params;
}

} // namespace hueset
