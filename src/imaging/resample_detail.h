#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hueset {

// The taps of one axis, built once per call: destination pixel o reads count[o] source
// pixels from first[o] on, with weights[o * stride ...] that sum to 1. Taps beyond the
// picture are folded onto its edge pixel. A destination pixel whose centre lies outside
// the picture has no taps (count 0). The stride is a multiple of four, weights past a pixel's
// taps are zero, and `spread` holds each weight four times over, once per channel.
struct AxisWeights {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;
    int stride = 0;
    int sourceBegin = 0; // the source pixels any tap reads: [sourceBegin, sourceEnd)
    int sourceEnd = 0;
    int insideBegin = 0; // the destination pixels inside the picture: [insideBegin, insideEnd)
    int insideEnd = 0;

    int firstOf(int o) const { return first[static_cast<std::size_t>(o)]; }
    int tapsOf(int o) const { return count[static_cast<std::size_t>(o)]; }
    bool inside(int o) const { return tapsOf(o) > 0; }
    const float* weightsOf(int o) const
    {
        return weights.data() + static_cast<std::size_t>(o) * static_cast<std::size_t>(stride);
    }
};

// Zero pixels the horizontal pass may read past the last source pixel of a row.
constexpr int kColumnPadding = 4;
// Zero weights after the last pixel's: the widest vector there is.
constexpr int kWeightPadding = 64;

double catmullRom(double x);
AxisWeights buildAxisWeights(double boxStart, double boxLength, int outCount, int sourceCount);

// The vertical pass for one destination row: column[c] = sum over k of weights[k] * row k's
// byte c, row k starting at firstRow + k * stride, for c < samples (taps >= 1).
void resampleDownScalar(const unsigned char* firstRow, std::ptrdiff_t stride, const float* weights, int taps,
    float* column, std::size_t samples);
void resampleDownSimd(const unsigned char* firstRow, std::ptrdiff_t stride, const float* weights, int taps,
    float* column, std::size_t samples);

// The horizontal pass for one destination row: column holds B, G, R, A floats per source
// pixel from axis.sourceBegin on, followed by kColumnPadding zero pixels. Pixels outside the
// picture come out white.
void resampleAcrossScalar(const AxisWeights& axis, const float* column, std::uint32_t* out, int width);
void resampleAcrossSimd(const AxisWeights& axis, const float* column, std::uint32_t* out, int width);

// The horizontal pass stopped before rounding, for a colour pass to finish: the B, G, R, A sums
// of the destination pixels [axis.insideBegin, axis.insideEnd), four floats each from levels on.
void resampleAcrossLevelsScalar(const AxisWeights& axis, const float* column, float* levels);
void resampleAcrossLevelsSimd(const AxisWeights& axis, const float* column, float* levels);

} // namespace hueset
