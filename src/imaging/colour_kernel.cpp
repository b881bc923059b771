#include "imaging/colour_kernel.h"

#include "imaging/colour_kernel_rows.h"
#include "imaging/kernel_runtime.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace hueset {

namespace {

// The curve is flat below 2^(8 - 10 / gamma): 255 * (x / 255)^gamma stays under a quarter
// step there, so the table starts one octave lower and everything below reads as 0.
int lowestOctave(float gamma)
{
    const double low = std::floor(8.0 - 10.0 / static_cast<double>(gamma)) - 1.0;
    return static_cast<int>(std::clamp(low, -126.0, 7.0));
}

bool usableGamma(float gamma)
{
    return std::isfinite(gamma) && gamma > 0.0f;
}

std::uint32_t fixedLevel(double level)
{
    return static_cast<std::uint32_t>(std::clamp(std::lround(level / kGammaUnit), 0L, 65535L));
}

inline float clampChannel(float x)
{
    x = x > 0.0f ? x : 0.0f; // also turns NaN into 0
    return x < 255.0f ? x : 255.0f;
}

inline float applyGamma(const PreparedColour& colour, float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::int32_t cell = std::max(static_cast<std::int32_t>(bits >> 16) - colour.gammaBase, 0);
    const float frac = static_cast<float>(bits & 0xffffu) * (1.0f / 65536.0f);
    const std::uint32_t ends = colour.gammaCells[static_cast<size_t>(cell)];
    const float lo = static_cast<float>(ends & 0xffffu) * kGammaUnit;
    const float hi = static_cast<float>(ends >> 16) * kGammaUnit;
    return frac * (hi - lo) + lo;
}

inline std::uint32_t colourPixel(const PreparedColour& colour, float r, float g, float b)
{
    const auto& k = colour.coeff;
    std::uint32_t out = 0xff000000u;
    for (int j = 0; j < 3; ++j) {
        // Same grouping as the SIMD form, so the two agree but for rare rounding ties.
        float x = clampChannel(r * k[0][j] + (g * k[1][j] + (b * k[2][j] + colour.offset[j])));
        if (colour.gamma)
            x = applyGamma(colour, x);
        out |= static_cast<std::uint32_t>(x + 0.5f) << (16 - 8 * j);
    }
    return out;
}

} // namespace

bool isIdentityColour(const ColourParams& params)
{
    // The sliders at their defaults build the matrix through a hue rotation by zero, which
    // leaves float dust: closer to the identity than this moves no 8-bit level by a hundredth of
    // a step. Only the red, green and blue outputs reach an opaque result; alpha's row is an offset.
    constexpr float kDust = 1e-5f;
    const ColourParams identity;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::abs(params.m[i][j] - identity.m[i][j]) <= kDust))
                return false;
    return !usableGamma(params.gamma) || std::abs(params.gamma - 1.0f) <= kDust;
}

PreparedColour prepareColour(const ColourParams& params)
{
    PreparedColour colour;
    colour.identity = isIdentityColour(params);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            colour.coeff[i][j] = params.m[i][j];
        // Our pictures are opaque: alpha is 1, so its row is one more offset.
        colour.offset[j] = static_cast<float>(255.0 * (static_cast<double>(params.m[3][j]) + params.m[4][j]));
    }
    const float gamma = params.gamma;
    colour.gamma = usableGamma(gamma) && gamma != 1.0f;
    if (!colour.gamma)
        return colour;

    const int octave = lowestOctave(gamma);
    colour.gammaBase = (octave + 127) << 7;
    const std::int32_t cells = (8 - octave) * 128;
    const auto levelAt = [&](std::int32_t cell) {
        const auto bits = static_cast<std::uint32_t>(colour.gammaBase + cell) << 16;
        const double x = static_cast<double>(std::bit_cast<float>(bits));
        return fixedLevel(255.0 * std::pow(x / 255.0, static_cast<double>(gamma)));
    };
    colour.gammaCells.resize(static_cast<size_t>(cells));
    for (std::int32_t cell = 0; cell < cells; ++cell)
        colour.gammaCells[static_cast<size_t>(cell)] = levelAt(cell) | levelAt(cell + 1) << 16;
    return colour;
}

void colourRowScalar(
    const PreparedColour& colour, const std::uint32_t* src, std::uint32_t* dst, std::size_t count)
{
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint32_t pixel = src[n];
        dst[n] = colourPixel(colour, static_cast<float>((pixel >> 16) & 0xffu),
            static_cast<float>((pixel >> 8) & 0xffu), static_cast<float>(pixel & 0xffu));
    }
}

void colourFloatRowScalar(
    const PreparedColour& colour, const float* bgrx, std::uint32_t* dst, std::size_t count)
{
    for (std::size_t n = 0; n < count; ++n, bgrx += 4)
        dst[n] = colourPixel(colour, bgrx[2], bgrx[1], bgrx[0]);
}

void applyColour(const QImage& src, QImage& dst, const ColourParams& params)
{
    if (src.isNull()) {
        dst = QImage();
        return;
    }
    // A shared copy keeps the input alive and unchanged even when dst is src.
    const QImage input
        = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
    if (dst.size() != input.size() || dst.format() != QImage::Format_RGB32)
        dst = newKernelImage(input.size());
    if (dst.isNull())
        return;

    const PreparedColour colour = prepareColour(params);
    const bool simd = simdKernelsEnabled();
    const auto width = static_cast<std::size_t>(input.width());
    uchar* const outBits = dst.bits(); // detaches here, before the threads start
    const uchar* const inBits = input.constBits();
    const qsizetype inStride = input.bytesPerLine();
    const qsizetype outStride = dst.bytesPerLine();
    forEachRowChunk(input.height(), input.width() * 8, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(inBits + y * inStride);
            auto* out = reinterpret_cast<std::uint32_t*>(outBits + y * outStride);
            if (simd)
                colourRowSimd(colour, in, out, width);
            else
                colourRowScalar(colour, in, out, width);
        }
    });
}

QImage applyColour(const QImage& src, const ColourParams& params)
{
    QImage dst;
    applyColour(src, dst, params);
    return dst;
}

} // namespace hueset
