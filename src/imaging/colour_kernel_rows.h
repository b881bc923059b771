#pragma once

#include "imaging/colour_kernel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hueset {

// A colour pass folded once per call: channels stay in 8-bit units (0..255 floats), so the
// matrix coefficients need no scaling and the offsets are multiplied by 255. Gamma is read
// from a table whose cells are a 128th of an octave of the channel value, interpolated
// linearly: within a few hundredths of a step of the exact curve over its whole range. Each
// cell holds both of its ends, so one lookup (one gather in the SIMD form) serves a channel.
struct PreparedColour {
    float coeff[3][3] = {}; // [input r, g, b][output r, g, b]
    float offset[3] = {}; // alpha (always 1 here) and constant rows, times 255
    bool identity = true; // the matrix and gamma change nothing
    bool gamma = false;
    std::int32_t gammaBase = 0; // float bits >> 16 of the first cell's start
    // Per cell, 256 * 255 * (x / 255)^gamma at its start (low half) and at its end (high half).
    std::vector<std::uint32_t> gammaCells;
};

// The gamma cells' fixed-point scale.
constexpr float kGammaUnit = 1.0f / 256.0f;

PreparedColour prepareColour(const ColourParams& params);

// Recolour count pixels 0xAARRGGBB into opaque ones; src may equal dst.
void colourRowScalar(
    const PreparedColour& colour, const std::uint32_t* src, std::uint32_t* dst, std::size_t count);
void colourRowSimd(
    const PreparedColour& colour, const std::uint32_t* src, std::uint32_t* dst, std::size_t count);

// The same from unrounded levels, as the resampler's last pass leaves them: count pixels of
// B, G, R and an ignored fourth float each (any value, overshoot included) into opaque pixels.
// The resampler calls this on each finished row, so a coloured result is written once.
void colourFloatRowScalar(
    const PreparedColour& colour, const float* bgrx, std::uint32_t* dst, std::size_t count);
void colourFloatRowSimd(
    const PreparedColour& colour, const float* bgrx, std::uint32_t* dst, std::size_t count);

} // namespace hueset
