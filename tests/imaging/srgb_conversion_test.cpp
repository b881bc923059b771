/*
 * Checks convertToSrgb and decodeJpeg together. Fixture JPEGs are decoded, their sample model and
 * embedded ICC profile are checked, and then they are shown in sRGB and compared by PSNR with
 * reference PNGs. One-pixel images test the conversion without a profile for 16-bit rounding,
 * CMYK, inverted CMYK and Lab. Other tests check that a profile for the wrong samples is ignored
 * and reported, that alpha survives a profile, and that a moved-in image is converted in its own
 * buffer. The last test covers the decoder's scan limit, cancellation and size budget.
 */
#include "imaging/jpeg_decode.h"
#include "imaging/picture_load.h"
#include "imaging/print_fixtures.h"
#include "imaging/srgb_conversion.h"

#include <gtest/gtest.h>

namespace hueset {
namespace {

// Decodes a named fixture under room for kTestBudget with a default-constructed stop token, which
// can never report a stop request.
DecodedPicture decodeFixture(const QString& name)
{
    return decodeJpeg(printFixtureBytes(name), budgetWithRoom(kTestBudget), {});
}

// One JPEG fixture and what decoding and showing it should report; fields left out expect plain
// RGB samples, no profile and no ignored profile.
struct JpegCase {
    const char* name; // NAME.jpg beside NAME.ref.png
    SampleModel model = SampleModel::Rgb; // as the decoder hands the samples on
    // Whether the decoder should hand back a non-empty ICC profile.
    bool profile = false;
    // Whether loadSourcePicture should report that the profile was dropped and the samples shown
    // as sRGB.
    bool profileIgnored = false;
};

// Against Little CMS's tificc on the same samples (relative colorimetric, black point
// compensation), or ImageMagick's plain conversion where the file has no profile.
TEST(ConvertToSrgb, JpegsLikeTheReference)
{
    const JpegCase cases[] = {
        { .name = "jpeg-cmyk-press", .model = SampleModel::InvertedCmyk, .profile = true },
        { .name = "jpeg-ycck-press", .model = SampleModel::InvertedCmyk, .profile = true },
        // Without a profile, ink is converted as it is decoded.
        { .name = "jpeg-cmyk-plain" },
        { .name = "jpeg-ycck-plain" },
        { .name = "jpeg-lut-profile", .profile = true },
        // A profile that cannot be read: shown as sRGB, and the caller is told.
        { .name = "jpeg-broken-profile", .profile = true, .profileIgnored = true },
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // The raw decode is checked first, then the same file is loaded by path, so a wrong model
        // or a lost profile fails apart from a conversion that merely looks wrong.
        const DecodedPicture decoded = decodeFixture(name + QStringLiteral(".jpg"));
        ASSERT_FALSE(decoded.failure) << decoded.failure.decoderText.toStdString();
        EXPECT_EQ(decoded.model, c.model);
        EXPECT_EQ(!decoded.iccProfile.isEmpty(), c.profile);
        // loadSourcePicture takes the path as bytes in the local file-name encoding, hence
        // QFile::encodeName.
        const SourcePicture shown = loadSourcePicture(QFile::encodeName(printFixture(name + QStringLiteral(".jpg"))));
        ASSERT_FALSE(shown.failure);
        EXPECT_FALSE(shown.damaged);
        EXPECT_EQ(shown.profileIgnored, c.profileIgnored);
        // 40 dB is the bar for matching the reference; the next test expects under 35 dB when the
        // profile is skipped, leaving a gap between the two.
        EXPECT_GE(psnr(shown.image, QImage(printFixture(name + QStringLiteral(".ref.png")))), 40.0);
    }
}

TEST(ConvertToSrgb, TheProfileMakesTheDifference)
{
    // Were the profiles skipped, the pictures would be far from their references.
    for (const char* name : { "jpeg-lut-profile", "jpeg-cmyk-press" }) {
        const DecodedPicture decoded = decodeFixture(QString::fromUtf8(name) + QStringLiteral(".jpg"));
        // An empty profile forces the plain conversion; staying under 35 dB shows the 40 dB pass
        // above can only come from using the profile.
        const QImage skipped = convertToSrgb(decoded.image, decoded.model, {}).image;
        EXPECT_LT(
            psnr(skipped, QImage(printFixture(QString::fromUtf8(name) + QStringLiteral(".ref.png")))), 35.0)
            << name;
    }
}

// Builds a 1 x 1 image from raw samples in memory order: for 64-bit formats and Grayscale16 each
// value is written as a 16-bit word, otherwise it is cut to its low byte, so callers pass as many
// values as the format has samples.
QImage onePixel(QImage::Format format, std::initializer_list<quint16> samples)
{
    QImage image(1, 1, format);
    // Grayscale16 has depth 16, so the depth test alone would miss it.
    const bool deep = image.depth() == 64 || format == QImage::Format_Grayscale16;
    int i = 0;
    for (quint16 sample : samples) {
        if (deep)
            reinterpret_cast<quint16*>(image.bits())[i++] = sample;
        else
            image.bits()[i++] = uchar(sample);
    }
    return image;
}

// One pixel, how its samples are to be read, and the sRGB colour expected, each channel allowed to
// miss by tolerance.
struct PixelCase {
    const char* what;
    QImage image;
    SampleModel model = SampleModel::Rgb;
    QRgb expected;
    int tolerance = 0;
};

TEST(ConvertToSrgb, SamplesWithoutProfile)
{
    // Cyan 255 under black 128 expects red 0 and green and blue 255 - 128 = 127; the 16-bit Lab a
    // and b of 32896 are 128 x 257, the same as 128 in the 8-bit case.
    const PixelCase cases[] = {
        // 51500 / 257 = 200.4: rounding gives 200, taking the high byte 201.
        { .what = "16-bit RGB rounds",
            .image = onePixel(QImage::Format_RGBX64, { 51500, 0, 65535, 65535 }),
            .expected = qRgb(200, 0, 255) },
        { .what = "16-bit grey rounds",
            .image = onePixel(QImage::Format_Grayscale16, { 51500 }),
            .expected = qRgb(200, 200, 200) },
        { .what = "no ink is white",
            .image = onePixel(QImage::Format_RGBA8888, { 0, 0, 0, 0 }),
            .model = SampleModel::Cmyk,
            .expected = qRgb(255, 255, 255) },
        { .what = "inverted: 255 is no ink",
            .image = onePixel(QImage::Format_RGBA8888, { 255, 255, 255, 255 }),
            .model = SampleModel::InvertedCmyk,
            .expected = qRgb(255, 255, 255) },
        { .what = "cyan under half black",
            .image = onePixel(QImage::Format_RGBA8888, { 255, 0, 0, 128 }),
            .model = SampleModel::Cmyk,
            .expected = qRgb(0, 127, 127) },
        { .what = "16-bit CMYK",
            .image = onePixel(QImage::Format_RGBA64, { 0, 65535, 0, 0 }),
            .model = SampleModel::Cmyk,
            .expected = qRgb(255, 0, 255) },
        // Lab white is sRGB white (the D50 white adapted, not shown yellowish: 255, 252, 222), within
        // Little CMS's 8-bit precision; L 50 is sRGB 119.
        { .what = "Lab white",
            .image = onePixel(QImage::Format_RGBX8888, { 255, 128, 128, 255 }),
            .model = SampleModel::Lab,
            .expected = qRgb(255, 255, 255),
            .tolerance = 1 },
        { .what = "Lab mid grey",
            .image = onePixel(QImage::Format_RGBX64, { 32768, 32896, 32896, 65535 }),
            .model = SampleModel::Lab,
            .expected = qRgb(119, 119, 119),
            .tolerance = 1 },
    };
    for (const PixelCase& c : cases) {
        // No profile is passed, so every case takes the plain conversion and none may report an
        // ignored profile.
        const SrgbPicture shown = convertToSrgb(c.image, c.model, {});
        const QRgb got = shown.image.pixel(0, 0);
        EXPECT_LE(std::abs(qRed(got) - qRed(c.expected)), c.tolerance) << c.what;
        EXPECT_LE(std::abs(qGreen(got) - qGreen(c.expected)), c.tolerance) << c.what;
        EXPECT_LE(std::abs(qBlue(got) - qBlue(c.expected)), c.tolerance) << c.what;
        // Output is opaque in every case, including the CMYK cases in RGBA8888, where the fourth
        // byte is black ink.
        EXPECT_EQ(qAlpha(got), 255) << c.what;
        EXPECT_FALSE(shown.profileIgnored) << c.what;
    }
}

// A profile whose colour space does not fit the samples is dropped, profileIgnored is set, and the
// plain conversion is used: no ink gives opaque white, and grey 77 stays 77.
TEST(ConvertToSrgb, AProfileForOtherSamplesIsIgnored)
{
    const QByteArray rgbProfile = printFixtureBytes(QStringLiteral("warm-rgb.icc"));
    const SrgbPicture cmyk
        = convertToSrgb(onePixel(QImage::Format_RGBA8888, { 0, 0, 0, 0 }), SampleModel::Cmyk, rgbProfile);
    EXPECT_TRUE(cmyk.profileIgnored);
    EXPECT_EQ(cmyk.image.pixel(0, 0), 0xffffffffu); // the plain conversion instead
    // Grey samples with the press profile, which the CMYK cases use, are the opposite mismatch.
    const SrgbPicture grey = convertToSrgb(onePixel(QImage::Format_Grayscale8, { 77 }), SampleModel::Rgb,
        printFixtureBytes(QStringLiteral("press.icc")));
    EXPECT_TRUE(grey.profileIgnored);
    EXPECT_EQ(grey.image.pixel(0, 0), qRgb(77, 77, 77));
}

// Converting ARGB32 through an RGB profile keeps the format and each pixel's alpha, 77 and 255,
// while the colour changes.
TEST(ConvertToSrgb, TransparencySurvivesTheProfile)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 100, 50, 77));
    image.setPixel(1, 0, qRgba(10, 20, 30, 255));
    const SrgbPicture shown
        = convertToSrgb(image, SampleModel::Rgb, printFixtureBytes(QStringLiteral("warm-rgb.icc")));
    ASSERT_EQ(shown.image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.image.pixel(0, 0)), 77);
    EXPECT_EQ(qAlpha(shown.image.pixel(1, 0)), 255);
    EXPECT_NE(shown.image.pixel(0, 0), image.pixel(0, 0)); // converted, not copied
}

// A picture handed over alone is converted in its own buffer, to the same pixels as a copy.
TEST(ConvertToSrgb, InPlaceGivesTheSamePixels)
{
    struct Case {
        QImage::Format format;
        SampleModel model;
        const char* profile;
    };
    // Two 4-byte RGB layouts through an RGB profile, and inverted CMYK through the press profile.
    const Case cases[] = {
        { QImage::Format_RGB32, SampleModel::Rgb, "warm-rgb.icc" },
        { QImage::Format_ARGB32, SampleModel::Rgb, "warm-rgb.icc" },
        { QImage::Format_RGBA8888, SampleModel::InvertedCmyk, "press.icc" },
    };
    for (const Case& c : cases) {
        // Each channel varies with x or y and alpha runs from 128 to 194, so pixels or channels
        // that are mixed up change the result.
        QImage image(67, 5, c.format);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(x * 3, y * 50, (x * y) % 256, 128 + x));
        }
        const QByteArray profile = printFixtureBytes(QString::fromUtf8(c.profile));
        const SrgbPicture copied = convertToSrgb(image, c.model, profile);
        // A detached copy is the only holder of its buffer; its address is taken before the move
        // so the result can be shown to reuse it.
        QImage alone = image.copy();
        const uchar* const bits = alone.constBits();
        // Passing the sole holder as an rvalue is what allows conversion in its own buffer; the
        // pixels and format must equal those from the call given the still-held image.
        const SrgbPicture inPlace = convertToSrgb(std::move(alone), c.model, profile);
        EXPECT_EQ(inPlace.image.constBits(), bits) << c.format;
        EXPECT_EQ(inPlace.image.format(), copied.image.format()) << c.format;
        EXPECT_EQ(inPlace.image, copied.image) << c.format;
    }
}

// The scan-bomb fixture must be refused as TooComplex, naming kMaxJpegScans as the limit with a
// count past it, and must yield no image.
TEST(DecodeJpeg, InkWithProfileBoundsScansAndStopsWhenAsked)
{
    const DecodedPicture bomb = decodeFixture(QStringLiteral("jpeg-scan-bomb.jpg"));
    EXPECT_EQ(bomb.failure.kind, LoadFailureKind::TooComplex);
    EXPECT_EQ(bomb.failure.limit, kMaxJpegScans);
    EXPECT_GT(bomb.failure.count, bomb.failure.limit);
    EXPECT_TRUE(bomb.image.isNull());

    const QByteArray press = printFixtureBytes(QStringLiteral("jpeg-cmyk-press.jpg"));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(decodeJpeg(press, budgetWithRoom(kTestBudget), stop.get_token()).failure.kind,
        LoadFailureKind::Cancelled);
    // 64 * 48 * 4 - 1 = 12287 bytes, one byte less than a 64 x 48 picture at four bytes a pixel.
    EXPECT_EQ(decodeJpeg(press, budgetWithRoom(64 * 48 * 4 - 1), {}).failure.kind,
        LoadFailureKind::PictureTooLarge);
}

} // namespace
} // namespace hueset
