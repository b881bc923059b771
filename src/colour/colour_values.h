#pragma once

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

// What a render applies: the colour matrix scales by the contrast, then offsets by the
// brightness, then saturates, then turns the hue; the gamma is applied after it on its own.
ColourParams buildColourParams(const ColourValues& values);

} // namespace hueset
