/*
 * Checks the box resampler against a double-precision Catmull-Rom reference built in this file,
 * where referenceTaps feeds referenceLevels, which feeds referenceResample. It also checks that
 * the SIMD kernels match the scalar ones on every target this machine can run, that the
 * fixed-point weights keep their layout rules, and how tiling, cropping, degenerate boxes and
 * other source formats behave. Any output pixel whose centre maps outside the picture must come
 * out exactly white. Tests that call setSimdKernelsEnabled hold a SimdSwitchGuard so that SIMD is
 * switched back on afterwards, and onEverySimdTarget clears its target override when it has
 * looped.
 */
#include "imaging/kernel_runtime.h"
#include "imaging/resample.h"
#include "imaging/resample_detail.h"
#include "random_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace hueset {
namespace {

// Opaque white, the value expected wherever a destination pixel's centre falls outside the
// picture.
constexpr QRgb kWhite = 0xffffffffu;

// Catmull-Rom taps of one destination pixel in double precision, index clamped to the picture.
std::vector<std::pair<int, double>> referenceTaps(double start, double length, int outCount, int size, int o)
{
    // Source pixels per destination pixel; for example 66 source columns into 20 give 3.3.
    const double scale = length / outCount;
    // When shrinking, the kernel is stretched by the scale so that it averages every source pixel
    // it covers; when enlarging it keeps its natural width of two pixels on each side.
    const double widen = std::max(scale, 1.0);
    // The centre of destination pixel o in source coordinates; with start 0 and scale 3.3, o = 0
    // maps to 1.65.
    const double centre = start + (o + 0.5) * scale;
    std::vector<std::pair<int, double>> taps;
    double sum = 0.0;
    // The range spans three widths on each side, more than the kernel's support of two, and the
    // extra taps simply get weight zero. For centre 1.65 and widen 3.3, i runs from -9 to 12.
    for (int i = int(std::floor(centre - 3.0 * widen)); i <= int(std::ceil(centre + 3.0 * widen)); ++i) {
        // The distance from source pixel i's centre at i + 0.5, measured in stretched kernel
        // units.
        const double x = std::abs((i + 0.5 - centre) / widen);
        // The Catmull-Rom cubic is 1 at distance 0 and 0 at distances 1 and 2, and it goes
        // negative between 1 and 2, which is why results can overshoot 0..255.
        const double w = x < 1.0 ? 1.5 * x * x * x - 2.5 * x * x + 1.0
            : x < 2.0            ? -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0
                                 : 0.0;
        // The weight comes from the unclamped position, and only the index is clamped afterwards.
        // Taps beyond an edge therefore fold onto the edge pixel, and the same index can appear
        // several times.
        taps.emplace_back(std::clamp(i, 0, size - 1), w);
        sum += w;
    }
    // Normalising makes the weights sum to one; without it a stretched kernel would sum to roughly
    // widen.
    for (auto& tap : taps)
        tap.second /= sum;
    return taps;
}

// True only for a centre in [0, size). For example, a box starting at -9.5 that is 50 wide, drawn
// into 23 pixels, puts pixel 0's centre at about -8.41, so that pixel is outside.
bool centreInside(double start, double length, int outCount, int size, int o)
{
    const double centre = start + (o + 0.5) * length / outCount;
    return centre >= 0.0 && centre < size;
}

// Unrounded red, green and blue of destination pixel (x, y); false where its centre lies outside.
bool referenceLevels(const QImage& src, const QRectF& box, const QSize& outSize, int x, int y, double acc[3])
{
    // If either axis is outside, the caller draws white, and acc is left untouched.
    if (!centreInside(box.x(), box.width(), outSize.width(), src.width(), x)
        || !centreInside(box.y(), box.height(), outSize.height(), src.height(), y))
        return false;
    acc[0] = acc[1] = acc[2] = 0.0;
    // The filter is separable, so each source pixel weighs the vertical tap weight times the
    // horizontal one. The sums stay unrounded and can leave 0..255 because of the negative lobes.
    for (const auto& [sy, wy] : referenceTaps(box.y(), box.height(), outSize.height(), src.height(), y)) {
        for (const auto& [sx, wx] : referenceTaps(box.x(), box.width(), outSize.width(), src.width(), x)) {
            const QRgb p = src.pixel(sx, sy);
            acc[0] += wy * wx * qRed(p);
            acc[1] += wy * wx * qGreen(p);
            acc[2] += wy * wx * qBlue(p);
        }
    }
    return true;
}

QImage referenceResample(const QImage& src, const QRectF& box, const QSize& outSize)
{
    QImage out(outSize, QImage::Format_RGB32);
    for (int y = 0; y < outSize.height(); ++y) {
        for (int x = 0; x < outSize.width(); ++x) {
            double acc[3];
            if (!referenceLevels(src, box, outSize, x, y, acc)) {
                out.setPixel(x, y, kWhite);
                continue;
            }
            int level[3];
            for (int c = 0; c < 3; ++c)
                level[c] = int(std::lround(std::clamp(acc[c], 0.0, 255.0)));
            out.setPixel(x, y, qRgb(level[0], level[1], level[2]));
        }
    }
    return out;
}

// Largest channel difference; alpha must be opaque everywhere.
int worstDifference(const QImage& a, const QImage& b, QPoint* where = nullptr)
{
    // Only a's size is walked, so b must be at least as large as a.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Alpha is compared too, so any pixel that is not opaque shows up as a difference
            // against the opaque reference.
            const int d = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
            // The position is recorded only when the worst value strictly grows, so it points at
            // the first pixel with the largest difference.
            if (d > worst && where)
                *where = QPoint(x, y);
            worst = std::max(worst, d);
        }
    }
    return worst;
}

// One resample scenario: the source picture's size, a box in source pixel coordinates (fractional,
// and possibly reaching past the edges), and the output size.
struct ResampleCase {
    const char* name;
    QSize picture;
    QRectF box;
    QSize out;
};

// The cases cover shrinking, enlarging, mixed scales per axis, a half-pixel shift, a box past
// every edge, a 1x1 picture, a single column, and reductions of 60 and 30 to one.
const ResampleCase kCases[] = {
    { "whole, shrink 3.3", { 66, 47 }, { 0, 0, 66, 47 }, { 20, 14 } },
    { "fractional box, shrink", { 80, 60 }, { 7.3, 4.85, 51.6, 38.2 }, { 17, 11 } },
    { "fractional box, enlarge 2.5", { 30, 24 }, { 3.25, 2.5, 12.4, 9.6 }, { 31, 24 } },
    { "enlarge across, shrink down", { 40, 40 }, { 0.5, 0, 10, 40 }, { 35, 9 } },
    { "same size, half-pixel shift", { 25, 19 }, { 0.5, -0.5, 25, 19 }, { 25, 19 } },
    { "box reaching past every edge", { 32, 28 }, { -9.5, -6.25, 50, 41 }, { 23, 37 } },
    { "single pixel picture", { 1, 1 }, { -0.5, -0.5, 2, 2 }, { 5, 4 } },
    { "one column picture", { 1, 30 }, { 0, 0, 1, 30 }, { 4, 12 } },
    { "extreme reduction", { 120, 90 }, { 0, 0, 120, 90 }, { 2, 3 } },
};

// Runs check once per SIMD target this machine can run, not just the best, so the narrower
// forms that other machines dispatch to are checked too.
template <class Check> void onEverySimdTarget(Check check)
{
    // Restricting the supported targets to one bit forces the kernel dispatch onto that target for
    // the call.
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        check();
    }
    // Zero clears the override, so later tests dispatch to the best target again.
    hwy::SetSupportedTargetsForTest(0);
}

struct SimdSwitchGuard {
    // Running in the destructor re-enables SIMD even when an ASSERT leaves the test early.
    ~SimdSwitchGuard() { setSimdKernelsEnabled(true); }
};

TEST(ResampleTest, WithinOneStepOfDoublePrecisionReference)
{
    SimdSwitchGuard guard;
    // The same cases run once through the SIMD kernels and once through the scalar ones.
    for (bool simd : { true, false }) {
        setSimdKernelsEnabled(simd);
        // The seed restarts for each path, so both paths see identical pictures.
        unsigned seed = 1;
        for (const ResampleCase& c : kCases) {
            const QImage picture = randomPicture(c.picture.width(), c.picture.height(), seed++);
            const QImage out = resampleBox(picture, c.box, c.out);
            ASSERT_EQ(out.size(), c.out) << c.name;
            ASSERT_EQ(out.format(), QImage::Format_RGB32) << c.name;
            QPoint where;
            // The fixed-point kernels may differ from the rounded double result by at most one
            // level per channel; where names the first worst pixel in the message.
            EXPECT_LE(worstDifference(out, referenceResample(picture, c.box, c.out), &where), 1)
                << c.name << " on " << kernelPath() << " at " << where.x() << "," << where.y();
        }
    }
}

TEST(ResampleTest, ColourInTheLastPassFollowsExactMathsAndLeavesTheWhiteAlone)
{
    SimdSwitchGuard guard;
    ColourParams warm; // contrast, a red offset, a green-blue mix and a gamma
    const float rows[5][5] = { { 1.2f, 0, 0, 0, 0 }, { 0, 0.9f, 0.2f, 0, 0 }, { 0, 0.1f, 0.8f, 0, 0 },
        { 0, 0, 0, 1, 0 }, { 0.08f, -0.05f, 0, 0, 1 } };
    // The reference below reads m as [input][output]: rows 0 to 2 weigh red, green and blue, row 3
    // is added once for an alpha of 1, and row 4 is a constant offset.
    std::memcpy(warm.m, rows, sizeof rows);
    warm.gamma = 2.2f;
    ColourParams dark; // would turn white grey if it reached the margin
    // Minus 0.5 on every colour channel would pull white down to about 128 if the colour step
    // touched pixels outside the picture.
    dark.m[4][0] = dark.m[4][1] = dark.m[4][2] = -0.5f;
    dark.gamma = 0.45f;
    for (bool simd : { true, false }) {
        setSimdKernelsEnabled(simd);
        // The seed keeps counting across both colour settings, so each colour and case pair gets
        // its own picture.
        unsigned seed = 40;
        for (const ColourParams& colour : { warm, dark }) {
            for (const ResampleCase& c : kCases) {
                const QImage picture = randomPicture(c.picture.width(), c.picture.height(), seed++);
                const QImage out = resampleBox(picture, c.box, c.out, colour);
                ASSERT_EQ(out.size(), c.out) << c.name;
                for (int y = 0; y < c.out.height(); ++y) {
                    for (int x = 0; x < c.out.width(); ++x) {
                        const QRgb got = out.pixel(x, y);
                        double acc[3];
                        if (!referenceLevels(picture, c.box, c.out, x, y, acc)) {
                            // Outside pixels must stay exact white whatever the colour parameters
                            // are.
                            ASSERT_EQ(got, kWhite) << c.name << " outside at " << x << "," << y;
                            continue;
                        }
                        const int channels[3] = { qRed(got), qGreen(got), qBlue(got) };
                        for (int j = 0; j < 3; ++j) {
                            // For warm and red (j = 0), v = 0 + 0.08 + acc[0] / 255 * 1.2; with
                            // acc[0] = 127.5 that gives 0.68, and 255 * 0.68^2.2 is about 109.
                            double v = colour.m[3][j] + colour.m[4][j];
                            for (int i = 0; i < 3; ++i)
                                v += acc[i] / 255.0 * colour.m[i][j];
                            // This is built from the unrounded reference levels, so the one-level
                            // tolerance covers the rounding in both the resample and the colour
                            // step.
                            const double exact
                                = 255.0 * std::pow(std::clamp(v, 0.0, 1.0), double(colour.gamma));
                            ASSERT_LE(std::abs(channels[j] - exact), 1.0)
                                << c.name << " on " << kernelPath() << ", channel " << j << " at " << x << ","
                                << y;
                        }
                    }
                }
            }
        }
    }
}

TEST(ResampleTest, SimdDownMatchesScalarOnEveryLengthWithoutStrayReadsOrWrites)
{
    // This value fills the outputs beforehand; any entry past the written count that no longer
    // holds it was overwritten by mistake.
    constexpr std::int16_t kSentinel = -12345;
    constexpr std::size_t kGuard = 16;
    std::mt19937 random(99);
    // Weights as the taps have them, negative lobes included, in fixed point.
    std::uniform_int_distribution<int> weight(-(1 << kWeightBits) / 5, 1 << kWeightBits);
    onEverySimdTarget([&] {
        // Tap counts of 1, 2, 3 and 16, with lengths 0 to 140, reach every remainder of the vector
        // widths, including the empty row.
        for (int taps : { 1, 2, 3, 16 }) {
            for (std::size_t length = 0; length <= 140; ++length) {
                for (std::size_t misalign = 0; misalign < 4; ++misalign) {
                    // The last row ends exactly at the end of the allocation, so a read past it
                    // shows under the address sanitizer.
                    const std::size_t stride = misalign + length + 5;
                    std::vector<unsigned char> rows(
                        static_cast<std::size_t>(taps - 1) * stride + misalign + length);
                    for (auto& byte : rows)
                        byte = static_cast<unsigned char>(random());
                    std::vector<std::int16_t> weights(static_cast<std::size_t>(taps), 0);
                    for (int k = 0; k < taps; ++k)
                        weights[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(weight(random));
                    // The number of values the pass may write for this length; every entry after
                    // it must still be the sentinel.
                    const std::size_t values = midValues(length);
                    std::vector<std::int16_t> scalar(values + kGuard, kSentinel);
                    std::vector<std::int16_t> simd(values + kGuard, kSentinel);
                    const auto signedStride = static_cast<std::ptrdiff_t>(stride);
                    resampleDownScalar(
                        rows.data() + misalign, signedStride, weights.data(), taps, scalar.data(), length);
                    resampleDownSimd(
                        rows.data() + misalign, signedStride, weights.data(), taps, simd.data(), length);
                    // Both outputs are checked bit for bit, and the guard entries past values
                    // catch stray writes.
                    for (std::size_t n = 0; n < simd.size(); ++n) {
                        if (n >= values) {
                            ASSERT_EQ(simd[n], kSentinel) << "stray write at " << n << ", length " << length;
                            continue;
                        }
                        ASSERT_EQ(simd[n], scalar[n]) << "value " << n << " of " << length << ", " << taps
                                                      << " taps on " << kernelPath();
                    }
                }
            }
        }
    });
}

TEST(ResampleTest, SimdAcrossMatchesScalarOnEveryWidthWithoutStrayReadsOrWrites)
{
    constexpr std::uint32_t kSentinel = 0x5a5a5a5au;
    constexpr float kFloatSentinel = -777.0f;
    constexpr std::size_t kGuard = 16;
    std::mt19937 random(7);
    // Levels a little outside 0..255, as the vertical pass's overshoot gives them.
    std::uniform_int_distribution<int> level((-30 - kMidBias) * (1 << kMidBits), (285 - kMidBias) * (1 << kMidBits));
    // Each output length is lengthPerPixel times width, starting at start, over sourceCount source
    // pixels.
    const struct {
        const char* name;
        double start;
        double lengthPerPixel;
        int sourceCount;
    } axes[] = {
        { "shrink 3.3", 1.25, 3.3, 260 },
        { "shrink 6, odd source", 2.5, 6.0, 421 },
        { "enlarge 2.5", 0.5, 0.4, 40 },
        { "past both edges", -6.5, 1.7, 60 },
        { "single source pixel", -0.25, 0.05, 1 },
    };
    onEverySimdTarget([&] {
        for (const auto& axis : axes) {
            for (int width = 0; width <= 70; ++width) {
                // Widths 0 to 70 reach every remainder of the vector widths; the across pass uses
                // pair-aligned taps.
                const AxisWeights weights = buildAxisWeights(
                    axis.start, axis.lengthPerPixel * width, width, axis.sourceCount, TapLayout::Pairs);
                // Exactly as long as the pass may read, so a read past it shows under the address sanitizer.
                const std::size_t values
                    = midValues(static_cast<std::size_t>(weights.sourceEnd - weights.sourceBegin) * 4);
                // Only the first values entries get random levels; the padding after them stays
                // zero.
                std::vector<std::int16_t> mid(values + kMidPaddingPairs * kValuesPerPair, 0);
                for (std::size_t c = 0; c < values; ++c)
                    mid[c] = static_cast<std::int16_t>(level(random));
                std::vector<std::uint32_t> scalar(static_cast<std::size_t>(width) + kGuard, kSentinel);
                std::vector<std::uint32_t> simd(static_cast<std::size_t>(width) + kGuard, kSentinel);
                resampleAcrossScalar(weights, mid.data(), scalar.data(), width);
                resampleAcrossSimd(weights, mid.data(), simd.data(), width);
                // The levels variant writes four floats only for output pixels between insideBegin
                // and insideEnd.
                const auto inside = static_cast<std::size_t>(weights.insideEnd - weights.insideBegin) * 4;
                std::vector<float> scalarLevels(inside + kGuard, kFloatSentinel);
                std::vector<float> simdLevels(inside + kGuard, kFloatSentinel);
                resampleAcrossLevelsScalar(weights, mid.data(), scalarLevels.data());
                resampleAcrossLevelsSimd(weights, mid.data(), simdLevels.data());
                for (std::size_t x = 0; x < simd.size(); ++x) {
                    if (x >= static_cast<std::size_t>(width)) {
                        ASSERT_EQ(simd[x], kSentinel)
                            << axis.name << ": stray write at " << x << ", width " << width;
                        continue;
                    }
                    ASSERT_EQ(simd[x], scalar[x])
                        << axis.name << ": pixel " << x << " of " << width << " on " << kernelPath();
                    // The alpha byte of every written pixel must be 0xff.
                    ASSERT_EQ(simd[x] >> 24, 0xffu) << axis.name << " at " << x;
                }
                for (std::size_t n = 0; n < simdLevels.size(); ++n) {
                    if (n >= inside)
                        ASSERT_EQ(simdLevels[n], kFloatSentinel) << axis.name << ": stray level at " << n;
                    else
                        ASSERT_EQ(simdLevels[n], scalarLevels[n])
                            << axis.name << ": level " << n << " of " << inside << " on " << kernelPath();
                }
            }
        }
    });
}

TEST(ResampleTest, FixedPointWeightsSumToExactlyOneAndStartPairsOnEvenPixels)
{
    const struct {
        const char* name;
        double start;
        double length;
        int outCount;
        int sourceCount;
    } axes[] = {
        { "shrink 2.5", 600.5, 4800, 1920, 6000 },
        { "shrink 60", 0, 120, 2, 120 },
        { "enlarge 4", 3.25, 10, 40, 17 },
        { "past both edges", -9.5, 50, 23, 32 },
    };
    for (const auto& a : axes) {
        for (TapLayout layout : { TapLayout::Rows, TapLayout::Pairs }) {
            const AxisWeights axis = buildAxisWeights(a.start, a.length, a.outCount, a.sourceCount, layout);
            // Each pixel's weight row is padded to a multiple of eight entries.
            EXPECT_EQ(axis.stride % 8, 0) << a.name;
            for (int o = axis.insideBegin; o < axis.insideEnd; ++o) {
                int sum = 0;
                // Summing across the whole stride also requires the padding entries to be zero.
                for (int k = 0; k < axis.stride; ++k)
                    sum += axis.weightsOf(o)[k];
                // Fixed-point weights summing to exactly one are what keep a constant picture
                // exactly constant.
                ASSERT_EQ(sum, 1 << kWeightBits) << a.name << " at " << o;
                ASSERT_LE(axis.tapsOf(o), axis.stride) << a.name << " at " << o;
                ASSERT_GE(axis.firstOf(o), axis.sourceBegin) << a.name << " at " << o;
                // In the Pairs layout, taps start on an even source pixel and come in even counts
                // so they can be read two pixels at a time; in the Rows layout they must stay
                // within the picture.
                if (layout == TapLayout::Pairs) {
                    ASSERT_EQ(axis.firstOf(o) % 2, 0) << a.name << " at " << o;
                    ASSERT_EQ(axis.tapsOf(o) % 2, 0) << a.name << " at " << o;
                } else {
                    ASSERT_LE(axis.firstOf(o) + axis.tapsOf(o), a.sourceCount) << a.name << " at " << o;
                }
            }
            EXPECT_LE(axis.sourceEnd, a.sourceCount) << a.name;
        }
    }
}

// Because the fixed-point weights sum to exactly one, a flat source must come out as that exact
// colour inside, with no rounding drift, and as white outside.
TEST(ResampleTest, ConstantPictureStaysExactlyConstant)
{
    const QRgb colour = qRgb(201, 3, 77);
    for (const ResampleCase& c : kCases) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(colour);
        const QImage out = resampleBox(picture, c.box, c.out);
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                const bool inside
                    = centreInside(c.box.x(), c.box.width(), c.out.width(), c.picture.width(), x)
                    && centreInside(c.box.y(), c.box.height(), c.out.height(), c.picture.height(), y);
                ASSERT_EQ(out.pixel(x, y), inside ? colour : kWhite) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(ResampleTest, BoxResizeEqualsCropThenResize)
{
    // The crop keeps every pixel the kernel can reach, so both see the same samples.
    const QImage picture = randomPicture(90, 70, 21);
    const struct {
        QRectF box;
        QSize out;
        QRect crop;
    } cases[] = {
        { { 20.5, 16.25, 40, 30 }, { 16, 12 }, { 8, 6, 70, 56 } }, // shrink 2.5
        { { 30.25, 20.5, 12, 10 }, { 48, 40 }, { 25, 15, 20, 20 } }, // enlarge 4
        { { 0, 0, 45, 35 }, { 30, 14 }, { 0, 0, 60, 50 } }, // at the picture's corner
        { { 50, 40, 40, 30 }, { 20, 15 }, { 40, 30, 50, 40 } }, // at the far edges
    };
    for (const auto& c : cases) {
        const QImage whole = resampleBox(picture, c.box, c.out);
        // Shifting the box by the crop's corner makes it refer to the same source pixels inside
        // the copy.
        const QImage cropped = resampleBox(picture.copy(c.crop), c.box.translated(-c.crop.topLeft()), c.out);
        EXPECT_EQ(whole, cropped) << "box " << c.box.x() << "," << c.box.y();
    }
}

// Each half of the box goes to half of the output at the same scale, so its destination centres
// coincide with the whole render's and the results must match exactly.
TEST(ResampleTest, TilesRenderedApartEqualTheWhole)
{
    const QImage picture = randomPicture(100, 80, 33);
    const struct {
        QRectF box;
        QSize out;
    } cases[] = {
        { { 10.5, 6.25, 64, 48 }, { 32, 24 } }, // shrink 2
        { { 20.25, 10.5, 16, 12 }, { 64, 48 } }, // enlarge 4
        { { -20, -16, 140, 112 }, { 70, 56 } }, // reaching outside
    };
    for (const auto& c : cases) {
        const QImage whole = resampleBox(picture, c.box, c.out);
        const double halfWidth = c.box.width() / 2;
        const double halfHeight = c.box.height() / 2;
        // Every output size here is even, so the two halves tile the whole with no leftover row or
        // column.
        const QSize leftSize(c.out.width() / 2, c.out.height());
        const QSize topSize(c.out.width(), c.out.height() / 2);
        const QImage left
            = resampleBox(picture, { c.box.x(), c.box.y(), halfWidth, c.box.height() }, leftSize);
        const QImage right
            = resampleBox(picture, { c.box.x() + halfWidth, c.box.y(), halfWidth, c.box.height() }, leftSize);
        const QImage top = resampleBox(picture, { c.box.x(), c.box.y(), c.box.width(), halfHeight }, topSize);
        const QImage bottom
            = resampleBox(picture, { c.box.x(), c.box.y() + halfHeight, c.box.width(), halfHeight }, topSize);
        EXPECT_EQ(left, whole.copy(0, 0, leftSize.width(), leftSize.height()));
        EXPECT_EQ(right, whole.copy(leftSize.width(), 0, leftSize.width(), leftSize.height()));
        EXPECT_EQ(top, whole.copy(0, 0, topSize.width(), topSize.height()));
        EXPECT_EQ(bottom, whole.copy(0, topSize.height(), topSize.width(), topSize.height()));
    }
}

TEST(ResampleTest, BoxReachingOutsideIsWhiteThereAndExactInside)
{
    // At scale 1 with whole-pixel offsets every sample falls on a pixel centre.
    const QImage picture = randomPicture(23, 17, 8);
    // Each output pixel's centre at x - 10 + 0.5 sits on a source centre, where the kernel weighs
    // 1 and every other tap weighs 0.
    const QImage out = resampleBox(picture, QRectF(-10, -5, 43, 27), QSize(43, 27));
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QPoint source(x - 10, y - 5);
            const QRgb expected = picture.rect().contains(source) ? picture.pixel(source) : kWhite;
            ASSERT_EQ(out.pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(resampleBox(picture, QRectF(0, 0, 23, 17), QSize(23, 17)), picture)
        << "whole picture at scale 1";
}

TEST(ResampleTest, HandComputedEnlargement)
{
    // Red 0, 100, 200, 0 doubled: taps at distances 0.25, 0.75, 1.25, 1.75 weigh
    // 0.8671875, 0.2265625, -0.0703125, -0.0234375; taps left of the picture fold onto pixel 0.
    QImage picture(4, 1, QImage::Format_RGB32);
    const int reds[] = { 0, 100, 200, 0 };
    for (int x = 0; x < 4; ++x)
        picture.setPixel(x, 0, qRgb(reds[x], 255 - reds[x], 50));
    const QImage out = resampleBox(picture, QRectF(0, 0, 4, 1), QSize(8, 1));
    // Output pixel 1, centred at 0.75, gets 0.2265625 * 100 - 0.0234375 * 200 = 17.97; pixel 0
    // gets -0.0703125 * 100 = -7.03 and clamps to 0.
    const int expectedReds[] = { 0 /* -7.03 */, 18 /* 17.97 */, 73 /* 72.66 */, 132 /* 132.03 */ };
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(qRed(out.pixel(x, 0)), expectedReds[x]) << x;
        // Green is 255 minus red in every source pixel and the weights sum to one, so the green
        // output is 255 minus the unclamped red, then clamped.
        EXPECT_EQ(qGreen(out.pixel(x, 0)), std::clamp(255 - expectedReds[x], 0, 255)) << x;
        EXPECT_EQ(qBlue(out.pixel(x, 0)), 50) << x;
    }
    EXPECT_EQ(qGreen(out.pixel(0, 0)), 255) << "262.03 clamps";
}

TEST(ResampleTest, ShrinkingAveragesFinePatternInsteadOfAliasing)
{
    // One bright column in three: a plain bicubic samples only the dark centres.
    QImage picture(60, 6, QImage::Format_RGB32);
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 6; ++y)
            picture.setPixel(x, y, x % 3 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // Each output pixel covers three columns, one of them white, so the average is 255 / 3 = 85;
    // the tolerance allows for the wider kernel and its lobes, and edge columns are skipped.
    const QImage out = resampleBox(picture, QRectF(0, 0, 60, 6), QSize(20, 2));
    for (int x = 2; x < 18; ++x)
        EXPECT_NEAR(qRed(out.pixel(x, 1)), 85, 6) << x;
}

TEST(ResampleTest, DegenerateInputsGiveWhite)
{
    const QImage picture = randomPicture(10, 10, 2);
    const double nan = std::nan("");
    const std::pair<const char*, QRectF> boxes[] = {
        { "empty", QRectF(2, 2, 0, 5) },
        { "negative width", QRectF(8, 2, -4, 5) },
        { "negative height", QRectF(2, 8, 4, -5) },
        { "not a number", QRectF(nan, 0, 4, 4) },
        { "infinite", QRectF(0, 0, INFINITY, 4) },
        { "wholly outside", QRectF(30, 30, 5, 5) },
    };
    QImage white(6, 4, QImage::Format_RGB32);
    white.fill(kWhite);
    for (const auto& [name, box] : boxes)
        EXPECT_EQ(resampleBox(picture, box, QSize(6, 4)), white) << name;
    EXPECT_EQ(resampleBox(QImage(), QRectF(0, 0, 4, 4), QSize(6, 4)), white) << "no picture";
    // A zero output size gives a null picture rather than a white one.
    EXPECT_TRUE(resampleBox(picture, QRectF(0, 0, 4, 4), QSize(0, 4)).isNull());

    // A box vastly larger than the picture puts it inside the middle pixel only.
    const QImage vast = resampleBox(picture, QRectF(-1.5e15, -1.5e15, 3e15, 3e15), QSize(3, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(vast.pixel(x, y) == kWhite, x != 1 || y != 1) << x << "," << y;
}

TEST(ResampleTest, OtherSourceFormatsAreConverted)
{
    const QImage picture = randomPicture(30, 20, 4);
    const QRectF box(2.5, 1.5, 20, 15);
    // An RGB888 source must give the same result as the same picture in RGB32.
    EXPECT_EQ(resampleBox(picture.convertToFormat(QImage::Format_RGB888), box, QSize(13, 9)),
        resampleBox(picture, box, QSize(13, 9)));
}

} // namespace
} // namespace hueset
