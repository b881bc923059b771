/*
 * Tests the colour kernel that applies a ColourParams, a 5x5 matrix plus gamma, to 32-bit
 * pictures. It checks which parameters count as the identity and that the identity returns the
 * picture unchanged. It holds the results to double-precision maths with clamping and gamma,
 * checks luminance greys at saturation 0, and compares the SIMD row functions with the scalar ones
 * on every short length and offset without writes outside the row. It also checks how applyColour
 * treats its destination. A fixed parameter table drives the accuracy and row tests.
 * SimdSwitchGuard turns SIMD back on after any test that switches it off.
 */
#include "colour/colour_values.h"
#include "colour/qcolormatrix.h"
#include "imaging/colour_kernel.h"
#include "imaging/colour_kernel_rows.h"
#include "imaging/kernel_runtime.h"
#include "random_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace hueset {
namespace {

ColourParams paramsFor(const ColourValues& values)
{
    return buildColourParams(values);
}

struct NamedParams {
    std::string name;
    ColourParams params;
};

std::vector<NamedParams> parameterTable()
{
    // Every entry of the first three columns is non-zero across rows 0 to 4. Row 3 and row 4 both
    // act as constant offsets, as referenceLevel treats them.
    ColourParams skewed; // every row and column busy, offsets included
    const float rows[5][5] = { { 0.7f, 0.2f, -0.3f, 0, 0 }, { 0.4f, 0.9f, 0.1f, 0, 0 },
        { -0.2f, 0.3f, 1.2f, 0, 0 }, { 0.05f, -0.1f, 0.02f, 1, 0 }, { 0.1f, 0.0f, -0.05f, 0, 1 } };
    // Copies rows, a float[5][5] array, straight over skewed.m, so the two must have the same
    // shape.
    std::memcpy(skewed.m, rows, sizeof rows);
    skewed.gamma = 1.7f;
    return {
        { "gamma 0.1", paramsFor({ .gamma = 0.1 }) },
        { "gamma 0.2", paramsFor({ .gamma = 0.2 }) },
        { "gamma 0.45", paramsFor({ .gamma = 0.45 }) },
        { "gamma 2.2", paramsFor({ .gamma = 2.2 }) },
        { "gamma 4", paramsFor({ .gamma = 4.0 }) },
        { "gamma 10", paramsFor({ .gamma = 10.0 }) },
        { "contrast 3.5 brightness -0.6", paramsFor({ .contrast = 3.5, .brightness = -0.6 }) },
        { "contrast 0.2 brightness 0.9 gamma 0.3",
            paramsFor({ .contrast = 0.2, .brightness = 0.9, .gamma = 0.3 }) },
        { "saturation 2.7 hue 123", paramsFor({ .saturation = 2.7, .hue = 123.0 }) },
        { "all sliders",
            paramsFor(
                { .contrast = 1.3, .brightness = -0.1, .saturation = 0.4, .hue = -77, .gamma = 1.35 }) },
        { "skewed matrix", skewed },
    };
}

// Exact maths in double precision, before rounding: the truth the kernel is held to.
double referenceLevel(std::uint32_t pixel, const ColourParams& params, int j)
{
    // A pixel is 0xAARRGGBB. Its alpha byte is ignored, and alpha input is taken as 1, so row 3 is
    // added as a constant at 766 just like row 4.
    const double in[3] = { double((pixel >> 16) & 0xff), double((pixel >> 8) & 0xff), double(pixel & 0xff) };
    double v = double(params.m[3][j]) + double(params.m[4][j]);
    for (int i = 0; i < 3; ++i)
        v += in[i] / 255.0 * double(params.m[i][j]);
    // Clamps before gamma, so pow never sees a negative base. Worked example: gamma 2.2 on level
    // 128 gives (128 / 255)^2.2 = 0.2195, and 0.2195 * 255 = 55.98, so the kernel must output 56.
    v = std::clamp(v, 0.0, 1.0);
    // A gamma that is not finite or not positive leaves the level linear in the reference.
    if (std::isfinite(params.gamma) && params.gamma > 0.0f)
        v = std::pow(v, double(params.gamma));
    // Returns the result unrounded, on the 0 to 255 scale, so the caller can judge rounding ties.
    return v * 255.0;
}

int channelOf(std::uint32_t pixel, int j)
{
    // j = 0 reads red at shift 16, j = 1 reads green at shift 8, and j = 2 reads blue at shift 0.
    return int((pixel >> (16 - 8 * j)) & 0xff);
}

struct SimdSwitchGuard {
    // Runs even when an ASSERT returns early, so a failing test cannot leave later tests on the
    // scalar path.
    ~SimdSwitchGuard() { setSimdKernelsEnabled(true); }
};

TEST(ColourKernelTest, SlidersAtTheirDefaultsAreTheIdentityAndAnyMoveIsNot)
{
    // Both a default-constructed ColourParams and the built defaults must count as the identity.
    // Each single small move must not count, down to brightness 0.005.
    EXPECT_TRUE(isIdentityColour(ColourParams {}));
    EXPECT_TRUE(isIdentityColour(paramsFor({}))) << "the defaults, through the matrix builder";
    const struct {
        const char* name;
        ColourValues values;
    } moves[] = {
        { "contrast", { .contrast = 1.01 } },
        { "brightness", { .brightness = 0.005 } },
        { "saturation", { .saturation = 0.99 } },
        { "hue", { .hue = 1.0 } },
        { "gamma", { .gamma = 1.01 } },
    };
    for (const auto& move : moves)
        EXPECT_FALSE(isIdentityColour(paramsFor(move.values))) << move.name;
}

TEST(ColourKernelTest, IdentityGivesPictureBackOnEveryPath)
{
    SimdSwitchGuard guard;
    const QImage picture = randomPicture(131, 37, 7);
    for (bool simd : { true, false }) {
        setSimdKernelsEnabled(simd);
        // Compared with == against the source on both the SIMD path and the scalar path.
        // kernelPath names the path in any failure message.
        EXPECT_EQ(applyColour(picture, ColourParams {}), picture) << kernelPath();
        EXPECT_EQ(applyColour(picture, paramsFor({})), picture) << "built defaults, " << kernelPath();
    }
}

TEST(ColourKernelTest, WithinOneStepOfExactMaths)
{
    SimdSwitchGuard guard;
    const QImage picture = randomPicture(97, 61, 11);
    for (const auto& [name, params] : parameterTable()) {
        for (bool simd : { true, false }) {
            setSimdKernelsEnabled(simd);
            const QImage out = applyColour(picture, params);
            ASSERT_EQ(out.size(), picture.size());
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const std::uint32_t in = picture.pixel(x, y);
                    const std::uint32_t got = out.pixel(x, y);
                    // Output alpha must be 255 whatever the parameters.
                    ASSERT_EQ(got >> 24, 0xffu) << name << " alpha at " << x << "," << y;
                    for (int j = 0; j < 3; ++j) {
                        const double exact = referenceLevel(in, params, j);
                        // Away from a rounding tie the level is the exact one; at a tie either
                        // neighbour is right.
                        const bool nearTie = std::abs(exact - std::floor(exact) - 0.5) < 0.05;
                        ASSERT_LE(std::abs(channelOf(got, j) - exact), nearTie ? 0.55 : 0.5)
                            << name << " on " << kernelPath() << ", channel " << j << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(ColourKernelTest, SaturationZeroGivesLuminanceGreys)
{
    const QImage picture = randomPicture(64, 16, 3);
    ColourParams alone;
    // Builds a matrix from QColorMatrix::Saturate(0) alone, leaving gamma at its default, and
    // checks it beside the slider route. Both must give R = G = B within one level of the weighted
    // luminance.
    QColorMatrix m;
    m.Saturate(0.0f, QColorMatrix::Append);
    std::memcpy(alone.m, m.m, sizeof alone.m);
    for (const ColourParams& params : { alone, paramsFor({ .saturation = 0.0 }) }) {
        const QImage out = applyColour(picture, params);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb in = picture.pixel(x, y);
                const QRgb got = out.pixel(x, y);
                const double grey = 0.3086 * qRed(in) + 0.6094 * qGreen(in) + 0.0820 * qBlue(in);
                EXPECT_EQ(qRed(got), qGreen(got)) << x << "," << y;
                EXPECT_EQ(qGreen(got), qBlue(got)) << x << "," << y;
                EXPECT_NEAR(qRed(got), grey, 1.0) << x << "," << y;
            }
        }
    }
}

TEST(ColourKernelTest, SimdMatchesScalarOnEveryLengthWithoutStrayWrites)
{
    constexpr std::uint32_t kSentinel = 0x5a5a5a5au;
    // The output rows get a 16-pixel guard after the row and misalign pixels before it, all filled
    // with the sentinel. Any change outside [misalign, misalign + length) counts as a stray write.
    // Lengths 0 to 70 cover empty rows, rows shorter than one vector and tails after full vectors.
    // Offsets 0 to 2 move the row start off any alignment.
    constexpr std::size_t kGuard = 16;
    std::mt19937 random(1234);
    for (const auto& [name, params] : parameterTable()) {
        const PreparedColour colour = prepareColour(params);
        for (std::size_t length = 0; length <= 70; ++length) {
            for (std::size_t misalign = 0; misalign < 3; ++misalign) {
                std::vector<std::uint32_t> src(misalign + length + kGuard);
                for (auto& pixel : src)
                    pixel = random();
                std::vector<std::uint32_t> scalar(misalign + length + kGuard, kSentinel);
                std::vector<std::uint32_t> simd(misalign + length + kGuard, kSentinel);
                colourRowScalar(colour, src.data() + misalign, scalar.data() + misalign, length);
                colourRowSimd(colour, src.data() + misalign, simd.data() + misalign, length);
                for (std::size_t n = 0; n < simd.size(); ++n) {
                    const bool inside = n >= misalign && n < misalign + length;
                    if (!inside) {
                        ASSERT_EQ(simd[n], kSentinel)
                            << name << ": stray write at " << n << ", length " << length;
                        ASSERT_EQ(scalar[n], kSentinel)
                            << name << ": stray write at " << n << ", length " << length;
                        continue;
                    }
                    ASSERT_EQ(simd[n] >> 24, 0xffu) << name << " index " << n;
                    // The SIMD result may differ from the scalar one by at most one level per
                    // channel. The scalar result alone is held to exact maths by the test before.
                    for (int j = 0; j < 3; ++j)
                        ASSERT_LE(std::abs(channelOf(simd[n], j) - channelOf(scalar[n], j)), 1)
                            << name << ": channel " << j << " at index " << n - misalign << " of " << length
                            << " on " << kernelPath();
                }
            }
        }
    }
}

TEST(ColourKernelTest, SimdFromUnroundedLevelsMatchesScalarOnEveryLengthWithoutStrayWrites)
{
    constexpr std::uint32_t kSentinel = 0x5a5a5a5au;
    constexpr std::size_t kGuard = 16;
    std::mt19937 random(4321);
    // Levels a little outside 0..255, as a resampler's overshoot leaves them.
    std::uniform_real_distribution<float> level(-30.0f, 285.0f);
    for (const auto& [name, params] : parameterTable()) {
        const PreparedColour colour = prepareColour(params);
        for (std::size_t length = 0; length <= 70; ++length) {
            for (std::size_t misalign = 0; misalign < 3; ++misalign) {
                // Exactly as long as the pass may read, so a read past it shows under the address sanitizer.
                std::vector<float> levels((misalign + length) * 4);
                for (float& v : levels)
                    v = level(random);
                std::vector<std::uint32_t> scalar(misalign + length + kGuard, kSentinel);
                std::vector<std::uint32_t> simd(misalign + length + kGuard, kSentinel);
                // Each input pixel is four floats in B, G, R, X order, starting misalign pixels
                // in.
                const float* in = levels.data() + misalign * 4;
                colourFloatRowScalar(colour, in, scalar.data() + misalign, length);
                colourFloatRowSimd(colour, in, simd.data() + misalign, length);
                for (std::size_t n = 0; n < simd.size(); ++n) {
                    // Only the SIMD output is checked for stray writes here.
                    if (n < misalign || n >= misalign + length) {
                        ASSERT_EQ(simd[n], kSentinel)
                            << name << ": stray write at " << n << ", length " << length;
                        continue;
                    }
                    ASSERT_EQ(simd[n] >> 24, 0xffu) << name << " index " << n;
                    const float* bgrx = in + (n - misalign) * 4;
                    for (int j = 0; j < 3; ++j) {
                        ASSERT_LE(std::abs(channelOf(simd[n], j) - channelOf(scalar[n], j)), 1)
                            << name << ": channel " << j << " at index " << n - misalign << " of " << length
                            << " on " << kernelPath();
                        // The scalar form is held to the exact maths like the 8-bit pass.
                        double v = double(params.m[3][j]) + double(params.m[4][j]);
                        for (int i = 0; i < 3; ++i)
                            v += double(bgrx[2 - i]) / 255.0 * double(params.m[i][j]);
                        v = std::clamp(v, 0.0, 1.0);
                        // Applies pow with no gamma check, which holds here because every gamma in
                        // the table is positive.
                        const double exact = 255.0 * std::pow(v, double(params.gamma));
                        const bool nearTie = std::abs(exact - std::floor(exact) - 0.5) < 0.05;
                        ASSERT_LE(std::abs(channelOf(scalar[n], j) - exact), nearTie ? 0.55 : 0.5)
                            << name << ": channel " << j << " at index " << n - misalign;
                    }
                }
            }
        }
    }
}

TEST(ColourKernelTest, DestinationHandling)
{
    const QImage picture = randomPicture(40, 30, 5);
    const ColourParams params = paramsFor({ .contrast = 1.4, .gamma = 0.8 });
    // The returning overload supplies the expected picture for every destination case below.
    const QImage expected = applyColour(picture, params);

    QImage wrongSize(3, 3, QImage::Format_ARGB32);
    applyColour(picture, wrongSize, params);
    // A 3x3 ARGB32 destination must come back at the source's size with equal pixels.
    EXPECT_EQ(wrongSize, expected) << "reallocated to the source's size and format";

    QImage reused(picture.size(), QImage::Format_RGB32);
    const uchar* before = reused.constBits();
    applyColour(picture, reused, params);
    // A destination of the right size in RGB32 must keep its own buffer, since the pointer to its
    // bits is unchanged.
    EXPECT_EQ(reused.constBits(), before) << "a fitting destination is reused";
    EXPECT_EQ(reused, expected);

    QImage inPlace = picture.copy();
    applyColour(inPlace, inPlace, params);
    EXPECT_EQ(inPlace, expected) << "source as destination";

    const QImage shared = picture;
    QImage sharing = picture;
    // sharing, shared and picture hold one buffer through Qt's implicit sharing. Writing the
    // result must detach sharing first, or shared and picture would change with it.
    applyColour(sharing, sharing, params);
    EXPECT_EQ(shared, picture) << "a shared copy of the source is not written through";

    // An ARGB32 copy of the source must give the same result as the source itself.
    EXPECT_EQ(applyColour(picture.convertToFormat(QImage::Format_ARGB32), params), expected)
        << "other formats";
    QImage null;
    // A null source must leave the destination null.
    applyColour(QImage(), null, params);
    EXPECT_TRUE(null.isNull());
}

} // namespace
} // namespace hueset
