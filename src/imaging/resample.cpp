/*
 * Crops and resizes a picture into an opaque 32-bit image in two fixed-point passes per
 * destination row. A vertical pass sums source rows into a 16-bit intermediate laid out in pixel
 * pairs. A horizontal pass then turns that into packed pixels, or into float levels that a colour
 * step finishes. resampleBox builds both axes' weights once, and each thread reuses its own
 * scratch rows.
 */
#include "imaging/resample.h"

#include "imaging/colour_kernel_rows.h"
#include "imaging/kernel_runtime.h"
#include "imaging/resample_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hueset {

namespace {

// Opaque white in Format_RGB32: every byte is 255.
constexpr std::uint32_t kWhite = 0xffffffffu;

bool usableBox(const QRectF& box)
{
    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width())
        && std::isfinite(box.height()) && box.width() > 0.0 && box.height() > 0.0;
}

// A level with kSumBits fraction bits, rounded and clamped to 8 bits.
inline std::uint32_t toLevel(std::int32_t sum)
{
    // Adding half a unit before the shift rounds half up, so a sum of 100.5 << 21 becomes 101. The
    // clamp absorbs the kernel's overshoot below 0 and above 255.
    return static_cast<std::uint32_t>(std::clamp((sum + (1 << (kSumBits - 1))) >> kSumBits, 0, 255));
}

// The intermediate's bias, as the horizontal pass's sums carry it.
constexpr std::int32_t kSumBias = kMidBias << kSumBits;

// Where value c of a row of source bytes (pixel c / 4, channel c % 4) lies in the intermediate.
inline std::size_t midIndex(std::size_t c)
{
    const std::size_t pixel = c / 4;
    // Each pair of pixels fills eight values, channel by channel. For example, byte 13 is pixel
    // 3's G: pair 1 starts at 8, the channel adds 2 and the odd slot adds 1, giving index 11.
    return pixel / 2 * kValuesPerPair + c % 4 * 2 + pixel % 2;
}

inline void sumTaps(const AxisWeights& axis, const std::int16_t* mid, int x, std::int32_t acc[4])
{
    const std::int16_t* weights = axis.weightsOf(x);
    // Tap offsets count from sourceBegin, where the intermediate row starts. With pair taps,
    // sourceBegin is even, so each pixel's parity matches its slot in the intermediate.
    const auto first = static_cast<std::size_t>(axis.firstOf(x) - axis.sourceBegin);
    for (int j = 0, taps = axis.tapsOf(x); j < taps; ++j) {
        // Channel c of this pixel, two values apart: see midIndex.
        const std::int16_t* pixel = mid + midIndex((first + static_cast<std::size_t>(j)) * 4);
        for (int c = 0; c < 4; ++c)
            acc[c] += weights[j] * pixel[2 * c];
    }
}

// Scratch rows of the thread running a chunk; the pool's threads live on, so they are kept.
struct RowScratch {
    std::vector<std::int16_t> mid;
    std::vector<float> levels;
};

// Thread-local, so each thread grows its own buffers and keeps them between calls without sharing
// them.
RowScratch& rowScratch()
{
    thread_local RowScratch scratch;
    return scratch;
}

} // namespace

void resampleAcrossScalar(const AxisWeights& axis, const std::int16_t* mid, std::uint32_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        if (!axis.inside(x)) {
            out[x] = kWhite;
            continue;
        }
        // Starting each sum at the bias adds back the 128 levels the vertical pass subtracted.
        std::int32_t acc[4] = { kSumBias, kSumBias, kSumBias, kSumBias };
        sumTaps(axis, mid, x, acc);
        // Channels 0, 1 and 2 are B, G and R, landing in the low, middle and high bytes. The
        // fourth channel is dropped and alpha is set opaque.
        out[x] = 0xff000000u | toLevel(acc[2]) << 16 | toLevel(acc[1]) << 8 | toLevel(acc[0]);
    }
}

void resampleAcrossLevelsScalar(const AxisWeights& axis, const std::int16_t* mid, float* levels)
{
    // Converts the 21 fraction bits to levels: a sum of 200 << 21 gives 200.0f. Nothing is rounded
    // or clamped, so the colour step also sees overshoot.
    constexpr float unit = 1.0f / (1 << kSumBits);
    for (int x = axis.insideBegin; x < axis.insideEnd; ++x, levels += 4) {
        std::int32_t acc[4] = { kSumBias, kSumBias, kSumBias, kSumBias };
        sumTaps(axis, mid, x, acc);
        for (int c = 0; c < 4; ++c)
            levels[c] = static_cast<float>(acc[c]) * unit;
    }
}

void resampleDownScalar(const unsigned char* firstRow, std::ptrdiff_t stride, const std::int16_t* weights,
    int taps, std::int16_t* mid, std::size_t samples)
{
    constexpr int shift = kWeightBits - kMidBits;
    // A block at a time, the taps outermost, so the rows are read along.
    constexpr std::size_t kBlock = 256;
    std::int32_t acc[kBlock];
    const std::size_t values = midValues(samples);
    // Each block of up to 256 values keeps its sums on the stack while every tap row adds into it.
    for (std::size_t begin = 0; begin < values; begin += kBlock) {
        const std::size_t end = std::min(values, begin + kBlock);
        // Values past samples, the missing half of a last odd pair, get no products and come out
        // as byte zero less the bias.
        const std::size_t inside = std::min(end, std::max(samples, begin));
        std::fill(acc, acc + (end - begin), 0);
        for (int k = 0; k < taps; ++k) {
            const unsigned char* row = firstRow + k * stride;
            for (std::size_t c = begin; c < inside; ++c)
                acc[c - begin] += weights[k] * row[c];
        }
        for (std::size_t c = begin; c < end; ++c) {
            const std::int32_t level
                = ((acc[c - begin] + (1 << (shift - 1))) >> shift) - (kMidBias << kMidBits);
            mid[midIndex(c)] = static_cast<std::int16_t>(std::clamp(level, -32768, 32767));
        }
    }
}

QImage resampleBox(const QImage& src, const QRectF& box, const QSize& outSize, const ColourParams& colour)
{
    if (outSize.isEmpty())
        return QImage();
    QImage out = newKernelImage(outSize);
    if (out.isNull())
        return out;
    // A null source, or an empty or non-finite box, still gives a full white image of the
    // requested size.
    if (src.isNull() || !usableBox(box)) {
        out.fill(kWhite);
        return out;
    }
    const QImage input
        = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
    const AxisWeights across
        = buildAxisWeights(box.x(), box.width(), outSize.width(), input.width(), TapLayout::Pairs);
    const AxisWeights down = buildAxisWeights(box.y(), box.height(), outSize.height(), input.height());
    // The vertical pass runs first, on just the source columns the horizontal pass reads.
    const auto samples = static_cast<std::size_t>(across.sourceEnd - across.sourceBegin) * 4;
    const bool simd = simdKernelsEnabled();
    const PreparedColour prepared = prepareColour(colour);
    const bool recolour = !prepared.identity;
    const auto insideCount = static_cast<std::size_t>(across.insideEnd - across.insideBegin);

    // The source pointer starts at across.sourceBegin's pixel, so intermediate index 0 is that
    // column.
    const uchar* const inBits = input.constBits() + across.sourceBegin * 4;
    const qsizetype inStride = input.bytesPerLine();
    uchar* const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    // Estimated multiply-adds per row: the samples times the down stride, plus four channels per
    // destination pixel times the across stride.
    const std::int64_t workPerRow = static_cast<std::int64_t>(samples) * down.stride
        + static_cast<std::int64_t>(outSize.width()) * across.stride * 4;
    forEachRowChunk(outSize.height(), workPerRow, [&](int firstRow, int endRow) {
        RowScratch& scratch = rowScratch();
        // Past the row the horizontal pass may read zero pairs, whatever an earlier call left.
        const std::size_t values = midValues(samples);
        scratch.mid.resize(values + kMidPaddingPairs * kValuesPerPair);
        std::fill(
            scratch.mid.begin() + static_cast<std::ptrdiff_t>(values), scratch.mid.end(), std::int16_t(0));
        scratch.levels.resize(recolour ? insideCount * 4 : 0);
        std::int16_t* const mid = scratch.mid.data();
        for (int y = firstRow; y < endRow; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(outBits + y * outStride);
            // Rows whose centre lies outside the picture, or a box that reads no source column,
            // stay white.
            if (!down.inside(y) || samples == 0) {
                std::fill(row, row + outSize.width(), kWhite);
                continue;
            }
            const uchar* rows = inBits + down.firstOf(y) * inStride;
            if (simd)
                resampleDownSimd(rows, inStride, down.weightsOf(y), down.tapsOf(y), mid, samples);
            else
                resampleDownScalar(rows, inStride, down.weightsOf(y), down.tapsOf(y), mid, samples);
            // Without a colour change, the horizontal pass writes finished pixels, including the
            // white outside, straight into the row.
            if (!recolour) {
                if (simd)
                    resampleAcrossSimd(across, mid, row, outSize.width());
                else
                    resampleAcrossScalar(across, mid, row, outSize.width());
                continue;
            }
            // Colour is for the picture's pixels; the white around it stays white.
            std::fill(row, row + across.insideBegin, kWhite);
            std::fill(row + across.insideEnd, row + outSize.width(), kWhite);
            if (simd) {
                resampleAcrossLevelsSimd(across, mid, scratch.levels.data());
                colourFloatRowSimd(prepared, scratch.levels.data(), row + across.insideBegin, insideCount);
            } else {
                resampleAcrossLevelsScalar(across, mid, scratch.levels.data());
                colourFloatRowScalar(prepared, scratch.levels.data(), row + across.insideBegin, insideCount);
            }
        }
    });
    return out;
}

} // namespace hueset
