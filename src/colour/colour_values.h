#pragma once

#include "colour/qcolormatrix.h"
#include "imaging/colour_kernel.h"

namespace hueset {

// The five slider values as the adjustment panel reports them; the defaults change nothing.
struct ColourValues {
    double contrast = 1.0;
    double brightness = 0.0;
    double saturation = 1.0;
    double hue = 0.0; // degrees
    double gamma = 1.0;
};

// What a render applies: the matrix on (r, g, b, a, 1), then gamma on r, g, b on its own.
struct ColourSettings {
    QColorMatrix matrix;
    float gamma = 1.0f;
};

// Scales by the contrast, then offsets by the brightness, then saturates, then turns the hue.
ColourSettings buildColourSettings(const ColourValues& values);

// The settings as the colour kernel takes them.
ColourParams toColourParams(const ColourSettings& settings);

} // namespace hueset
