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

constexpr std::uint32_t kWhite = 0xffffffffu;

bool usableBox(const QRectF& box)
{
    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width())
        && std::isfinite(box.height()) && box.width() > 0.0 && box.height() > 0.0;
}

inline std::uint32_t toLevel(float v)
{
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return static_cast<std::uint32_t>(v + 0.5f);
}

inline void sumTaps(const AxisWeights& axis, const float* column, int x, float acc[4])
{
    const float* weights = axis.weightsOf(x);
    const float* in = column + static_cast<std::size_t>(axis.firstOf(x) - axis.sourceBegin) * 4;
    for (int j = 0, taps = axis.tapsOf(x); j < taps; ++j)
        for (int c = 0; c < 4; ++c)
            acc[c] += weights[j] * in[j * 4 + c];
}

// Scratch rows of the thread running a chunk; the pool's threads live on, so they are kept.
struct RowScratch {
    std::vector<float> column;
    std::vector<float> levels;
};

RowScratch& rowScratch()
{
    thread_local RowScratch scratch;
    return scratch;
}

} // namespace

void resampleAcrossScalar(const AxisWeights& axis, const float* column, std::uint32_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        if (!axis.inside(x)) {
            out[x] = kWhite;
            continue;
        }
        float acc[4] = {};
        sumTaps(axis, column, x, acc);
        out[x] = 0xff000000u | toLevel(acc[2]) << 16 | toLevel(acc[1]) << 8 | toLevel(acc[0]);
    }
}

void resampleAcrossLevelsScalar(const AxisWeights& axis, const float* column, float* levels)
{
    for (int x = axis.insideBegin; x < axis.insideEnd; ++x, levels += 4) {
        std::fill(levels, levels + 4, 0.0f);
        sumTaps(axis, column, x, levels);
    }
}

void resampleDownScalar(const unsigned char* firstRow, std::ptrdiff_t stride, const float* weights, int taps,
    float* column, std::size_t samples)
{
    for (std::size_t c = 0; c < samples; ++c)
        column[c] = weights[0] * static_cast<float>(firstRow[c]);
    for (int k = 1; k < taps; ++k) {
        const unsigned char* row = firstRow + k * stride;
        const float w = weights[k];
        for (std::size_t c = 0; c < samples; ++c)
            column[c] += w * static_cast<float>(row[c]);
    }
}

QImage resampleBox(const QImage& src, const QRectF& box, const QSize& outSize, const ColourParams& colour)
{
    if (outSize.isEmpty())
        return QImage();
    QImage out(outSize, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    if (src.isNull() || !usableBox(box)) {
        out.fill(kWhite);
        return out;
    }
    const QImage input
        = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
    const AxisWeights across = buildAxisWeights(box.x(), box.width(), outSize.width(), input.width());
    const AxisWeights down = buildAxisWeights(box.y(), box.height(), outSize.height(), input.height());
    // The vertical pass runs first, on just the source columns the horizontal pass reads.
    const auto samples = static_cast<std::size_t>(across.sourceEnd - across.sourceBegin) * 4;
    const bool simd = simdKernelsEnabled();
    const PreparedColour prepared = prepareColour(colour);
    const bool recolour = !prepared.identity;
    const auto insideCount = static_cast<std::size_t>(across.insideEnd - across.insideBegin);

    const uchar* const inBits = input.constBits() + across.sourceBegin * 4;
    const qsizetype inStride = input.bytesPerLine();
    uchar* const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const std::int64_t workPerRow = static_cast<std::int64_t>(samples) * down.stride
        + static_cast<std::int64_t>(outSize.width()) * across.stride * 4;
    forEachRowChunk(outSize.height(), workPerRow, [&](int firstRow, int endRow) {
        RowScratch& scratch = rowScratch();
        // Past the samples the horizontal pass may read zero pixels, whatever an earlier call left.
        scratch.column.resize(samples + kColumnPadding * 4);
        std::fill(scratch.column.begin() + static_cast<std::ptrdiff_t>(samples), scratch.column.end(), 0.0f);
        scratch.levels.resize(recolour ? insideCount * 4 : 0);
        float* const column = scratch.column.data();
        for (int y = firstRow; y < endRow; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(outBits + y * outStride);
            if (!down.inside(y) || samples == 0) {
                std::fill(row, row + outSize.width(), kWhite);
                continue;
            }
            const uchar* rows = inBits + down.firstOf(y) * inStride;
            if (simd)
                resampleDownSimd(rows, inStride, down.weightsOf(y), down.tapsOf(y), column, samples);
            else
                resampleDownScalar(rows, inStride, down.weightsOf(y), down.tapsOf(y), column, samples);
            if (!recolour) {
                if (simd)
                    resampleAcrossSimd(across, column, row, outSize.width());
                else
                    resampleAcrossScalar(across, column, row, outSize.width());
                continue;
            }
            // Colour is for the picture's pixels; the white around it stays white.
            std::fill(row, row + across.insideBegin, kWhite);
            std::fill(row + across.insideEnd, row + outSize.width(), kWhite);
            if (simd) {
                resampleAcrossLevelsSimd(across, column, scratch.levels.data());
                colourFloatRowSimd(prepared, scratch.levels.data(), row + across.insideBegin, insideCount);
            } else {
                resampleAcrossLevelsScalar(across, column, scratch.levels.data());
                colourFloatRowScalar(prepared, scratch.levels.data(), row + across.insideBegin, insideCount);
            }
        }
    });
    return out;
}

} // namespace hueset
