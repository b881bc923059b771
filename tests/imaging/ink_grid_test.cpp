/*
 * Tests InkGrid, which turns four 8-bit samples per pixel into packed pixels with alpha 255 by
 * interpolating 16-bit colours given at the nodes that nodeSamples lists. A colour that is affine
 * in the samples must come back exactly. Conversion must also work when the output overwrites the
 * input buffer. Finally, convertToSrgb with the press profile must stay within two levels of a
 * per-pixel Little CMS transform.
 */
#include "imaging/ink_grid.h"
#include "imaging/print_fixtures.h"
#include "imaging/srgb_conversion.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <memory>
#include <random>

namespace hueset {
namespace {

// A colour that is affine in the four samples: inside every cell the grid's interpolation gives
// it back exactly, so any wrong node, weight or order shows.
struct Affine {
    // Every channel fits in 16 bits. Blue falls at most 64 * 255 * 2 = 32640 below 65535, and
    // green peaks at 153 * 255 = 39015, so the uint16 casts in affineGrid lose nothing.
    static std::uint32_t blue(const std::uint8_t* s) { return 65535u - 64u * s[0] - 64u * s[3]; }
    static std::uint32_t green(const std::uint8_t* s) { return 100u * s[1] + 50u * s[2] + 3u * s[0]; }
    // Red is 257 * s, which levelOf maps back to exactly s.
    static std::uint32_t red(const std::uint8_t* s) { return 257u * s[2]; }
    // Rounds a 16-bit value to 8 bits: 65535 gives 255 and 32768 gives 128.
    static std::uint32_t levelOf(std::uint32_t value) { return (value * 255u + 65535u / 2) / 65535u; }
    static std::uint32_t pixel(const std::uint8_t* s)
    {
        // Packs alpha 255 above red, green and blue, the word convert is expected to write.
        return 0xff000000u | levelOf(red(s)) << 16 | levelOf(green(s)) << 8 | levelOf(blue(s));
    }
};

InkGrid affineGrid()
{
    // nodeSamples holds four samples per node. Each node gets three 16-bit colours, stored blue,
    // green, red, the order the grid is built with.
    const std::vector<std::uint8_t> nodes = InkGrid::nodeSamples();
    std::vector<std::uint16_t> colours;
    for (std::size_t n = 0; n < nodes.size(); n += 4) {
        colours.push_back(static_cast<std::uint16_t>(Affine::blue(&nodes[n])));
        colours.push_back(static_cast<std::uint16_t>(Affine::green(&nodes[n])));
        colours.push_back(static_cast<std::uint16_t>(Affine::red(&nodes[n])));
    }
    return InkGrid(colours);
}

TEST(InkGrid, GivesAnAffineColourBackExactlyEverywhere)
{
    const InkGrid grid = affineGrid();
    // Every level of each sample in turn, with the others at random, then wholly random pixels:
    // the top level, cell edges and each order of the four fractions all come up.
    std::mt19937 random(5);
    // The sweep adds 4 * 256 pixels, then 20000 random ones, then an all-zero and an all-255
    // pixel: 21026 in all.
    std::vector<std::uint8_t> samples;
    for (int channel = 0; channel < 4; ++channel)
        for (int v = 0; v < 256; ++v)
            for (int i = 0; i < 4; ++i)
                samples.push_back(static_cast<std::uint8_t>(i == channel ? v : random() % 256));
    for (int n = 0; n < 20000 * 4; ++n)
        samples.push_back(static_cast<std::uint8_t>(random() % 256));
    for (const std::uint8_t corner : { 0, 255 })
        samples.insert(samples.end(), 4, corner);
    const int count = static_cast<int>(samples.size() / 4);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
    grid.convert(samples.data(), pixels.data(), count);
    int wrong = 0;
    for (int x = 0; x < count; ++x)
        wrong += pixels[static_cast<std::size_t>(x)]
            != Affine::pixel(&samples[static_cast<std::size_t>(x) * 4]);
    EXPECT_EQ(wrong, 0);
}

TEST(InkGrid, ConvertsInPlace)
{
    const InkGrid grid = affineGrid();
    // Three pixels of four samples fill exactly the twelve bytes that the three output words
    // overwrite.
    std::vector<std::uint8_t> samples = { 0, 0, 0, 0, 255, 255, 255, 255, 17, 200, 3, 99 };
    std::vector<std::uint32_t> expected;
    for (std::size_t n = 0; n < samples.size(); n += 4)
        expected.push_back(Affine::pixel(&samples[n]));
    // The output aliases the input, so each pixel's samples must be read before its word is
    // written.
    auto* pixels = reinterpret_cast<std::uint32_t*>(samples.data());
    grid.convert(samples.data(), pixels, 3);
    EXPECT_EQ(std::vector<std::uint32_t>(pixels, pixels + 3), expected);
}

// Against the press profile's own transform evaluated for every pixel (measured: at most one
// level apart, 0.04 on average).
TEST(InkGrid, FollowsThePressProfileClosely)
{
    const QByteArray profile = printFixtureBytes(QStringLiteral("press.icc"));
    ASSERT_FALSE(profile.isEmpty());
    // Random mixes, then a ramp of each ink alone and one of all four together.
    QImage ink(256, 256 + 5, QImage::Format_RGB32);
    std::mt19937 random(11);
    for (int y = 0; y < ink.height(); ++y) {
        uchar* row = ink.scanLine(y);
        const int ramped = y - 256;
        for (int x = 0; x < ink.width(); ++x)
            for (int i = 0; i < 4; ++i)
                row[x * 4 + i]
                    = static_cast<uchar>(ramped < 0 ? random() % 256 : (ramped == i || ramped == 4 ? x : 0));
    }
    for (const SampleModel model : { SampleModel::Cmyk, SampleModel::InvertedCmyk }) {
        SCOPED_TRACE(model == SampleModel::Cmyk ? "CMYK" : "inverted CMYK");
        const QImage converted = convertToSrgb(ink, model, profile).image;
        ASSERT_EQ(converted.format(), QImage::Format_RGB32);

        const auto closeProfile = [](void* p) { cmsCloseProfile(p); };
        std::unique_ptr<void, decltype(closeProfile)> press(
            cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size())), closeProfile);
        std::unique_ptr<void, decltype(closeProfile)> srgb(cmsCreate_sRGBProfile(), closeProfile);
        const auto deleteTransform = [](void* t) { cmsDeleteTransform(t); };
        // The reference reads the same bytes as plain CMYK, or as the reversed CMYK type for
        // inverted samples, and writes BGRA bytes. The no-cache flag makes Little CMS evaluate
        // every pixel.
        std::unique_ptr<void, decltype(deleteTransform)> direct(
            cmsCreateTransform(press.get(), model == SampleModel::Cmyk ? TYPE_CMYK_8 : TYPE_CMYK_8_REV,
                srgb.get(), TYPE_BGRA_8, INTENT_RELATIVE_COLORIMETRIC,
                cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE),
            deleteTransform);
        ASSERT_TRUE(direct);
        int largest = 0;
        double total = 0;
        for (int y = 0; y < ink.height(); ++y) {
            std::vector<std::uint8_t> expected(static_cast<std::size_t>(ink.width()) * 4);
            cmsDoTransform(direct.get(), ink.constScanLine(y), expected.data(), cmsUInt32Number(ink.width()));
            const uchar* got = converted.constScanLine(y);
            for (int n = 0; n < ink.width() * 4; ++n) {
                // Skips the fourth byte of each pixel, which holds alpha rather than colour.
                if (n % 4 == 3)
                    continue;
                const int difference = std::abs(int(got[n]) - int(expected[static_cast<std::size_t>(n)]));
                largest = std::max(largest, difference);
                total += difference;
            }
        }
        const double mean = total / (ink.width() * ink.height() * 3);
        // These bounds are looser than the measured one level and 0.04 mean.
        EXPECT_LE(largest, 2);
        EXPECT_LE(mean, 0.1);
    }
}

} // namespace
} // namespace hueset
