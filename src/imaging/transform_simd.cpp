// The SIMD form of the quarter turn, compiled once per target and chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/transform_simd.cpp"
#include "imaging/transform_detail.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace hueset {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace {

using Pixel = std::uint32_t;

inline const Pixel* rowOf(const std::uint8_t* bits, std::ptrdiff_t stride, int y)
{
    return reinterpret_cast<const Pixel*>(bits + y * stride);
}

inline Pixel* rowOf(std::uint8_t* bits, std::ptrdiff_t stride, int y)
{
    return reinterpret_cast<Pixel*>(bits + y * stride);
}

} // namespace

// Destination rows [first, end) of a quarter turn, as the scalar form in transform.cpp, in tiles
// `tile` columns wide: a tile's columns are as many source rows, read a few cache lines each.
// Four by four pixels at a time, each block read as four pixels of four source rows and written
// as four pixels of four destination rows after a transpose in registers.
void TurnRows(const std::uint8_t* src, std::ptrdiff_t srcStride, std::uint8_t* dst, std::ptrdiff_t dstStride,
    int width, int height, bool clockwise, int first, int end, int tile)
{
    const int sourceWidth = height;
    const int sourceHeight = width;
    // The source row of destination column x.
    const auto sourceRow = [&](int x) { return rowOf(src, srcStride, clockwise ? sourceHeight - 1 - x : x); };
    const auto pixel = [&](int x, int y) { return sourceRow(x)[clockwise ? y : sourceWidth - 1 - y]; };
#if HWY_TARGET == HWY_SCALAR
    for (int y = first; y < end; ++y)
        for (int x = 0; x < width; ++x)
            rowOf(dst, dstStride, y)[x] = pixel(x, y);
    (void)tile;
#else
    const hn::FixedTag<Pixel, 4> d;
    const hn::Repartition<std::uint64_t, decltype(d)> d64;
    const int blockEnd = first + (end - first) / 4 * 4;
    using V = hn::Vec<decltype(d)>;
    for (int x0 = 0; x0 < width; x0 += tile) {
        const int x1 = std::min(width, x0 + tile);
        const int blockX1 = x0 + (x1 - x0) / 4 * 4;
        // Four source rows at a time, read along the band: the prefetchers follow each; the
        // destination lines the tile writes stay in cache until the tile fills them.
        for (int x = x0; x < blockX1; x += 4) {
            const Pixel* rows[4];
            for (int i = 0; i < 4; ++i)
                rows[i] = sourceRow(x + i) + (clockwise ? 0 : sourceWidth - 4);
            for (int y = first; y < blockEnd; y += 4) {
                const int at = clockwise ? y : -y;
                const V r0 = hn::LoadU(d, rows[0] + at);
                const V r1 = hn::LoadU(d, rows[1] + at);
                const V r2 = hn::LoadU(d, rows[2] + at);
                const V r3 = hn::LoadU(d, rows[3] + at);
                const auto t0 = hn::BitCast(d64, hn::InterleaveLower(d, r0, r1));
                const auto t1 = hn::BitCast(d64, hn::InterleaveLower(d, r2, r3));
                const auto t2 = hn::BitCast(d64, hn::InterleaveUpper(d, r0, r1));
                const auto t3 = hn::BitCast(d64, hn::InterleaveUpper(d, r2, r3));
                const V c0 = hn::BitCast(d, hn::InterleaveLower(d64, t0, t1));
                const V c1 = hn::BitCast(d, hn::InterleaveUpper(d64, t0, t1));
                const V c2 = hn::BitCast(d, hn::InterleaveLower(d64, t2, t3));
                const V c3 = hn::BitCast(d, hn::InterleaveUpper(d64, t2, t3));
                // Source pixel k of each row lands on destination row y + k, or y + 3 - k the other way.
                hn::StoreU(clockwise ? c0 : c3, d, rowOf(dst, dstStride, y) + x);
                hn::StoreU(clockwise ? c1 : c2, d, rowOf(dst, dstStride, y + 1) + x);
                hn::StoreU(clockwise ? c2 : c1, d, rowOf(dst, dstStride, y + 2) + x);
                hn::StoreU(clockwise ? c3 : c0, d, rowOf(dst, dstStride, y + 3) + x);
            }
        }
        for (int y = first; y < blockEnd; ++y)
            for (int x = blockX1; x < x1; ++x)
                rowOf(dst, dstStride, y)[x] = pixel(x, y);
        for (int y = blockEnd; y < end; ++y)
            for (int x = x0; x < x1; ++x)
                rowOf(dst, dstStride, y)[x] = pixel(x, y);
    }
#endif
}

} // namespace HWY_NAMESPACE
} // namespace hueset
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace hueset {

HWY_EXPORT(TurnRows);

void turnRowsSimd(const std::uint8_t* src, std::ptrdiff_t srcStride, std::uint8_t* dst,
    std::ptrdiff_t dstStride, int width, int height, bool clockwise, int first, int end, int tile)
{
    const auto turn = HWY_DYNAMIC_DISPATCH(TurnRows);
    turn(src, srcStride, dst, dstStride, width, height, clockwise, first, end, tile);
}

} // namespace hueset
#endif
