// The SIMD form of the resampler's two passes, compiled once per target and chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/resample_simd.cpp"
#include "imaging/resample_detail.h"

#include <algorithm>
#include <cstdint>
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace hueset {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace {

template <class DF> HWY_INLINE hn::Vec<DF> loadBytes(DF df, const unsigned char* p)
{
    const hn::Rebind<std::uint8_t, DF> d8;
    const hn::RebindToSigned<DF> di;
    return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d8, p)));
}

#if HWY_TARGET != HWY_SCALAR
// Adds the 128-bit blocks of a vector: four lanes, one per channel.
template <class D> HWY_INLINE hn::Vec<hn::FixedTag<float, 4>> sumBlocks(D d, hn::Vec<D> v)
{
    if constexpr (hn::MaxLanes(d) <= 4) {
        return v;
    } else {
        const hn::Half<D> dh;
        return sumBlocks(dh, hn::Add(hn::LowerHalf(dh, v), hn::UpperHalf(dh, v)));
    }
}
#endif

} // namespace

void ResampleDown(const unsigned char* firstRow, std::ptrdiff_t stride, const float* weights, int taps,
    float* column, std::size_t samples)
{
    const hn::ScalableTag<float> df;
    const std::size_t lanes = hn::Lanes(df);
    std::size_t c = 0;
    // Four vectors at a time give four independent multiply-add chains.
    for (; c + 4 * lanes <= samples; c += 4 * lanes) {
        auto a0 = hn::Zero(df), a1 = hn::Zero(df), a2 = hn::Zero(df), a3 = hn::Zero(df);
        const unsigned char* row = firstRow + c;
        for (int k = 0; k < taps; ++k, row += stride) {
            const auto w = hn::Set(df, weights[k]);
            a0 = hn::MulAdd(w, loadBytes(df, row), a0);
            a1 = hn::MulAdd(w, loadBytes(df, row + lanes), a1);
            a2 = hn::MulAdd(w, loadBytes(df, row + 2 * lanes), a2);
            a3 = hn::MulAdd(w, loadBytes(df, row + 3 * lanes), a3);
        }
        hn::StoreU(a0, df, column + c);
        hn::StoreU(a1, df, column + c + lanes);
        hn::StoreU(a2, df, column + c + 2 * lanes);
        hn::StoreU(a3, df, column + c + 3 * lanes);
    }
    for (; c + lanes <= samples; c += lanes) {
        auto acc = hn::Zero(df);
        const unsigned char* row = firstRow + c;
        for (int k = 0; k < taps; ++k, row += stride)
            acc = hn::MulAdd(hn::Set(df, weights[k]), loadBytes(df, row), acc);
        hn::StoreU(acc, df, column + c);
    }
    if (c == samples)
        return;
    // The tail goes through full vectors in local buffers, so it takes the same path and
    // never reads past the picture's last row.
    const std::size_t rest = samples - c;
    HWY_ALIGN unsigned char bytes[HWY_MAX_BYTES / sizeof(float)] = {};
    HWY_ALIGN float sums[HWY_MAX_BYTES / sizeof(float)];
    auto acc = hn::Zero(df);
    const unsigned char* row = firstRow + c;
    for (int k = 0; k < taps; ++k, row += stride) {
        std::copy(row, row + rest, bytes);
        acc = hn::MulAdd(hn::Set(df, weights[k]), loadBytes(df, bytes), acc);
    }
    hn::Store(acc, df, sums);
    std::copy(sums, sums + rest, column + c);
}

#if HWY_TARGET != HWY_SCALAR
// Lane i of a vector takes tap i / 4: each weight serves the four channels of its pixel.
template <class DF> HWY_INLINE auto tapOfLane(DF df)
{
    HWY_ALIGN std::int32_t taps[HWY_MAX_BYTES / sizeof(float)];
    for (std::size_t i = 0; i < hn::Lanes(df); ++i)
        taps[i] = static_cast<std::int32_t>(i / 4);
    return hn::SetTableIndices(df, taps);
}

// The B, G, R, A sums of destination pixel x, in four lanes.
template <class DF, class TapLanes>
HWY_INLINE hn::Vec<hn::FixedTag<float, 4>> sumPixel(
    DF df, const TapLanes& tapLanes, const AxisWeights& axis, const float* column, int x)
{
    // A vector holds whole pixels: a quarter of its lanes is the number of taps it covers.
    const int tapsPerVector = static_cast<int>(hn::Lanes(df) / 4);
    const float* weights = axis.weightsOf(x);
    const float* in = column + static_cast<std::size_t>(axis.firstOf(x) - axis.sourceBegin) * 4;
    // Weights past the pixel's taps are zero, and both the weights and the column are padded,
    // so whole vectors are safe.
    const int taps = axis.tapsOf(x);
    auto acc = hn::Zero(df);
    for (int t = 0; t < taps; t += tapsPerVector) {
        const auto spread = hn::TableLookupLanes(hn::LoadU(df, weights + t), tapLanes);
        acc = hn::MulAdd(spread, hn::LoadU(df, in + 4 * t), acc);
    }
    return sumBlocks(df, acc);
}
#endif

void ResampleAcross(const AxisWeights& axis, const float* column, std::uint32_t* out, int width)
{
#if HWY_TARGET == HWY_SCALAR
    resampleAcrossScalar(axis, column, out, width);
#else
    const hn::ScalableTag<float> df;
    const hn::FixedTag<float, 4> d4;
    const hn::RebindToSigned<decltype(d4)> di4;
    const hn::Rebind<std::uint8_t, decltype(d4)> d8;
    const auto tapLanes = tapOfLane(df);
    for (int x = 0; x < width; ++x) {
        if (!axis.inside(x)) {
            out[x] = 0xffffffffu;
            continue;
        }
        auto levels = hn::Min(hn::Max(sumPixel(df, tapLanes, axis, column, x), hn::Zero(d4)), hn::Set(d4, 255.0f));
        levels = hn::Add(levels, hn::Set(d4, 0.5f));
        std::uint32_t pixel = 0;
        hn::StoreU(hn::DemoteTo(d8, hn::ConvertTo(di4, levels)), d8, reinterpret_cast<std::uint8_t*>(&pixel));
        out[x] = pixel | 0xff000000u;
    }
#endif
}

void ResampleAcrossLevels(const AxisWeights& axis, const float* column, float* levels)
{
#if HWY_TARGET == HWY_SCALAR
    resampleAcrossLevelsScalar(axis, column, levels);
#else
    const hn::ScalableTag<float> df;
    const hn::FixedTag<float, 4> d4;
    const auto tapLanes = tapOfLane(df);
    for (int x = axis.insideBegin; x < axis.insideEnd; ++x, levels += 4)
        hn::StoreU(sumPixel(df, tapLanes, axis, column, x), d4, levels);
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

void resampleDownSimd(const unsigned char* firstRow, std::ptrdiff_t stride, const float* weights, int taps,
    float* column, std::size_t samples)
{
    HWY_DYNAMIC_DISPATCH(ResampleDown)(firstRow, stride, weights, taps, column, samples);
}

void resampleAcrossSimd(const AxisWeights& axis, const float* column, std::uint32_t* out, int width)
{
    HWY_DYNAMIC_DISPATCH(ResampleAcross)(axis, column, out, width);
}

void resampleAcrossLevelsSimd(const AxisWeights& axis, const float* column, float* levels)
{
    HWY_DYNAMIC_DISPATCH(ResampleAcrossLevels)(axis, column, levels);
}

} // namespace hueset
#endif
