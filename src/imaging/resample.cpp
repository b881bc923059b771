#include "imaging/resample.h"

#include "imaging/resample_detail.h"
#include "imaging/resample_parallel.h"

#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hueset {

// Silent unless asked for: QT_LOGGING_RULES="hueset.imaging.resample.debug=true".
Q_LOGGING_CATEGORY(lcResample, "hueset.imaging.resample", QtInfoMsg)

namespace {

constexpr std::uint32_t kWhite = 0xffffffffu;

bool usableBox(const QRectF& box)
{
    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width())
        && std::isfinite(box.height()) && box.width() > 0.0 && box.height() > 0.0;
}

std::atomic<bool>& simdSwitch()
{
    static std::atomic<bool> enabled { qEnvironmentVariableIntValue("HUESET_SCALAR_KERNELS") == 0 };
    return enabled;
}

inline std::uint32_t toLevel(float v)
{
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return static_cast<std::uint32_t>(v + 0.5f);
}

} // namespace

void resampleAcrossScalar(const AxisWeights& axis, const float* column, std::uint32_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        if (!axis.inside(x)) {
            out[x] = kWhite;
            continue;
        }
        const float* weights = axis.weightsOf(x);
        const float* in = column + static_cast<std::size_t>(axis.firstOf(x) - axis.sourceBegin) * 4;
        float acc[4] = {};
        for (int j = 0, taps = axis.tapsOf(x); j < taps; ++j)
            for (int c = 0; c < 4; ++c)
                acc[c] += weights[j] * in[j * 4 + c];
        out[x] = 0xff000000u | toLevel(acc[2]) << 16 | toLevel(acc[1]) << 8 | toLevel(acc[0]);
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

void setResampleSimdEnabled(bool enabled)
{
    simdSwitch().store(enabled);
}

bool resampleSimdEnabled()
{
    return simdSwitch().load();
}

const char* resampleKernelPath()
{
    return resampleSimdEnabled() ? simdKernelTarget() : "scalar";
}

QImage resampleBox(const QImage& src, const QRectF& box, const QSize& outSize)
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
    const bool simd = resampleSimdEnabled();
    static std::atomic_flag logged;
    if (!logged.test_and_set())
        qCDebug(lcResample) << "resample path:" << resampleKernelPath();

    const uchar* const inBits = input.constBits() + across.sourceBegin * 4;
    const qsizetype inStride = input.bytesPerLine();
    uchar* const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const std::int64_t workPerRow = static_cast<std::int64_t>(samples) * down.stride
        + static_cast<std::int64_t>(outSize.width()) * across.stride * 4;
    forEachRowBand(outSize.height(), workPerRow, [&](int firstRow, int endRow) {
        std::vector<float> column(samples + kColumnPadding * 4);
        for (int y = firstRow; y < endRow; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(outBits + y * outStride);
            if (!down.inside(y) || samples == 0) {
                std::fill(row, row + outSize.width(), kWhite);
                continue;
            }
            const uchar* rows = inBits + down.firstOf(y) * inStride;
            if (simd) {
                resampleDownSimd(rows, inStride, down.weightsOf(y), down.tapsOf(y), column.data(), samples);
                resampleAcrossSimd(across, column.data(), row, outSize.width());
            } else {
                resampleDownScalar(rows, inStride, down.weightsOf(y), down.tapsOf(y), column.data(), samples);
                resampleAcrossScalar(across, column.data(), row, outSize.width());
            }
        }
    });
    return out;
}

} // namespace hueset
