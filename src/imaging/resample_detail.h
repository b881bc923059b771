#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hueset {

// The resampler works in fixed point: weights are 16-bit with kWeightBits fraction bits, the
// vertical pass sums bytes times weights exactly in 32 bits and keeps each level, less
// kMidBias, with kMidBits fraction bits in a 16-bit intermediate (room for -128 to 384, more
// than the kernel's overshoot needs), and the horizontal pass sums that times weights exactly
// again. Only the two roundings, to the intermediate and to the result, lose anything: together
// with the weights' rounding, a few thousandths of a level.
constexpr int kWeightBits = 14;
constexpr int kMidBits = 7;
constexpr int kMidBias = 128;
// The horizontal pass's sums carry this many fraction bits.
constexpr int kSumBits = kWeightBits + kMidBits;

// How one axis reads its source: the vertical pass takes rows one by one; the horizontal pass
// takes source pixels two at a time (see kValuesPerPair), so each destination pixel's taps start on an
// even source pixel and come in pairs, a zero weight making up the odd one out.
enum class TapLayout { Rows, Pairs };

// The taps of one axis, built once per call: destination pixel o reads count[o] source pixels
// from first[o] on, with fixed-point weights[o * stride ...] that sum to exactly
// 1 << kWeightBits. Taps beyond the picture are folded onto its edge pixel. A destination
// pixel whose centre lies outside the picture has no taps (count 0). The stride is a multiple
// of eight and weights past a pixel's taps are zero.
struct AxisWeights {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::int16_t> weights;
    int stride = 0;
    int sourceBegin = 0; // the source pixels any tap reads: [sourceBegin, sourceEnd), in the picture
    int sourceEnd = 0;
    int insideBegin = 0; // the destination pixels inside the picture: [insideBegin, insideEnd)
    int insideEnd = 0;

    // With TapLayout::Pairs, the weights of the pixels inside the picture again, as the
    // horizontal pass's vectors take them: each pair as one 32-bit word (the even tap in the low
    // half) written four times, once per channel; see pairWordsOf. The offset puts them on a
    // 64-byte boundary, which only speeds the loads: a copy of the axis reads the same words.
    std::vector<std::int32_t> pairWordStore;
    std::size_t pairWordOffset = 0;

    int firstOf(int o) const { return first[static_cast<std::size_t>(o)]; }
    int tapsOf(int o) const { return count[static_cast<std::size_t>(o)]; }
    bool inside(int o) const { return tapsOf(o) > 0; }
    const std::int16_t* weightsOf(int o) const
    {
        return weights.data() + static_cast<std::size_t>(o) * static_cast<std::size_t>(stride);
    }
    // The 2 * stride words of pixel o, in [insideBegin, insideEnd).
    const std::int32_t* pairWordsOf(int o) const
    {
        return pairWordStore.data() + pairWordOffset
            + static_cast<std::size_t>(o - insideBegin) * 2 * static_cast<std::size_t>(stride);
    }
};

// One row of the intermediate, between the passes: the 16-bit levels (see kMidBits) of the
// source pixels from an even one on, two pixels to eight values, channel by channel:
// B0 B1 G0 G1 R0 R1 X0 X1. A pair of taps times a pair of pixels is then one multiply-add of
// neighbouring 16-bit values per channel.
constexpr std::size_t kValuesPerPair = 8;
// Zero pairs the horizontal pass may read past the last one a row holds.
constexpr std::size_t kMidPaddingPairs = 4;

// Two 16-bit weights as the halves of one 32-bit word: the first multiplies the even value of a
// pair, the second the odd one.
inline std::int32_t weightPair(std::int16_t even, std::int16_t odd)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(even))
        | static_cast<std::uint32_t>(static_cast<std::uint16_t>(odd)) << 16);
}

// The intermediate values a row of `samples` source bytes (four per pixel) fills: whole pairs.
inline std::size_t midValues(std::size_t samples)
{
    return (samples + kValuesPerPair - 1) / kValuesPerPair * kValuesPerPair;
}

double catmullRom(double x);
AxisWeights buildAxisWeights(
    double boxStart, double boxLength, int outCount, int sourceCount, TapLayout layout = TapLayout::Rows);

// The vertical pass for one destination row: the weighted sum over taps k of row k's bytes,
// row k starting at firstRow + k * stride, for the `samples` bytes of pixels from an even one
// on, into midValues(samples) values of the intermediate; the missing half of a last odd pair
// is zero. taps >= 1.
void resampleDownScalar(const unsigned char* firstRow, std::ptrdiff_t stride, const std::int16_t* weights,
    int taps, std::int16_t* mid, std::size_t samples);
void resampleDownSimd(const unsigned char* firstRow, std::ptrdiff_t stride, const std::int16_t* weights,
    int taps, std::int16_t* mid, std::size_t samples);

// The horizontal pass for one destination row, from an intermediate row that starts at the
// axis's sourceBegin (built with TapLayout::Pairs) and ends with kMidPaddingPairs zero pairs.
// Pixels outside the picture come out white.
void resampleAcrossScalar(const AxisWeights& axis, const std::int16_t* mid, std::uint32_t* out, int width);
void resampleAcrossSimd(const AxisWeights& axis, const std::int16_t* mid, std::uint32_t* out, int width);

// The horizontal pass stopped before rounding, for a colour pass to finish: the B, G, R, X
// levels of the destination pixels [axis.insideBegin, axis.insideEnd), four floats each.
void resampleAcrossLevelsScalar(const AxisWeights& axis, const std::int16_t* mid, float* levels);
void resampleAcrossLevelsSimd(const AxisWeights& axis, const std::int16_t* mid, float* levels);

} // namespace hueset
