#include "colour/colour_values.h"

#include <cstring>

namespace hueset {

ColourSettings buildColourSettings(const ColourValues& values)
{
    ColourSettings settings;
    QColorMatrix& m = settings.matrix;
    const float c = static_cast<float>(values.contrast);
    const float b = static_cast<float>(values.brightness);
    m.Reset();
    m.Scale(c, c, c, 1.0f, QColorMatrix::Prepend);
    m.Translate(b, b, b, 0.0f, QColorMatrix::Append);
    m.Saturate(static_cast<float>(values.saturation), QColorMatrix::Append);
    m.RotateHue(static_cast<float>(values.hue));
    settings.gamma = static_cast<float>(values.gamma);
    return settings;
}

ColourParams toColourParams(const ColourSettings& settings)
{
    ColourParams params;
    std::memcpy(params.m, settings.matrix.m, sizeof params.m);
    params.gamma = settings.gamma;
    return params;
}

} // namespace hueset
