/*
 * Checks loadPicture and readPictureSize against fixture files, and checks toWorkingFormat against
 * images made in memory. A load gives either an RGB32 image, which may be marked damaged with a
 * reason, or a null image with a problem text naming the file. readPictureSize gives the size as
 * stored, without any Exif turn. Table cases check the flags, size, sample pixels and required
 * parts of the text. A cutting test rewrites every fixture cut at about sixty lengths and checks
 * the same rule on each.
 */
#include "imaging/picture_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace hueset {
namespace {

QString fixture(const char* name)
{
    // The fixture folder comes from a build-time macro; the name is appended after a slash.
    return QStringLiteral(HUESET_FIXTURE_DIR "/") + QString::fromUtf8(name);
}

struct Pixel {
    QPoint at;
    QRgb expected;
    // Largest allowed difference for each colour channel; alpha is not compared.
    int tolerance;
};

void expectPixels(const QImage& image, const std::vector<Pixel>& pixels, const char* file)
{
    for (const Pixel& pixel : pixels) {
        const QRgb actual = image.pixel(pixel.at);
        // Channels are checked one by one, so with tolerance 4 an expected red (255, 0, 0) accepts
        // (255, 3, 0) but not (250, 0, 0).
        const bool close = std::abs(qRed(actual) - qRed(pixel.expected)) <= pixel.tolerance
            && std::abs(qGreen(actual) - qGreen(pixel.expected)) <= pixel.tolerance
            && std::abs(qBlue(actual) - qBlue(pixel.expected)) <= pixel.tolerance;
        EXPECT_TRUE(close) << file << " at (" << pixel.at.x() << ", " << pixel.at.y() << "): got " << std::hex
                           << actual << ", expected " << pixel.expected;
    }
}

struct LoadCase {
    const char* file;
    // Whether the file is there at all, apart from whether it could be read.
    bool exists;
    QSize size; // empty: no image
    // Expected when an image comes back but part of the file could not be read.
    bool damaged;
    std::vector<const char*> problemHas; // empty: no problem text
    std::vector<Pixel> pixels;
};

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kGrey = 0xff808080;

// The problem-text parts include the file name and, for the oversized header, the pixel size and
// the byte limit, each matched as a plain substring.
const std::vector<LoadCase> kLoadCases = {
    { "missing", false, {}, false, { "missing", "找不到" }, {} },
    { "undecodable.jpg", true, {}, false, { "undecodable.jpg", "无法打开" }, {} },
    // The header promises 64x64; the rows that never arrived stay grey.
    { "truncated.jpg", true, { 64, 64 }, true, { "truncated.jpg", "损坏" },
        { { { 0, 0 }, kRed, 60 }, { { 0, 63 }, kGrey, 2 } } },
    { "truncated-with-thumbnail.jpg", true, { 64, 64 }, true, { "truncated-with-thumbnail.jpg", "损坏" },
        { { { 0, 0 }, kRed, 60 }, { { 0, 63 }, kGrey, 2 } } },
    { "truncated.png", true, { 64, 64 }, true, { "truncated.png", "损坏" },
        { { { 0, 0 }, 0xffe41414, 40 }, { { 63, 0 }, 0xffe41414, 40 }, { { 0, 63 }, kGrey, 0 } } },
    { "truncated.gif", true, { 32, 32 }, true, { "truncated.gif", "损坏" }, { { { 0, 0 }, kRed, 60 } } },
    { "progressive.jpg", true, { 32, 32 }, false, {}, { { { 0, 0 }, kRed, 4 }, { { 0, 31 }, kBlue, 12 } } },
    { "trailing-bytes.jpg", true, { 32, 32 }, false, {}, { { { 0, 0 }, kRed, 4 } } },
    { "png-with-jpeg-extension.jpg", true, { 6, 4 }, false, {}, { { { 5, 3 }, 0xff3366cc, 0 } } },
    // Stored 40x20 with red top-left and green top-right; shown turned a quarter clockwise.
    { "exif-orientation-6.jpg", true, { 20, 40 }, false, {},
        { { { 19, 0 }, kRed, 8 }, { { 19, 39 }, kGreen, 8 }, { { 0, 0 }, kWhite, 8 },
            { { 0, 39 }, kWhite, 8 } } },
    { "header-60000x60000.png", true, {}, false, { "header-60000x60000.png", "60000 × 60000", "1024 MB" },
        {} },
    { "one-pixel.png", true, { 1, 1 }, false, {}, { { { 0, 0 }, 0xff123456, 0 } } },
    { "sixteen-bit.png", true, { 16, 8 }, false, {}, { { { 0, 0 }, kRed, 1 }, { { 15, 7 }, kBlue, 1 } } },
    { "sixteen-bit-grey.png", true, { 16, 8 }, false, {},
        { { { 0, 0 }, 0xff1a1a1a, 1 }, { { 15, 7 }, 0xffe6e6e6, 1 } } },
    { "cmyk.jpg", true, { 16, 16 }, false, {}, { { { 8, 8 }, qRgb(200, 40, 40), 6 } } },
    { "grey.png", true, { 8, 8 }, false, {}, { { { 3, 3 }, 0xff646464, 0 } } },
    { "mono.png", true, { 8, 8 }, false, {}, { { { 0, 0 }, 0xff000000, 0 }, { { 7, 7 }, kWhite, 0 } } },
    // Transparent pixels become white whatever colour they carry; half alpha black mid grey.
    { "indexed.gif", true, { 8, 8 }, false, {}, { { { 0, 0 }, kGreen, 0 }, { { 7, 0 }, kWhite, 0 } } },
    { "transparent.png", true, { 16, 8 }, false, {}, { { { 0, 0 }, kWhite, 0 }, { { 15, 7 }, kGrey, 1 } } },
    // Adobe RGB (100, 150, 50) is sRGB (66, 152, 34): the red channel shows the conversion.
    { "with-profile.png", true, { 8, 8 }, false, {}, { { { 4, 4 }, qRgb(66, 152, 34), 4 } } },
};

TEST(LoadPicture, GivesWorkingPicturesOrSaysWhy)
{
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.file);
        const LoadedPicture loaded = loadPicture(fixture(c.file));
        EXPECT_EQ(loaded.exists, c.exists);
        EXPECT_EQ(loaded.damaged, c.damaged);
        // An empty expected size means the load must give no image; only then are the size, format
        // and pixel checks skipped.
        if (c.size.isEmpty()) {
            EXPECT_TRUE(loaded.image.isNull());
        } else {
            // An ASSERT here leaves the whole test at the first case that wrongly has no image,
            // printing its problem text, so no pixels are read from a null image.
            ASSERT_FALSE(loaded.image.isNull()) << loaded.problem.toStdString();
            EXPECT_EQ(loaded.image.size(), c.size);
            EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
            expectPixels(loaded.image, c.pixels, c.file);
        }
        // Any problem text where none is expected fails, so good files must load without one.
        if (c.problemHas.empty())
            EXPECT_TRUE(loaded.problem.isEmpty()) << loaded.problem.toStdString();
        else
            EXPECT_FALSE(loaded.problem.isEmpty());
        for (const char* part : c.problemHas)
            EXPECT_TRUE(loaded.problem.contains(QString::fromUtf8(part))) << loaded.problem.toStdString();
    }
}

TEST(LoadPicture, FolderExistsButIsNoPicture)
{
    // The fixture folder itself exists yet gives no image; its problem text must name the folder,
    // which relies on the folder's path containing "fixtures".
    const LoadedPicture loaded = loadPicture(QStringLiteral(HUESET_FIXTURE_DIR));
    EXPECT_TRUE(loaded.exists);
    EXPECT_TRUE(loaded.image.isNull());
    EXPECT_TRUE(loaded.problem.contains(QStringLiteral("fixtures"))) << loaded.problem.toStdString();
}

// Cut anywhere, a file either comes back with a reason or loads as a working picture
// marked damaged, with a reason too.
TEST(LoadPicture, FilesCutAnywhereLoadOrExplain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names
        = QDir(QStringLiteral(HUESET_FIXTURE_DIR))
              .entryList({ QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.gif") });
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile whole(fixture(name.toUtf8().constData()));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        // About 61 cuts per file: a 6100-byte file gives step 100 and lengths 0, 100, …, 6000. A
        // file under 61 bytes is cut at every length. The empty file is always tried; the whole
        // file never is.
        const qsizetype step = std::max<qsizetype>(1, bytes.size() / 61);
        for (qsizetype length = 0; length < bytes.size(); length += step) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << " cut at " << length);
            // A new file for every cut: truncating a written file can wait for the disk.
            const QString cut = dir.filePath(QStringLiteral("%1-%2").arg(name).arg(length));
            QFile part(cut);
            ASSERT_TRUE(part.open(QIODevice::WriteOnly));
            part.write(bytes.left(length));
            part.close();
            const LoadedPicture loaded = loadPicture(cut);
            // A cut file may still give a picture; it must then be in the working format.
            if (!loaded.image.isNull()) {
                EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
                // Only the bytes after the end mark may go without the picture being damaged.
                if (name != QStringLiteral("trailing-bytes.jpg")) {
                    EXPECT_TRUE(loaded.damaged);
                }
            }
            // Whenever the image is missing or damaged, there must be a reason.
            if (loaded.image.isNull() || loaded.damaged) {
                EXPECT_FALSE(loaded.problem.isEmpty());
            }
        }
    }
}

TEST(ReadPictureSize, ReadsTheStoredSizeOrSaysWhy)
{
    struct Case {
        const char* file;
        bool exists;
        QSize size;
        // Whether a problem text is expected; when it is, it must contain the file name.
        bool problem;
    };
    const Case cases[] = {
        { "target-800x600.jpg", true, { 800, 600 }, false },
        // The size as stored: the turn an Exif orientation asks for is not applied.
        { "exif-orientation-6.jpg", true, { 40, 20 }, false },
        { "png-with-jpeg-extension.jpg", true, { 6, 4 }, false },
        { "truncated.jpg", true, { 64, 64 }, false },
        { "header-60000x60000.png", true, { 60000, 60000 }, false },
        { "undecodable.jpg", true, { 0, 0 }, true },
        { "missing", false, {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PictureSize read = readPictureSize(fixture(c.file));
        EXPECT_EQ(read.exists, c.exists);
        // For a missing file the expected size is QSize(), which is -1 × -1, so it differs from
        // the 0 × 0 expected for an undecodable file.
        EXPECT_EQ(read.size, c.size);
        EXPECT_EQ(!read.problem.isEmpty(), c.problem);
        if (c.problem) {
            EXPECT_TRUE(read.problem.contains(QString::fromUtf8(c.file))) << read.problem.toStdString();
        }
    }
}

TEST(ToWorkingFormat, LaysEveryFormatOntoWhite)
{
    // Colour and alpha pairs from clear to opaque; over white a channel c with alpha a
    // ends as c * a / 255 + 255 - a.
    const QRgb samples[] = { qRgba(255, 0, 0, 0), qRgba(200, 100, 0, 64), qRgba(0, 50, 250, 128),
        qRgba(10, 20, 30, 255), qRgba(0, 0, 0, 1) };
    // One pixel per sample, all in a single row.
    QImage source(int(std::size(samples)), 1, QImage::Format_ARGB32);
    for (int x = 0; x < source.width(); ++x)
        source.setPixel(x, 0, samples[x]);

    // ARGB4444 keeps four bits a channel, with steps of 17 between levels, hence tolerance 18; the
    // 8- and 16-bit formats allow 1 for rounding.
    const struct {
        QImage::Format format;
        int tolerance;
    } formats[] = {
        { QImage::Format_ARGB32, 1 },
        { QImage::Format_ARGB32_Premultiplied, 1 },
        { QImage::Format_RGBA8888, 1 },
        { QImage::Format_RGBA64, 1 },
        { QImage::Format_RGBA64_Premultiplied, 1 },
        { QImage::Format_ARGB4444_Premultiplied, 18 },
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(int(f.format));
        // Converting first makes the same samples reach toWorkingFormat in each source format.
        const QImage flat = toWorkingFormat(source.convertToFormat(f.format));
        ASSERT_EQ(flat.format(), QImage::Format_RGB32);
        for (int x = 0; x < source.width(); ++x) {
            const QRgb in = samples[x];
            const int a = qAlpha(in);
            // With (200, 100, 0) at alpha 64, red ends at 200 × 64 / 255 + 191 ≈ 241.2, green at ≈
            // 216.1 and blue at 191; alpha 0 gives 255 whatever the colour.
            const auto over = [a](int c) { return c * a / 255.0 + 255 - a; };
            const QRgb out = flat.pixel(x, 0);
            // Every result pixel must be fully opaque.
            EXPECT_EQ(qAlpha(out), 255);
            EXPECT_NEAR(qRed(out), over(qRed(in)), f.tolerance) << "pixel " << x;
            EXPECT_NEAR(qGreen(out), over(qGreen(in)), f.tolerance) << "pixel " << x;
            EXPECT_NEAR(qBlue(out), over(qBlue(in)), f.tolerance) << "pixel " << x;
        }
    }
}

TEST(ToWorkingFormat, SharesAPictureAlreadyInIt)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(0xff102030);
    // An image already in RGB32 comes back sharing the same pixel bytes, with no copy made.
    EXPECT_EQ(toWorkingFormat(picture).constBits(), picture.constBits());
    // A null image stays null instead of becoming an empty RGB32 image.
    EXPECT_TRUE(toWorkingFormat(QImage()).isNull());
}

} // namespace
} // namespace hueset
