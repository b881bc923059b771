/*
 * Checks the byte-path loader and its parts. loadSourcePicture and readTargetSize report a
 * LoadFailureKind, not text. decodeJpeg and decodeWithQt honour a stop token, DecodeBudget admits
 * or refuses a decode by the bytes it would hold, and walkStructure finds where a file's structure
 * ends or breaks. The JPEG path is compared pixel for pixel with a reference made from Qt's
 * reader, convertToSrgb and toWorkingFormat. The comparison covers fixtures, Exif orientations 0
 * to 9 written in by withOrientation, grey pictures and Adobe RGB. Small BMP and TIFF builders
 * make headers to order, and temporary folders hold cut files, odd names and over-long paths made
 * with POSIX calls.
 */
#include "imaging/jpeg_decode.h"
#include "imaging/picture_format.h"
#include "imaging/picture_load.h"
#include "imaging/qt_decode.h"
#include "imaging/srgb_conversion.h"
#include "imaging/working_picture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <vector>

namespace hueset {
namespace {

QByteArray fixture(const char* name)
{
    // Paths stay as bytes here, the form loadSourcePicture and readTargetSize take.
    return QByteArray(HUESET_FIXTURE_DIR "/") + name;
}

QByteArray readBytes(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    // A file that cannot be opened yields an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT here returns only from this helper; the calling test records the failure and goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct Pixel {
    QPoint at;
    QRgb expected;
    int tolerance;
};

void expectPixels(const QImage& image, const std::vector<Pixel>& pixels)
{
    for (const Pixel& pixel : pixels) {
        const QRgb actual = image.pixel(pixel.at);
        const bool close = std::abs(qRed(actual) - qRed(pixel.expected)) <= pixel.tolerance
            && std::abs(qGreen(actual) - qGreen(pixel.expected)) <= pixel.tolerance
            && std::abs(qBlue(actual) - qBlue(pixel.expected)) <= pixel.tolerance;
        EXPECT_TRUE(close) << "at (" << pixel.at.x() << ", " << pixel.at.y() << "): got " << std::hex << actual
                           << ", expected " << pixel.expected;
    }
}

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kGrey = 0xff808080;

TEST(LoadSourcePicture, GivesWorkingPicturesOrTheKindOfFailure)
{
    struct Case {
        const char* file;
        // Member defaults describe a clean load, so each case names only the fields where it
        // differs.
        LoadFailureKind failure = LoadFailureKind::None;
        QSize size = {};
        bool damaged = false;
        std::vector<Pixel> pixels = {};
    };
    const Case cases[] = {
        { .file = "missing", .failure = LoadFailureKind::Missing },
        { .file = "undecodable.jpg", .failure = LoadFailureKind::UnknownFormat },
        // The header promises 64x64; the rows that never arrived stay grey.
        { .file = "truncated.jpg", .size = { 64, 64 }, .damaged = true,
            .pixels = { { { 0, 0 }, kRed, 60 }, { { 0, 63 }, kGrey, 2 } } },
        { .file = "truncated-with-thumbnail.jpg", .size = { 64, 64 }, .damaged = true,
            .pixels = { { { 0, 0 }, kRed, 60 }, { { 0, 63 }, kGrey, 2 } } },
        { .file = "truncated.png", .size = { 64, 64 }, .damaged = true,
            .pixels = { { { 0, 0 }, 0xffe41414, 40 }, { { 63, 0 }, 0xffe41414, 40 }, { { 0, 63 }, kGrey, 0 } } },
        { .file = "truncated.gif", .size = { 32, 32 }, .damaged = true, .pixels = { { { 0, 0 }, kRed, 60 } } },
        { .file = "progressive.jpg", .size = { 32, 32 },
            .pixels = { { { 0, 0 }, kRed, 4 }, { { 0, 31 }, kBlue, 12 } } },
        { .file = "trailing-bytes.jpg", .size = { 32, 32 }, .pixels = { { { 0, 0 }, kRed, 4 } } },
        { .file = "png-with-jpeg-extension.jpg", .size = { 6, 4 }, .pixels = { { { 5, 3 }, 0xff3366cc, 0 } } },
        // Stored 40x20 with red top-left and green top-right; shown turned a quarter clockwise.
        { .file = "exif-orientation-6.jpg", .size = { 20, 40 },
            .pixels = { { { 19, 0 }, kRed, 8 }, { { 19, 39 }, kGreen, 8 }, { { 0, 0 }, kWhite, 8 },
                { { 0, 39 }, kWhite, 8 } } },
        { .file = "header-60000x60000.png", .failure = LoadFailureKind::PictureTooLarge },
        { .file = "one-pixel.png", .size = { 1, 1 }, .pixels = { { { 0, 0 }, 0xff123456, 0 } } },
        { .file = "sixteen-bit.png", .size = { 16, 8 }, .pixels = { { { 0, 0 }, kRed, 1 }, { { 15, 7 }, kBlue, 1 } } },
        { .file = "sixteen-bit-grey.png", .size = { 16, 8 },
            .pixels = { { { 0, 0 }, 0xff1a1a1a, 1 }, { { 15, 7 }, 0xffe6e6e6, 1 } } },
        { .file = "cmyk.jpg", .size = { 16, 16 }, .pixels = { { { 8, 8 }, qRgb(200, 40, 40), 6 } } },
        { .file = "grey.png", .size = { 8, 8 }, .pixels = { { { 3, 3 }, 0xff646464, 0 } } },
        { .file = "mono.png", .size = { 8, 8 }, .pixels = { { { 0, 0 }, 0xff000000, 0 }, { { 7, 7 }, kWhite, 0 } } },
        // Transparent pixels become white whatever colour they carry; half alpha black mid grey.
        { .file = "indexed.gif", .size = { 8, 8 }, .pixels = { { { 0, 0 }, kGreen, 0 }, { { 7, 0 }, kWhite, 0 } } },
        { .file = "transparent.png", .size = { 16, 8 },
            .pixels = { { { 0, 0 }, kWhite, 0 }, { { 15, 7 }, kGrey, 1 } } },
        // Adobe RGB (100, 150, 50) is sRGB (66, 152, 34): the red channel shows the conversion.
        { .file = "with-profile.png", .size = { 8, 8 }, .pixels = { { { 4, 4 }, qRgb(66, 152, 34), 4 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const SourcePicture loaded = loadSourcePicture(fixture(c.file));
        // On a mismatch, the decoder's own text is printed alongside.
        EXPECT_EQ(loaded.failure.kind, c.failure) << loaded.failure.decoderText.toStdString();
        EXPECT_EQ(loaded.damaged, c.damaged);
        // Failing cases carry no size: they must give no image, and nothing more is checked.
        if (c.size.isEmpty()) {
            EXPECT_TRUE(loaded.image.isNull());
            continue;
        }
        // An ASSERT stops the test before pixels are read from a null image.
        ASSERT_FALSE(loaded.image.isNull());
        EXPECT_EQ(loaded.image.size(), c.size);
        EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
        expectPixels(loaded.image, c.pixels);
    }
}

TEST(LoadSourcePicture, TooLargeSaysHowLargeAgainstWhichLimit)
{
    const SourcePicture loaded = loadSourcePicture(fixture("header-60000x60000.png"));
    EXPECT_EQ(loaded.failure.kind, LoadFailureKind::PictureTooLarge);
    // The failure reports the size the header states, even though nothing was decoded.
    EXPECT_EQ(loaded.failure.pictureSize, QSize(60000, 60000));
    EXPECT_EQ(loaded.failure.limit, kMaxWorkingBytes);
    // 60000 × 60000 × 4 is 14,400,000,000 bytes, a lower bound on what the load would need.
    EXPECT_GE(loaded.failure.neededBytes, qint64(60000) * 60000 * 4);
    // fileBytes is the size on disk, which is far less than the header promises.
    EXPECT_EQ(loaded.failure.fileBytes, QFileInfo(QString::fromUtf8(fixture("header-60000x60000.png"))).size());
}

// What Qt's own reader makes of a file, brought to the working picture the way the
// program always has: the reference the JPEG fast path must match pixel for pixel.
QImage qtReference(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the Exif orientation, as the loader must.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    const QColorSpace space = image.colorSpace();
    // Only a valid colour space other than sRGB goes through convertToSrgb; untagged pictures are
    // taken as sRGB already.
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image = convertToSrgb(image, SampleModel::Rgb, space.iccProfile()).image;
    return toWorkingFormat(image);
}

// Qt's own colour conversion, to cross-check Little CMS on a profile both read.
QImage qtConverted(const QByteArray& bytes)
{
    // Qt converts to RGB32 and then to sRGB itself, without going through convertToSrgb, so it
    // gives an independent second result.
    QImage image = QImage::fromData(bytes);
    image.convertTo(QImage::Format_RGB32);
    image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
    // Walks the size of a, so b must be at least as large; returns the largest difference over all
    // pixels and colour channels, with alpha ignored.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    }
    return largest;
}

// An Exif block holding only an orientation, placed after the start-of-image marker.
QByteArray withOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01", 10);
    tiff += char(0);
    // The orientation is written as a single byte, so only 0 to 255 can be expressed; the cases
    // stay within that range.
    tiff += char(orientation);
    tiff += QByteArray(6, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1");
    // The two length bytes count themselves plus the payload, high byte first: the 32-byte payload
    // built here gives 0x00 0x22.
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xff);
    // jpeg.left(2) keeps the start-of-image marker first, and the new segment follows straight
    // after it.
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

TEST(LoadSourcePicture, JpegFastPathMatchesQtPixelForPixel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Variant {
        QString name;
        QByteArray bytes;
    };
    std::vector<Variant> variants;
    for (const char* name : { "truncated.jpg", "truncated-with-thumbnail.jpg", "progressive.jpg",
             "trailing-bytes.jpg", "cmyk.jpg", "target-800x600.jpg", "exif-orientation-6.jpg" })
        variants.push_back({ QString::fromUtf8(name), readBytes(fixture(name)) });

    // Stored as YCCK; with the Adobe transform byte cleared it reads as plain CMYK.
    QByteArray plainCmyk = readBytes(fixture("cmyk.jpg"));
    const qsizetype adobe = plainCmyk.indexOf("Adobe");
    ASSERT_GT(adobe, 0);
    // Only this in-memory copy changes; the fixture on disk stays YCCK and is tested as a separate
    // variant.
    plainCmyk[adobe + 11] = 0;
    variants.push_back({ QStringLiteral("plain cmyk"), plainCmyk });

    // Every orientation, on a picture whose corners all differ, in colour and in grey, and
    // with an Adobe RGB profile.
    QImage corners(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < corners.height(); ++y) {
        for (int x = 0; x < corners.width(); ++x)
            corners.setPixel(x, y, qRgb(x * 10, y * 15, (x < 12) == (y < 8) ? 220 : 30));
    }
    QImage tagged = corners;
    tagged.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const auto encode = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Quality 92 JPEG; the reference is made from these same bytes, so encoding loss does not
        // count against the loader.
        image.save(&buffer, "JPEG", 92);
        return bytes;
    };
    const QByteArray colour = encode(corners);
    const QByteArray grey = encode(corners.convertToFormat(QImage::Format_Grayscale8));
    // 0 and 9 lie outside 1 to 8, so they also cover the as-stored fallback.
    for (int orientation = 0; orientation <= 9; ++orientation) {
        variants.push_back({ QStringLiteral("orientation %1").arg(orientation), withOrientation(colour, orientation) });
        variants.push_back({ QStringLiteral("grey, orientation %1").arg(orientation), withOrientation(grey, orientation) });
    }
    variants.push_back({ QStringLiteral("Adobe RGB"), encode(tagged) });
    // The reference must agree with Qt's own conversion within 2 levels before it is trusted to
    // judge the loader on the Adobe RGB variant.
    EXPECT_LE(largestDifference(qtReference(variants.back().bytes), qtConverted(variants.back().bytes)), 2);

    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name.toStdString());
        // Every variant is written to the same path, replacing the one before it.
        const QString path = dir.filePath(QStringLiteral("picture.jpg"));
        writeBytes(path, v.bytes);
        const SourcePicture loaded = loadSourcePicture(QFile::encodeName(path));
        const QImage reference = qtReference(v.bytes);
        // An ASSERT ends the test at the first variant the loader cannot read, printing the
        // decoder's text.
        ASSERT_FALSE(loaded.image.isNull()) << loaded.failure.decoderText.toStdString();
        ASSERT_EQ(loaded.image.size(), reference.size());
        // QImage equality compares format and every pixel, so no tolerance is allowed here.
        EXPECT_EQ(loaded.image, reference);
    }
}

TEST(LoadSourcePicture, TurnsEveryExifOrientationUpright)
{
    // Stored 32x16, red top-left quarter and blue elsewhere. Each orientation must show the
    // stored point (4, 4) and the stored point (27, 11) where Exif puts them.
    QImage stored(32, 16, QImage::Format_RGB32);
    stored.fill(kBlue);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x)
            stored.setPixel(x, y, kRed);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality 95; the wide tolerance below leaves room for the JPEG loss near colour edges.
    stored.save(&buffer, "JPEG", 95);
    struct Case {
        int orientation;
        QSize size;
        QPoint red; // where stored (4, 4) shows
        QPoint blue; // where stored (27, 11) shows
    };
    // Orientation 6 turns a quarter clockwise: stored (x, y) shows at (15 - y, x) in a 16 × 32
    // picture, so (4, 4) goes to (11, 4) and (27, 11) to (4, 27).
    const Case cases[] = {
        { 1, { 32, 16 }, { 4, 4 }, { 27, 11 } },
        { 2, { 32, 16 }, { 27, 4 }, { 4, 11 } },
        { 3, { 32, 16 }, { 27, 11 }, { 4, 4 } },
        { 4, { 32, 16 }, { 4, 11 }, { 27, 4 } },
        { 5, { 16, 32 }, { 4, 4 }, { 11, 27 } },
        { 6, { 16, 32 }, { 11, 4 }, { 4, 27 } },
        { 7, { 16, 32 }, { 11, 27 }, { 4, 4 } },
        { 8, { 16, 32 }, { 4, 27 }, { 11, 4 } },
        // Out of range: shown as stored.
        { 0, { 32, 16 }, { 4, 4 }, { 27, 11 } },
        { 200, { 32, 16 }, { 4, 4 }, { 27, 11 } },
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        // One path, rewritten for each orientation.
        const QString path = dir.filePath(QStringLiteral("o.jpg"));
        writeBytes(path, withOrientation(jpeg, c.orientation));
        const SourcePicture loaded = loadSourcePicture(QFile::encodeName(path));
        // An ASSERT stops the test before pixels are read from a picture of the wrong size.
        ASSERT_EQ(loaded.image.size(), c.size);
        expectPixels(loaded.image, { { c.red, kRed, 40 }, { c.blue, kBlue, 40 } });
    }
}

// Cut anywhere, a file either fails with a kind or loads as a working picture marked damaged.
TEST(LoadSourcePicture, FilesCutAnywhereLoadDamagedOrFail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString& name : QDir(QStringLiteral(HUESET_FIXTURE_DIR))
                                   .entryList({ QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.gif") }))
        files.emplace_back(name, readBytes(fixture(name.toUtf8().constData())));
    // The print world's pictures: TIFF in every layout, BMP of every vintage, CMYK JPEG.
    const QDir print(QStringLiteral(HUESET_FIXTURE_DIR "/print"));
    // Each reference file (.ref.png or .ppm) gives a stem up to its first dot; "a.ref.png" picks
    // up a.jpg, a.tif and a.bmp if they are there.
    for (const QString& name : print.entryList({ QStringLiteral("*.ref.png"), QStringLiteral("*.ppm") })) {
        const QString stem = name.left(name.indexOf(QLatin1Char('.')));
        for (const QString& picture : print.entryList({ stem + QStringLiteral(".jpg"), stem + QStringLiteral(".tif"),
                 stem + QStringLiteral(".bmp") }))
            files.emplace_back(picture, readBytes(QFile::encodeName(print.filePath(picture))));
    }
    // BMP and TIFF, plain and run-length coded, written here.
    QImage picture(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7, y * 11, (x * y) % 256));
    }
    // Qt's writers produce these bytes in memory, and the format name is used as the file name.
    for (const char* format : { "BMP", "TIFF" }) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, format));
        files.emplace_back(QString::fromUtf8(format), bytes);
    }
    for (const auto& [name, bytes] : files) {
        // About 61 cuts per file, as in the other cutting test: the step is a 61st of the size,
        // and at least 1.
        const qsizetype step = std::max<qsizetype>(1, bytes.size() / 61);
        for (qsizetype length = 0; length < bytes.size(); length += step) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << " cut at " << length);
            // A new file for every cut: truncating a written file can wait for the disk.
            const QString cut = dir.filePath(QStringLiteral("%1-%2").arg(name).arg(length));
            writeBytes(cut, bytes.left(length));
            const SourcePicture loaded = loadSourcePicture(QFile::encodeName(cut));
            // An image and a failure never come together, and one of the two is always there.
            EXPECT_EQ(loaded.image.isNull(), bool(loaded.failure));
            if (loaded.image.isNull())
                continue;
            // Any picture that does come back must already be in the working format.
            EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
            // Only the bytes after the end mark may go without the picture being damaged.
            if (name != QStringLiteral("trailing-bytes.jpg")) {
                EXPECT_TRUE(loaded.damaged);
            }
        }
    }
}

TEST(LoadSourcePicture, PathsAreBytesOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray picture = readBytes(fixture("one-pixel.png"));
    // The temporary folder as bytes, in the same encoding the loader receives.
    const QByteArray base = QFile::encodeName(dir.path());

    // Not UTF-8, and a path past the system's path limit through nested folders; both
    // made with the system's calls, which take the bytes as they are.
    const QByteArray oddName = base + "/caf\xe9-\xff.png";
    const auto create = [&picture](int folder, const QByteArray& name) {
        // openat resolves a relative name against the given folder descriptor; an absolute path is
        // used as given.
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, picture.constData(), size_t(picture.size())), picture.size());
        ::close(fd);
    };
    create(AT_FDCWD, oddName);
    QByteArray deep = base;
    // Each level is made and opened relative to the one above, so no single call ever sees the
    // whole long path.
    int folder = ::open(base.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // Each pass adds 201 bytes, a slash and 200 'd's, until the path reaches 5000 bytes; a 40-byte
    // base needs 25 levels (40 + 25 × 201 = 5065).
    while (deep.size() < 5000) {
        const QByteArray step(200, 'd');
        ASSERT_EQ(::mkdirat(folder, step.constData(), 0755), 0);
        const int next = ::openat(folder, step.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = next;
        deep += '/' + step;
    }
    create(folder, "picture.png");
    ::close(folder);
    // Only the loader receives this full path as one string.
    const QByteArray longPath = deep + "/picture.png";

    struct Case {
        QByteArray path;
        LoadFailureKind failure;
    };
    // A trailing slash still finds a folder, but after a file name the path counts as missing. A
    // Qt resource path and an empty path are missing too, and /dev/null exists but is no regular
    // file.
    const Case cases[] = {
        { oddName, LoadFailureKind::None },
        { longPath, LoadFailureKind::None },
        { deep + "/missing.png", LoadFailureKind::Missing },
        { base, LoadFailureKind::IsFolder },
        { base + "/", LoadFailureKind::IsFolder },
        { oddName + "/", LoadFailureKind::Missing },
        { ":/hueset/hueset.png", LoadFailureKind::Missing }, // built in, but not on disk
        { "/dev/null", LoadFailureKind::NotRegularFile },
        { "", LoadFailureKind::Missing },
    };
    // Both readers must agree on the failure kind for each path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.right(60).toStdString());
        EXPECT_EQ(loadSourcePicture(c.path).failure.kind, c.failure);
        EXPECT_EQ(readTargetSize(c.path).failure.kind, c.failure);
    }
}

// A picture the loader reads as a source is as good as a target: its size is known.
TEST(ReadTargetSize, KnowsTheSizeOfEveryPrintPictureTheLoaderReads)
{
    const QDir print(QStringLiteral(HUESET_FIXTURE_DIR "/print"));
    for (const QString& name : print.entryList({ QStringLiteral("*.jpg"), QStringLiteral("*.tif"), QStringLiteral("*.bmp") })) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray path = QFile::encodeName(print.filePath(name));
        // Only pictures the loader can read are checked; the others are skipped, not failed.
        const SourcePicture source = loadSourcePicture(path);
        if (source.failure)
            continue;
        const TargetSize target = readTargetSize(path);
        EXPECT_FALSE(target.failure) << int(target.failure.kind);
        // The size readTargetSize reports must equal the size of the loaded picture.
        EXPECT_EQ(target.size, source.image.size());
    }
}

TEST(ReadTargetSize, ReadsTheStoredSizeOrTheKindOfFailure)
{
    struct Case {
        const char* file;
        QSize size;
        LoadFailureKind failure = LoadFailureKind::None;
    };
    // Failing cases expect QSize(), which is -1 × -1, not 0 × 0; the shell script stands for a
    // file that exists but is no picture.
    const Case cases[] = {
        { "target-800x600.jpg", { 800, 600 } },
        // The size as stored: the turn an Exif orientation asks for is not applied.
        { "exif-orientation-6.jpg", { 40, 20 } },
        { "png-with-jpeg-extension.jpg", { 6, 4 } },
        { "truncated.jpg", { 64, 64 } },
        { "header-60000x60000.png", { 60000, 60000 } },
        { "indexed.gif", { 8, 8 } },
        { "undecodable.jpg", {}, LoadFailureKind::UnknownFormat },
        { "make-fixtures.sh", {}, LoadFailureKind::UnknownFormat },
        { "missing", {}, LoadFailureKind::Missing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The decoder text is printed when the kind differs.
        const TargetSize read = readTargetSize(fixture(c.file));
        EXPECT_EQ(read.failure.kind, c.failure) << read.failure.decoderText.toStdString();
        EXPECT_EQ(read.size, c.size);
    }
}

TEST(Decoders, GiveUpWhenAStopIsRequested)
{
    std::stop_source stop;
    // The stop is requested before any call, so every decoder and the loader must return Cancelled
    // rather than a picture.
    stop.request_stop();
    // A budget with no bytes already held, the same first argument the budget cases below use.
    const DecodeBudget budget(0);
    for (const char* name : { "progressive.jpg", "target-800x600.jpg" })
        EXPECT_EQ(decodeJpeg(readBytes(fixture(name)), budget, stop.get_token()).failure.kind,
            LoadFailureKind::Cancelled)
            << name;
    for (const char* name : { "transparent.png", "indexed.gif" })
        EXPECT_EQ(decodeWithQt(readBytes(fixture(name)), budget, stop.get_token()).failure.kind,
            LoadFailureKind::Cancelled)
            << name;
    // The loader must report Cancelled as well, even for a one-pixel file.
    EXPECT_EQ(loadSourcePicture(fixture("one-pixel.png"), stop.get_token()).failure.kind, LoadFailureKind::Cancelled);
}

TEST(DecodeBudget, CountsEveryCopyTheLoadHolds)
{
    using T = QImageIOHandler;
    struct Case {
        const char* what;
        qint64 held;
        QSize size;
        QImage::Format format;
        qint64 scratch;
        T::Transformations orientation;
        bool admitted;
    };
    const QSize big(16000, 16000); // 1 GB at four bytes a pixel, just under the working limit
    // 16000 × 16000 × 4 is 1,024,000,000 bytes and is admitted alone. Adding the 536,870,912 bytes
    // held for the file, doubling for eight-byte samples or a second copy for a quarter turn must
    // refuse it. The grey case, 192,000,000 grey bytes plus 768,000,000 for its RGB32 copy, makes
    // 960,000,000 and is admitted.
    const Case cases[] = {
        { "32-bit, flattened in place", 0, big, QImage::Format_ARGB32, 0, T::TransformationNone, true },
        { "and the file beside it", qint64(512) << 20, big, QImage::Format_ARGB32, 0, T::TransformationNone, false },
        { "16-bit samples take eight bytes", 0, big, QImage::Format_RGBA64, 0, T::TransformationNone, false },
        { "a quarter turn needs a second copy", 0, big, QImage::Format_RGB32, 0, T::TransformationRotate90, false },
        { "a half turn works in place", 0, big, QImage::Format_RGB32, 0, T::TransformationRotate180, true },
        { "grey converts into a copy", 0, { 16000, 12000 }, QImage::Format_Grayscale8, 0, T::TransformationNone, true },
        { "decoder scratch counts", 0, { 12000, 12000 }, QImage::Format_RGB32, qint64(1000) << 20,
            T::TransformationNone, false },
        { "past the working limit", 0, { 20000, 20000 }, QImage::Format_Mono, 0, T::TransformationNone, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Arguments: bytes already held, then the decoded size, its format, decoder scratch and
        // the turn. An empty failure means admitted; 12000 × 12000 × 4 = 576,000,000 plus
        // 1,048,576,000 of scratch must be refused.
        const LoadFailure failure = DecodeBudget(c.held).admit(c.size, c.format, c.scratch, c.orientation);
        EXPECT_EQ(!failure, c.admitted);
        if (failure) {
            EXPECT_EQ(failure.kind, LoadFailureKind::PictureTooLarge);
            EXPECT_EQ(failure.pictureSize, c.size);
            // Every refusal must state a need above the limit it cites.
            EXPECT_GT(failure.neededBytes, failure.limit);
        }
    }
}

QByteArray le16(unsigned v)
{
    QByteArray b(2, 0);
    // Keeps only the low 16 bits of v, written least significant byte first.
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// A BMP header for an 8-bit picture, then the given pixel data.
QByteArray bmp(qint32 width, qint32 height, quint32 compression, const QByteArray& pixels)
{
    // Pixel data starts after the fixed header fields and the 1,024-byte table of 256 four-byte
    // entries written below; the offset and file-size fields both count that table.
    const quint32 at = 14 + 40 + 256 * 4;
    QByteArray b = "BM" + le32(at + pixels.size()) + le32(0) + le32(at);
    // Width and height go in as raw 32-bit patterns, so negative or huge values reach
    // walkStructure unchanged.
    b += le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(8) + le32(compression)
        + le32(pixels.size()) + le32(2835) + le32(2835) + le32(256) + le32(0);
    b += QByteArray(256 * 4, '\x40');
    return b + pixels;
}

// A little-endian TIFF whose first directory holds one strip at stripAt of stripBytes,
// and whose next-directory link is next.
QByteArray tiff(quint32 stripAt, quint32 stripBytes, quint32 next)
{
    // An 8-byte header, a directory at offset 8 holding a 2-byte count, two 12-byte entries and a
    // 4-byte link make 38 bytes. Sixteen zero bytes follow, for 54 in all. A strip at 30 of 16
    // ends at 46 and fits; a link of 8 points back at the same directory, and 4000 points past the
    // end.
    QByteArray b = QByteArray("II*\0", 4) + le32(8);
    b += le16(2);
    b += le16(273) + le16(4) + le32(1) + le32(stripAt);
    b += le16(279) + le16(4) + le32(1) + le32(stripBytes);
    b += le32(next);
    return b + QByteArray(16, '\0');
}

TEST(WalkStructure, FindsTheEndOrWhereItBreaks)
{
    const QByteArray rle = QByteArray("\x04\x01\x00\x00\x02\x02\x00\x01", 8); // 4 px, line, 2 px, end
    struct Case {
        const char* what;
        PictureFormat format;
        QByteArray bytes;
        Ending ending;
    };
    // At 4 × 2 with 8-bit pixels, the picture needs 8 bytes, so 8 is whole and 4 is cut short. A
    // run of 9 in a 4-pixel row breaks the picture itself rather than cutting it short.
    const Case cases[] = {
        { "BMP whole", PictureFormat::Bmp, bmp(4, 2, 0, QByteArray(8, 'x')), Ending::Complete },
        { "BMP cut in half", PictureFormat::Bmp, bmp(4, 2, 0, QByteArray(4, 'x')), Ending::Truncated },
        { "BMP height -2^31", PictureFormat::Bmp, bmp(4, qint32(0x80000000u), 0, QByteArray(8, 'x')), Ending::Truncated },
        { "BMP width 2^31 - 1", PictureFormat::Bmp, bmp(0x7fffffff, 2, 0, QByteArray(8, 'x')), Ending::Truncated },
        { "BMP run-length", PictureFormat::Bmp, bmp(4, 2, 1, rle), Ending::Complete },
        { "BMP run-length cut", PictureFormat::Bmp, bmp(4, 2, 1, rle.left(5)), Ending::Truncated },
        { "BMP run past the row", PictureFormat::Bmp, bmp(4, 2, 1, QByteArray("\x09\x01\x00\x01", 4)), Ending::Corrupt },
        { "BMP jump past the picture", PictureFormat::Bmp, bmp(4, 2, 1, QByteArray("\x00\x02\x00\x05\x00\x01", 6)),
            Ending::Corrupt },
        { "TIFF whole", PictureFormat::Tiff, tiff(30, 16, 0), Ending::Complete },
        { "TIFF strip past the end", PictureFormat::Tiff, tiff(30, 0xfffffff0u, 0), Ending::Truncated },
        { "TIFF directory loop", PictureFormat::Tiff, tiff(30, 16, 8), Ending::Corrupt },
        { "TIFF directory past the end", PictureFormat::Tiff, tiff(30, 16, 4000), Ending::Truncated },
        { "PNG chunk longer than the file", PictureFormat::Png,
            QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16) + QByteArray(17, '\0')
                + QByteArray("\x00\x10\x00\x00IDAT", 8) + QByteArray(20, '\0'),
            Ending::Truncated },
        // A random length is no file cut short: what stands where a chunk should is no chunk.
        { "PNG signature and noise", PictureFormat::Png,
            QByteArray("\x89PNG\r\n\x1a\n\x3b\x91\xe0\x07\x8c\x02\xf1\x55", 16) + QByteArray(40, '\x5a'),
            Ending::Corrupt },
        { "PNG first chunk not a header", PictureFormat::Png,
            QByteArray("\x89PNG\r\n\x1a\n\x00\x10\x00\x00IHDR", 16) + QByteArray(20, '\0'), Ending::Corrupt },
        { "PNG chunk length over 2^31", PictureFormat::Png,
            QByteArray("\x89PNG\r\n\x1a\n\x80\x00\x00\x00IHDR", 16), Ending::Corrupt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(walkStructure(c.format, c.bytes).ending, c.ending);
    }
    // Scans are counted for the progressive limit.
    EXPECT_GT(walkStructure(PictureFormat::Jpeg, readBytes(fixture("progressive.jpg"))).jpegScans, 1);
    EXPECT_EQ(walkStructure(PictureFormat::Jpeg, readBytes(fixture("target-800x600.jpg"))).jpegScans, 1);
}

TEST(ToWorkingFormat, LaysEveryFormatOntoWhite)
{
    // Colour and alpha pairs from clear to opaque; over white a channel c with alpha a
    // ends as c * a / 255 + 255 - a.
    const QRgb samples[] = { qRgba(255, 0, 0, 0), qRgba(200, 100, 0, 64), qRgba(0, 50, 250, 128),
        qRgba(10, 20, 30, 255), qRgba(0, 0, 0, 1) };
    QImage source(int(std::size(samples)), 1, QImage::Format_ARGB32);
    for (int x = 0; x < source.width(); ++x)
        source.setPixel(x, 0, samples[x]);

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
        // The same samples reach toWorkingFormat in each source format.
        const QImage converted = source.convertToFormat(f.format);
        // The shared and the handed-over forms agree, pixel for pixel.
        const QImage flat = toWorkingFormat(converted);
        // converted.copy() is a temporary that nothing else holds, so it is handed over, while
        // converted stays shared with this test; both must give the same image.
        EXPECT_EQ(toWorkingFormat(converted.copy()), flat);
        ASSERT_EQ(flat.format(), QImage::Format_RGB32);
        for (int x = 0; x < source.width(); ++x) {
            const QRgb in = samples[x];
            const int a = qAlpha(in);
            const auto over = [a](int c) { return c * a / 255.0 + 255 - a; };
            const QRgb out = flat.pixel(x, 0);
            // Every pixel must be fully opaque after being laid onto white.
            EXPECT_EQ(qAlpha(out), 255);
            EXPECT_NEAR(qRed(out), over(qRed(in)), f.tolerance) << "pixel " << x;
            EXPECT_NEAR(qGreen(out), over(qGreen(in)), f.tolerance) << "pixel " << x;
            EXPECT_NEAR(qBlue(out), over(qBlue(in)), f.tolerance) << "pixel " << x;
        }
    }
}

TEST(ToWorkingFormat, SharesOrReusesTheBufferWhenItCan)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(0xff102030);
    // An RGB32 image comes back sharing its bytes, and a null image stays null.
    EXPECT_EQ(toWorkingFormat(picture).constBits(), picture.constBits());
    EXPECT_TRUE(toWorkingFormat(QImage()).isNull());

    QImage transparent(3, 2, QImage::Format_ARGB32);
    transparent.fill(0x80102030);
    // The address is taken before the move, because the moved-from image no longer refers to it.
    const uchar* const bits = transparent.constBits();
    // A transparent image handed over by move is flattened inside its own buffer, so the result
    // keeps the same address.
    EXPECT_EQ(toWorkingFormat(std::move(transparent)).constBits(), bits);
}

} // namespace
} // namespace hueset
