/*
 * Halves a picture's width and height, each output pixel the rounded mean of a 2 x 2 input block.
 * The input is brought to Format_RGB32 and the output comes from newKernelImage. forEachRowChunk
 * spreads the output rows over threads, and each row reads two input rows.
 */
#include "imaging/half_size.h"

#include "imaging/kernel_runtime.h"

#include <algorithm>
#include <cstdint>

namespace hueset {

namespace {

// Two channels at a time in 16-bit lanes: four 8-bit values sum to at most 1020.
inline std::uint32_t meanOfFour(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // Masking alternate bytes puts two channels in separate 16-bit lanes, so they add without
    // carrying into each other; 1020 plus 2 still fits a lane.
    constexpr std::uint32_t kEven = 0x00ff00ffu;
    // Adding 2 before the shift by 2 rounds halves up: 1, 1, 2 and 2 sum to 6, then 8, which gives
    // 2.
    const std::uint32_t low = (a & kEven) + (b & kEven) + (c & kEven) + (d & kEven) + 0x00020002u;
    const std::uint32_t high
        = ((a >> 8) & kEven) + ((b >> 8) & kEven) + ((c >> 8) & kEven) + ((d >> 8) & kEven) + 0x00020002u;
    return ((low >> 2) & kEven) | (((high >> 2) & kEven) << 8);
}

} // namespace

QImage halfSize(const QImage& picture)
{
    if (picture.isNull())
        return QImage();
    const QImage input
        = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int width = input.width();
    const int height = input.height();
    QImage half = newKernelImage(QSize((width + 1) / 2, (height + 1) / 2));
    // A failed allocation returns the null image.
    if (half.isNull())
        return half;
    const uchar* const inBits = input.constBits();
    const qsizetype inStride = input.bytesPerLine();
    uchar* const outBits = half.bits();
    const qsizetype outStride = half.bytesPerLine();
    const int halfWidth = half.width();
    forEachRowChunk(half.height(), static_cast<std::int64_t>(halfWidth) * 4, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto* top = reinterpret_cast<const std::uint32_t*>(inBits + 2 * y * inStride);
            const auto* bottom
                = reinterpret_cast<const std::uint32_t*>(inBits + std::min(2 * y + 1, height - 1) * inStride);
            auto* out = reinterpret_cast<std::uint32_t*>(outBits + y * outStride);
            for (int x = 0; x < halfWidth; ++x) {
                const int left = 2 * x;
                const int right = std::min(left + 1, width - 1);
                out[x] = meanOfFour(top[left], top[right], bottom[left], bottom[right]);
            }
        }
    });
    return half;
}

} // namespace hueset
