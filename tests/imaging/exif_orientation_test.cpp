#include "imaging/picture_load.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// Every fixture stores the same 40 x 20 picture: white, with a red block in its top-left and a
// green block in its top-right corner. The Exif orientation says how it is to be shown; the
// corners the blocks end in tell each of the eight apart.
TEST(ExifOrientation, EachOfTheEightShowsThePictureUpright)
{
    enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };
    const struct {
        int orientation;
        QSize shown;
        Corner red, green;
    } cases[] = {
        { .orientation = 1, .shown = { 40, 20 }, .red = TopLeft, .green = TopRight }, // as stored
        { .orientation = 2, .shown = { 40, 20 }, .red = TopRight, .green = TopLeft }, // mirrored
        { .orientation = 3, .shown = { 40, 20 }, .red = BottomRight, .green = BottomLeft }, // half turn
        { .orientation = 4, .shown = { 40, 20 }, .red = BottomLeft, .green = BottomRight }, // upside down
        { .orientation = 5, .shown = { 20, 40 }, .red = TopLeft, .green = BottomLeft }, // transposed
        { .orientation = 6, .shown = { 20, 40 }, .red = TopRight, .green = BottomRight }, // turned clockwise
        { .orientation = 7, .shown = { 20, 40 }, .red = BottomRight, .green = TopRight }, // transversed
        { .orientation = 8, .shown = { 20, 40 }, .red = BottomLeft, .green = TopLeft }, // turned back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QByteArray path = QFile::encodeName(
            QStringLiteral(HUESET_FIXTURE_DIR "/exif-orientation-%1.jpg").arg(c.orientation));
        const SourcePicture source = loadSourcePicture(path);
        ASSERT_FALSE(source.failure);
        ASSERT_EQ(source.image.size(), c.shown);
        // The middle of the 8 x 8 block in each corner.
        const int right = c.shown.width() - 4;
        const int bottom = c.shown.height() - 4;
        const QPoint corners[] = { { 3, 3 }, { right, 3 }, { right, bottom }, { 3, bottom } };
        const auto near = [](QRgb got, QRgb want) {
            return std::abs(qRed(got) - qRed(want)) <= 24 && std::abs(qGreen(got) - qGreen(want)) <= 24
                && std::abs(qBlue(got) - qBlue(want)) <= 24;
        };
        for (int corner = TopLeft; corner <= BottomLeft; ++corner) {
            const QRgb want = corner == c.red ? qRgb(255, 0, 0) : corner == c.green ? qRgb(0, 255, 0) : qRgb(255, 255, 255);
            const QRgb got = source.image.pixel(corners[corner]);
            EXPECT_TRUE(near(got, want)) << "corner " << corner << ": got " << std::hex << got;
        }

        // The target is measured as stored, whatever the orientation.
        const TargetSize target = readTargetSize(path);
        ASSERT_FALSE(target.failure);
        EXPECT_EQ(target.size, QSize(40, 20));
    }
}

} // namespace
} // namespace hueset
