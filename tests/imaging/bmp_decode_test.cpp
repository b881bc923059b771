/*
 * Tests decodeBmp against fixtures. Every fixture that has a PPM reference must decode to exactly
 * the reference pixels. Cut, broken, oversized, unsupported, unknown and cancelled input must each
 * come back either as a failure of the stated kind or as a picture flagged damaged. Header fields
 * are patched in place to reach the size and format checks without needing extra fixture files.
 */
#include "imaging/bmp_decode.h"
#include "imaging/print_fixtures.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace hueset {
namespace {

DecodedPicture decode(const QByteArray& data, qint64 budget = kTestBudget, std::stop_token stop = {})
{
    // Passes the budget through budgetWithRoom. The default std::stop_token has no stop state, so
    // the decode cannot be cancelled unless a caller passes a token.
    return decodeBmp(data, budgetWithRoom(budget), stop);
}

QStringList fixturesWithReference()
{
    // Collects each reference name and chops the 4 characters of ".ppm", leaving a base name that
    // finds both the .bmp and the .ppm file.
    QStringList names = QDir(printFixture({})).entryList({ QStringLiteral("bmp-*.ppm") });
    for (QString& name : names)
        name.chop(4);
    return names;
}

// Each reference holds what the stored values mean by the format's own rule, so the decode
// must match it exactly: bit fields scaled to full 255, palettes by their real size, rows in
// their stored order, run-length skips in the first palette colour.
TEST(DecodeBmp, ReadsEveryVariantExactly)
{
    const QStringList names = fixturesWithReference();
    // Requires at least 12 references, so an empty or missing fixture directory fails here and
    // does not pass on an empty loop.
    ASSERT_GE(names.size(), 12);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const DecodedPicture decoded = decode(printFixtureBytes(name + QStringLiteral(".bmp")));
        ASSERT_FALSE(decoded.failure) << decoded.failure.decoderText.toStdString();
        EXPECT_FALSE(decoded.damaged);
        EXPECT_EQ(decoded.model, SampleModel::Rgb);
        const QImage reference(printFixture(name + QStringLiteral(".ppm")));
        // An infinite PSNR means zero error, so the decoded picture, once shown in sRGB, must
        // match the reference on every pixel.
        EXPECT_EQ(psnr(shownInSrgb(decoded), reference), std::numeric_limits<double>::infinity());
    }
}

TEST(DecodeBmp, FullFieldsComeOutWhite)
{
    // 5-5-5 white stored as 31 is 255, not 248; an 11-11-10 field is not read as 8 bits.
    for (const char* name : { "bmp-555.bmp", "bmp-bitfields-11-11-10.bmp" }) {
        const DecodedPicture decoded = decode(printFixtureBytes(QString::fromUtf8(name)));
        EXPECT_EQ(decoded.image.pixel(0, 0), 0xffffffffu) << name;
    }
}

struct BrokenCase {
    const char* file;
    LoadFailureKind refused = LoadFailureKind::None; // None: shown, marked damaged
};

TEST(DecodeBmp, BrokenFilesAreRefusedOrDamagedNeverClean)
{
    // Of these cases, only the header-only file is refused, with the kind Truncated. The others
    // must yield a picture marked damaged.
    const BrokenCase cases[] = {
        { .file = "bmp-truncated.bmp" },
        { .file = "bmp-rle8-truncated.bmp" },
        { .file = "bmp-rle8-run-past-row.bmp" },
        { .file = "bmp-rle8-no-end.bmp" },
        { .file = "bmp-header-only.bmp", .refused = LoadFailureKind::Truncated },
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.file);
        const DecodedPicture decoded = decode(printFixtureBytes(QString::fromUtf8(c.file)));
        EXPECT_EQ(decoded.failure.kind, c.refused);
        // Damaged exactly when not refused, and a null image exactly when refused, so a result is
        // never both or neither.
        EXPECT_EQ(decoded.damaged, c.refused == LoadFailureKind::None);
        EXPECT_EQ(decoded.image.isNull(), c.refused != LoadFailureKind::None);
    }
}

TEST(DecodeBmp, TruncatedRowsStayGrey)
{
    // Top-down 24-bit cut in half: the top rows as stored, the bottom ones missing.
    const DecodedPicture decoded = decode(printFixtureBytes(QStringLiteral("bmp-truncated.bmp")));
    const QImage reference(printFixture(QStringLiteral("bmp-top-down-24bit.ppm")));
    ASSERT_FALSE(decoded.image.isNull());
    EXPECT_EQ(decoded.image.pixel(5, 0), reference.pixel(5, 0));
    // The rows missing at the bottom must be filled with opaque grey 0xff808080, that is (128,
    // 128, 128).
    EXPECT_EQ(decoded.image.pixel(5, decoded.image.height() - 1), 0xff808080u);
}

TEST(DecodeBmp, EveryCutOfAValidFileIsRefusedOrDamaged)
{
    for (const QString& name : fixturesWithReference()) {
        const QByteArray whole = printFixtureBytes(name + QStringLiteral(".bmp"));
        // Tries every prefix, from 0 bytes up to one short of the whole file, so each header field
        // and each row is cut at every byte. The cost grows with the square of the fixture size.
        for (qsizetype length = 0; length < whole.size(); ++length) {
            const DecodedPicture decoded = decode(whole.left(length));
            EXPECT_TRUE(decoded.failure || decoded.damaged) << name.toStdString() << " cut at " << length;
        }
    }
}

// Writes a 32-bit little-endian value at a byte offset into a copy of the file, since data is
// taken by value.
QByteArray withHeaderField(QByteArray data, int offset, qint32 value)
{
    qToLittleEndian(value, data.data() + offset);
    return data;
}

TEST(DecodeBmp, RefusesBadSizesBeforeAllocating)
{
    const QByteArray plain = printFixtureBytes(QStringLiteral("bmp-top-down-24bit.bmp"));
    // Offsets 18 and 22 are the width and height in a BMP info header. A size of 100000 by 100000
    // must be refused as too large and report that size.
    const DecodedPicture huge = decode(withHeaderField(withHeaderField(plain, 18, 100000), 22, 100000));
    EXPECT_EQ(huge.failure.kind, LoadFailureKind::PictureTooLarge);
    EXPECT_EQ(huge.failure.pictureSize, QSize(100000, 100000));
    // A negative height marks top-down rows in BMP, but INT32_MIN has no positive counterpart, so
    // it must be reported as corrupt.
    EXPECT_EQ(decode(withHeaderField(plain, 22, std::numeric_limits<qint32>::min())).failure.kind,
        LoadFailureKind::Corrupt);
    // A budget of one byte below 24 * 16 * 4 = 1536 must already be refused as too large.
    EXPECT_EQ(decode(plain, 24 * 16 * 4 - 1).failure.kind, LoadFailureKind::PictureTooLarge);
    EXPECT_EQ(
        decode(withHeaderField(plain, 30, 4)).failure.kind, LoadFailureKind::Unsupported); // JPEG inside
    EXPECT_EQ(decode(QByteArray("GIF89a")).failure.kind, LoadFailureKind::UnknownFormat);
}

TEST(DecodeBmp, StopsWhenAsked)
{
    std::stop_source stop;
    // The stop is requested before decoding starts. The plain and RLE8 files must both end as
    // Cancelled, so each path checks the token.
    stop.request_stop();
    for (const char* name : { "bmp-top-down-24bit.bmp", "bmp-rle8.bmp" }) {
        const DecodedPicture decoded
            = decode(printFixtureBytes(QString::fromUtf8(name)), kTestBudget, stop.get_token());
        EXPECT_EQ(decoded.failure.kind, LoadFailureKind::Cancelled) << name;
    }
}

} // namespace
} // namespace hueset
