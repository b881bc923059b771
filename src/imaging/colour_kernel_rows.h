#pragma once

#include "imaging/colour_kernel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hueset {

// A colour pass folded once per call: channels stay in 8-bit units (0..255 floats), so the
// matrix coefficients need no scaling and the offsets are multiplied by 255. Gamma is read
// from a table whose cells are a 128th of an octave of the channel value, interpolated
// linearly: within a few hundredths of a step of the exact curve over its whole range.
struct PreparedColour {
    float coeff[3][3] = {}; // [input r, g, b][output r, g, b]
    float offset[3] = {}; // alpha (always 1 here) and constant rows, times 255
    bool gamma = false;
    std::int32_t gammaBase = 0; // float bits >> 16 of the first cell's start
    std::vector<float> gammaTable; // 255 * (x / 255)^gamma at each cell start, one past the last
};

PreparedColour prepareColour(const ColourParams& params);

// Recolour count pixels 0xAARRGGBB into opaque ones; src may equal dst.
void colourRowScalar(
    const PreparedColour& colour, const std::uint32_t* src, std::uint32_t* dst, std::size_t count);
void colourRowSimd(
    const PreparedColour& colour, const std::uint32_t* src, std::uint32_t* dst, std::size_t count);

} // namespace hueset
