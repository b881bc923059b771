// The SIMD form of the resampler's vertical pass, compiled once per target and chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/resample_simd.cpp"
#include "imaging/resample_detail.h"
#include "imaging/resample_parallel.h"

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

} // namespace

void ResampleBlendRows(const unsigned char* firstRow, std::ptrdiff_t stride, const float* weights, int taps,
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

const char* ResampleTargetName()
{
    return hwy::TargetName(HWY_TARGET);
}

} // namespace HWY_NAMESPACE
} // namespace hueset
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace hueset {

HWY_EXPORT(ResampleBlendRows);
HWY_EXPORT(ResampleTargetName);

void blendRowsSimd(const unsigned char* firstRow, std::ptrdiff_t stride, const float* weights, int taps,
    float* column, std::size_t samples)
{
    HWY_DYNAMIC_DISPATCH(ResampleBlendRows)(firstRow, stride, weights, taps, column, samples);
}

const char* simdKernelTarget()
{
    return HWY_DYNAMIC_DISPATCH(ResampleTargetName)();
}

} // namespace hueset
#endif
