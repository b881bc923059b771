#include "imaging/print_fixtures.h"
#include "imaging/tiff_decode.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace hueset {
namespace {

DecodedPicture decode(const QByteArray& data, qint64 budget = kTestBudget, std::stop_token stop = {})
{
    return decodeTiff(data, budgetWithRoom(budget), stop);
}

struct ValidCase {
    const char* name; // NAME.tif beside NAME.ref.png
    SampleModel model = SampleModel::Rgb;
    QImage::Format format;
    bool whiteCorner = false; // the top-left corner is stored white
};

// Each against an independent decode: tiff2rgba, ImageMagick, or tificc for profiles and Lab.
TEST(DecodeTiff, ReadsEveryLayoutLikeTheReference)
{
    const ValidCase cases[] = {
        { .name = "tiff-rgb16-planar-tiled", .format = QImage::Format_RGBX64, .whiteCorner = true },
        { .name = "tiff-rgb16-strips", .format = QImage::Format_RGBX64, .whiteCorner = true },
        { .name = "tiff-grey16", .format = QImage::Format_Grayscale16, .whiteCorner = true },
        { .name = "tiff-grey12", .format = QImage::Format_Grayscale16, .whiteCorner = true },
        { .name = "tiff-bilevel-min-is-white", .format = QImage::Format_Grayscale8, .whiteCorner = true },
        { .name = "tiff-lab8", .model = SampleModel::Lab, .format = QImage::Format_RGBX8888 },
        { .name = "tiff-lab16-d65",
            .model = SampleModel::Lab,
            .format = QImage::Format_RGBX64,
            .whiteCorner = true },
        { .name = "tiff-cmyk16-press", .model = SampleModel::Cmyk, .format = QImage::Format_RGBA64 },
        { .name = "tiff-cmyk8-jpeg-press", .model = SampleModel::Cmyk, .format = QImage::Format_RGBA8888 },
        { .name = "tiff-palette", .format = QImage::Format_RGBA8888_Premultiplied },
        { .name = "tiff-ycbcr-jpeg", .format = QImage::Format_RGBA8888_Premultiplied },
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const DecodedPicture decoded = decode(printFixtureBytes(name + QStringLiteral(".tif")));
        ASSERT_FALSE(decoded.failure) << decoded.failure.decoderText.toStdString();
        EXPECT_FALSE(decoded.damaged);
        EXPECT_EQ(decoded.model, c.model);
        EXPECT_EQ(decoded.image.format(), c.format);
        const SrgbPicture shown = convertToSrgb(decoded.image, decoded.model, decoded.iccProfile);
        EXPECT_FALSE(shown.profileIgnored);
        EXPECT_GE(psnr(shown.image, QImage(printFixture(name + QStringLiteral(".ref.png")))), 40.0);
        // White stays white, within Little CMS's 8-bit precision for Lab.
        const QRgb corner = shown.image.pixel(1, 1);
        if (c.whiteCorner) {
            EXPECT_GE(std::min({ qRed(corner), qGreen(corner), qBlue(corner) }), 254) << std::hex << corner;
        }
    }
}

TEST(DecodeTiff, CarriesThePressProfile)
{
    const DecodedPicture decoded = decode(printFixtureBytes(QStringLiteral("tiff-cmyk16-press.tif")));
    EXPECT_EQ(decoded.iccProfile, printFixtureBytes(QStringLiteral("press.icc")));
}

TEST(DecodeTiff, SixteenBitsAreRoundedNotCut)
{
    // Without a profile the 16-bit samples go to 8 bits as v/257 rounded; the reference
    // (libtiff's RGBA reader) rounds too, so only an exact match tells rounding from cutting.
    const DecodedPicture decoded = decode(printFixtureBytes(QStringLiteral("tiff-rgb16-strips.tif")));
    const QImage reference(printFixture(QStringLiteral("tiff-rgb16-strips.ref.png")));
    EXPECT_EQ(psnr(shownInSrgb(decoded), reference), std::numeric_limits<double>::infinity());
}

struct BrokenCase {
    const char* file;
    LoadFailureKind refused = LoadFailureKind::None; // None: shown, marked damaged
};

TEST(DecodeTiff, BrokenFilesAreRefusedOrDamagedNeverClean)
{
    const BrokenCase cases[] = {
        // Cut before its directory, which writers put after the pixels.
        { .file = "tiff-rgb16-truncated.tif", .refused = LoadFailureKind::Truncated },
        { .file = "tiff-corrupt-deflate.tif" },
        // Inks other than CMYK: a true kind this reader does not take, not a broken file.
        { .file = "tiff-multi-ink.tif", .refused = LoadFailureKind::Unsupported },
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.file);
        const DecodedPicture decoded = decode(printFixtureBytes(QString::fromUtf8(c.file)));
        EXPECT_EQ(decoded.failure.kind, c.refused) << decoded.failure.decoderText.toStdString();
        EXPECT_EQ(decoded.damaged, c.refused == LoadFailureKind::None);
    }
}

TEST(DecodeTiff, CutFilesAreRefusedOrDamaged)
{
    for (const char* name : { "tiff-rgb16-planar-tiled.tif", "tiff-cmyk8-jpeg-press.tif", "tiff-lab8.tif",
             "tiff-palette.tif", "tiff-ycbcr-jpeg.tif" }) {
        const QByteArray whole = printFixtureBytes(QString::fromUtf8(name));
        for (int tenth = 0; tenth < 10; ++tenth) {
            const DecodedPicture decoded = decode(whole.left(whole.size() * tenth / 10));
            EXPECT_TRUE(decoded.failure || decoded.damaged) << name << " cut at " << tenth << "/10";
        }
    }
}

TEST(DecodeTiff, RefusesOverBudgetAndStopsWhenAsked)
{
    const QByteArray data = printFixtureBytes(QStringLiteral("tiff-rgb16-strips.tif"));
    const DecodedPicture tooLarge = decode(data, 64 * 48 * 8 - 1); // 16-bit samples take 8 bytes a pixel
    EXPECT_EQ(tooLarge.failure.kind, LoadFailureKind::PictureTooLarge);
    EXPECT_EQ(tooLarge.failure.pictureSize, QSize(64, 48));
    std::stop_source stop;
    stop.request_stop();
    for (const char* name : { "tiff-rgb16-strips.tif", "tiff-palette.tif" })
        EXPECT_EQ(
            decode(printFixtureBytes(QString::fromUtf8(name)), kTestBudget, stop.get_token()).failure.kind,
            LoadFailureKind::Cancelled)
            << name;
    // A directory without a single tag: there, but broken.
    EXPECT_EQ(decode(QByteArray("II*\0\x08\0\0\0\0\0\0\0\0\0", 14)).failure.kind, LoadFailureKind::Corrupt);
}

} // namespace
} // namespace hueset
