// The SIMD form of the resampler's two passes, compiled once per target and chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/resample_simd.cpp"
#include "imaging/resample_detail.h"

#include <algorithm>
#include <cstdint>
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>
#include <vector>

HWY_BEFORE_NAMESPACE();
namespace hueset {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace {

constexpr int kDownShift = kWeightBits - kMidBits;

#if HWY_TARGET != HWY_SCALAR
// sum + the products of a and b's 16-bit values, neighbours added in pairs: the multiply-add
// both passes are made of. Where the processor fuses the add into it (the AVX3_DL set, whose
// compiler flags Highway leaves without the 512-bit form), it is written out.
template <class D32, class V16>
HWY_INLINE hn::Vec<D32> mulAddPairs(D32 d32, V16 a, V16 b, hn::Vec<D32> sum, hn::Vec<D32>& odd)
{
#if HWY_TARGET == HWY_AVX3_DL && (defined(__GNUC__) || defined(__clang__))
    if constexpr (hn::MaxLanes(d32) == 16) {
        auto raw = sum.raw;
        asm("vpdpwssd %2, %1, %0" : "+v"(raw) : "v"(a.raw), "v"(b.raw));
        return hn::Vec<D32> { raw };
    }
#endif
    return hn::ReorderWidenMulAccumulate(d32, a, b, sum, odd);
}

// Within each 128-bit block, two pixels' B0 G0 R0 X0 B1 G1 R1 X1 become B0 B1 G0 G1 R0 R1 X0 X1.
template <class D16> HWY_INLINE hn::Vec<D16> toPairs(D16 d16, hn::Vec<D16> v)
{
    const hn::Repartition<std::uint8_t, D16> d8;
    alignas(16) static constexpr std::uint8_t kOrder[16]
        = { 0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15 };
    return hn::TableLookupBytes(v, hn::BitCast(d16, hn::LoadDup128(d8, kOrder)));
}

// kVectors vectors of the vertical pass, side by side: the bytes at p, p + stride ... (taps
// rows) summed exactly in 32 bits, two rows per multiply-add, then rounded to the
// intermediate's precision. Several vectors per row give the loads of many rows in flight.
template <std::size_t kVectors, class D16>
HWY_INLINE void downVectors(D16 d16, const unsigned char* p, std::ptrdiff_t stride,
    const std::int16_t* weights, int taps, std::int16_t* out)
{
    const hn::RebindToUnsigned<D16> du16;
    const hn::Rebind<std::uint8_t, D16> d8;
    const hn::Repartition<std::int32_t, D16> d32;
    const std::size_t lanes = hn::Lanes(d16);
    const auto load
        = [&](const unsigned char* q) { return hn::BitCast(d16, hn::PromoteTo(du16, hn::LoadU(d8, q))); };
    hn::Vec<decltype(d32)> lo[kVectors], loOdd[kVectors], hi[kVectors], hiOdd[kVectors];
#pragma GCC unroll 4
    for (std::size_t v = 0; v < kVectors; ++v)
        lo[v] = loOdd[v] = hi[v] = hiOdd[v] = hn::Zero(d32);
    int k = 0;
    for (; k + 1 < taps; k += 2, p += 2 * stride) {
        const auto w = hn::BitCast(d16, hn::Set(d32, weightPair(weights[k], weights[k + 1])));
#pragma GCC unroll 4
        for (std::size_t v = 0; v < kVectors; ++v) {
            const auto a = load(p + v * lanes);
            const auto b = load(p + stride + v * lanes);
            lo[v] = mulAddPairs(d32, hn::InterleaveLower(d16, a, b), w, lo[v], loOdd[v]);
            hi[v] = mulAddPairs(d32, hn::InterleaveUpper(d16, a, b), w, hi[v], hiOdd[v]);
        }
    }
    if (k < taps) {
        // The last row of an odd count pairs with zeros rather than reading past the picture.
        const auto w = hn::BitCast(d16, hn::Set(d32, weightPair(weights[k], 0)));
        const auto zero = hn::Zero(d16);
#pragma GCC unroll 4
        for (std::size_t v = 0; v < kVectors; ++v) {
            const auto a = load(p + v * lanes);
            lo[v] = mulAddPairs(d32, hn::InterleaveLower(d16, a, zero), w, lo[v], loOdd[v]);
            hi[v] = mulAddPairs(d32, hn::InterleaveUpper(d16, a, zero), w, hi[v], hiOdd[v]);
        }
    }
    const auto half = hn::Set(d32, 1 << (kDownShift - 1));
    const auto bias = hn::Set(d32, kMidBias << kMidBits);
#pragma GCC unroll 4
    for (std::size_t v = 0; v < kVectors; ++v) {
        const auto l = hn::Sub(
            hn::ShiftRight<kDownShift>(hn::Add(hn::RearrangeToOddPlusEven(lo[v], loOdd[v]), half)), bias);
        const auto h = hn::Sub(
            hn::ShiftRight<kDownShift>(hn::Add(hn::RearrangeToOddPlusEven(hi[v], hiOdd[v]), half)), bias);
        // The lower and upper interleaves took the first and last four values of each block;
        // the saturating pack puts them back in order, block by block.
        hn::StoreU(toPairs(d16, hn::ReorderDemote2To(d16, l, h)), d16, out + v * lanes);
    }
}

// Adds the 128-bit blocks of a vector: four lanes, one per channel.
template <class D> HWY_INLINE hn::Vec<hn::FixedTag<hn::TFromD<D>, 4>> sumBlocks(D d, hn::Vec<D> v)
{
    if constexpr (hn::MaxLanes(d) <= 4) {
        return v;
    } else {
        const hn::Half<D> dh;
        return sumBlocks(dh, hn::Add(hn::LowerHalf(dh, v), hn::UpperHalf(dh, v)));
    }
}

// At most four pairs of taps per vector, so a pixel's reads stay within its weights' stride.
using D32 = hn::CappedTag<std::int32_t, 16>;

// The axis's arrays as plain pointers: the stores of the results may alias anything, and the
// vectors' own pointers would be read again after each.
struct PairTaps {
    const int* first;
    const int* count;
    const std::int32_t* words; // those of the first pixel inside the picture
    std::size_t wordsPerPixel;
    int insideBegin;
    int sourceBegin;

    explicit PairTaps(const AxisWeights& axis)
        : first(axis.first.data())
        , count(axis.count.data())
        , words(axis.pairWordsOf(axis.insideBegin))
        , wordsPerPixel(2 * static_cast<std::size_t>(axis.stride))
        , insideBegin(axis.insideBegin)
        , sourceBegin(axis.sourceBegin)
    {
    }
};

// The partial B, G, R, X sums of destination pixel x (kSumBits fraction bits, less the bias),
// one set per 128-bit block.
HWY_INLINE hn::Vec<D32> pixelBlocks(D32 d32, const PairTaps& taps, const std::int16_t* mid, int x)
{
    const hn::Repartition<std::int16_t, D32> d16;
    const int pairsPerVector = static_cast<int>(hn::Lanes(d32) / 4);
    const auto o = static_cast<std::size_t>(x);
    const std::int32_t* words
        = taps.words + static_cast<std::size_t>(x - taps.insideBegin) * taps.wordsPerPixel;
    // Pairs start on even pixels: half the offset is the pair's index.
    const std::int16_t* in
        = mid + static_cast<std::size_t>(taps.first[o] - taps.sourceBegin) / 2 * kValuesPerPair;
    // Weights past the pixel's taps are zero and stay within its words, and the row is padded,
    // so whole vectors are safe.
    const int pairs = taps.count[o] / 2;
    auto acc = hn::Zero(d32), odd = hn::Zero(d32);
    for (int t = 0; t < pairs; t += pairsPerVector) {
        const auto w = hn::LoadU(d32, words + 4 * static_cast<std::size_t>(t));
        acc = mulAddPairs(d32, hn::LoadU(d16, in + kValuesPerPair * static_cast<std::size_t>(t)),
            hn::BitCast(d16, w), acc, odd);
    }
    return hn::RearrangeToOddPlusEven(acc, odd);
}

// How many destination pixels sumPixels gives at once: one per 128-bit block.
inline std::size_t pixelsPerVector(D32 d32)
{
    return hn::Lanes(d32) / 4;
}

// The sums of destination pixels x, x + 1 ..., one per block. Adding a pixel's blocks
// together is a chain of shuffles; done for several pixels at once, it takes fewer.
HWY_INLINE hn::Vec<D32> sumPixels(D32 d32, const PairTaps& taps, const std::int16_t* mid, int x)
{
    if constexpr (hn::MaxLanes(d32) == 16) {
        const auto p0 = pixelBlocks(d32, taps, mid, x);
        const auto p1 = pixelBlocks(d32, taps, mid, x + 1);
        const auto p2 = pixelBlocks(d32, taps, mid, x + 2);
        const auto p3 = pixelBlocks(d32, taps, mid, x + 3);
        // Halves added: blocks a, b of s02 are pixel 0's two partial sums, c, d pixel 2's.
        const auto s02 = hn::Add(hn::ConcatLowerLower(d32, p2, p0), hn::ConcatUpperUpper(d32, p2, p0));
        const auto s13 = hn::Add(hn::ConcatLowerLower(d32, p3, p1), hn::ConcatUpperUpper(d32, p3, p1));
        const auto first = hn::OddEvenBlocks(hn::SwapAdjacentBlocks(s13), s02);
        const auto second = hn::OddEvenBlocks(s13, hn::SwapAdjacentBlocks(s02));
        return hn::Add(first, second);
    } else if constexpr (hn::MaxLanes(d32) == 8) {
        const auto p0 = pixelBlocks(d32, taps, mid, x);
        const auto p1 = pixelBlocks(d32, taps, mid, x + 1);
        return hn::Add(hn::ConcatLowerLower(d32, p1, p0), hn::ConcatUpperUpper(d32, p1, p0));
    } else { // a single block
        return pixelBlocks(d32, taps, mid, x);
    }
}

// The sums of destination pixel x alone, in four lanes.
HWY_INLINE hn::Vec<hn::FixedTag<std::int32_t, 4>> sumPixel(
    D32 d32, const PairTaps& taps, const std::int16_t* mid, int x)
{
    return sumBlocks(d32, pixelBlocks(d32, taps, mid, x));
}
#endif

} // namespace

void ResampleDown(const unsigned char* firstRow, std::ptrdiff_t stride, const std::int16_t* weights, int taps,
    std::int16_t* mid, std::size_t samples)
{
#if HWY_TARGET == HWY_SCALAR
    resampleDownScalar(firstRow, stride, weights, taps, mid, samples);
#else
    const hn::ScalableTag<std::int16_t> d16;
    const std::size_t lanes = hn::Lanes(d16);
    std::size_t c = 0;
    for (; c + 4 * lanes <= samples; c += 4 * lanes)
        downVectors<4>(d16, firstRow + c, stride, weights, taps, mid + c);
    for (; c + lanes <= samples; c += lanes)
        downVectors<1>(d16, firstRow + c, stride, weights, taps, mid + c);
    if (c == samples)
        return;
    // The tail goes through a full vector of rows copied into a local buffer, so it takes the
    // same path and never reads past the picture's last row.
    const std::size_t rest = samples - c;
    thread_local std::vector<unsigned char> tail;
    tail.assign(static_cast<std::size_t>(taps) * lanes, 0);
    for (int k = 0; k < taps; ++k) {
        const unsigned char* row = firstRow + k * stride + c;
        std::copy(
            row, row + rest, tail.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(k) * lanes));
    }
    HWY_ALIGN std::int16_t values[HWY_MAX_BYTES / sizeof(std::int16_t)];
    downVectors<1>(d16, tail.data(), static_cast<std::ptrdiff_t>(lanes), weights, taps, values);
    std::copy(values, values + (midValues(samples) - c), mid + c);
#endif
}

void ResampleAcross(const AxisWeights& axis, const std::int16_t* mid, std::uint32_t* out, int width)
{
#if HWY_TARGET == HWY_SCALAR
    resampleAcrossScalar(axis, mid, out, width);
#else
    const D32 d32;
    const hn::Rebind<std::uint8_t, D32> d8;
    const hn::Repartition<std::uint32_t, decltype(d8)> dPixels;
    const hn::FixedTag<std::int32_t, 4> d4;
    const hn::Rebind<std::uint8_t, decltype(d4)> d8x4;
    // The intermediate's bias comes back with the rounding's half.
    constexpr std::int32_t kOffset = (kMidBias << kSumBits) + (1 << (kSumBits - 1));
    const PairTaps taps(axis);
    std::fill(out, out + axis.insideBegin, 0xffffffffu);
    std::fill(out + axis.insideEnd, out + width, 0xffffffffu);
    const std::size_t group = pixelsPerVector(d32);
    int x = axis.insideBegin;
    // The saturating narrowing clamps to 0..255.
    for (; x + static_cast<int>(group) <= axis.insideEnd; x += static_cast<int>(group)) {
        const auto levels
            = hn::ShiftRight<kSumBits>(hn::Add(sumPixels(d32, taps, mid, x), hn::Set(d32, kOffset)));
        const auto pixels
            = hn::Or(hn::BitCast(dPixels, hn::DemoteTo(d8, levels)), hn::Set(dPixels, 0xff000000u));
        hn::StoreU(pixels, dPixels, out + x);
    }
    for (; x < axis.insideEnd; ++x) {
        const auto levels
            = hn::ShiftRight<kSumBits>(hn::Add(sumPixel(d32, taps, mid, x), hn::Set(d4, kOffset)));
        std::uint32_t pixel = 0;
        hn::StoreU(hn::DemoteTo(d8x4, levels), d8x4, reinterpret_cast<std::uint8_t*>(&pixel));
        out[x] = pixel | 0xff000000u;
    }
#endif
}

void ResampleAcrossLevels(const AxisWeights& axis, const std::int16_t* mid, float* levels)
{
#if HWY_TARGET == HWY_SCALAR
    resampleAcrossLevelsScalar(axis, mid, levels);
#else
    const D32 d32;
    const hn::RebindToFloat<D32> df;
    const hn::FixedTag<std::int32_t, 4> d4;
    const hn::FixedTag<float, 4> df4;
    const PairTaps taps(axis);
    constexpr float kUnit = 1.0f / (1 << kSumBits);
    constexpr std::int32_t kBias = kMidBias << kSumBits;
    const std::size_t group = pixelsPerVector(d32);
    int x = axis.insideBegin;
    for (; x + static_cast<int>(group) <= axis.insideEnd; x += static_cast<int>(group), levels += 4 * group) {
        const auto sums = hn::Add(sumPixels(d32, taps, mid, x), hn::Set(d32, kBias));
        hn::StoreU(hn::Mul(hn::ConvertTo(df, sums), hn::Set(df, kUnit)), df, levels);
    }
    for (; x < axis.insideEnd; ++x, levels += 4) {
        const auto sums = hn::Add(sumPixel(d32, taps, mid, x), hn::Set(d4, kBias));
        hn::StoreU(hn::Mul(hn::ConvertTo(df4, sums), hn::Set(df4, kUnit)), df4, levels);
    }
#endif
}

} // namespace HWY_NAMESPACE
} // namespace hueset
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace hueset {

HWY_EXPORT(ResampleDown);
HWY_EXPORT(ResampleAcross);
HWY_EXPORT(ResampleAcrossLevels);

void resampleDownSimd(const unsigned char* firstRow, std::ptrdiff_t stride, const std::int16_t* weights,
    int taps, std::int16_t* mid, std::size_t samples)
{
    HWY_DYNAMIC_DISPATCH(ResampleDown)(firstRow, stride, weights, taps, mid, samples);
}

void resampleAcrossSimd(const AxisWeights& axis, const std::int16_t* mid, std::uint32_t* out, int width)
{
    HWY_DYNAMIC_DISPATCH(ResampleAcross)(axis, mid, out, width);
}

void resampleAcrossLevelsSimd(const AxisWeights& axis, const std::int16_t* mid, float* levels)
{
    HWY_DYNAMIC_DISPATCH(ResampleAcrossLevels)(axis, mid, levels);
}

} // namespace hueset
#endif
