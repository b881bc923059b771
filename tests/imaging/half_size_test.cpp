/*
 * Checks halfSize against a direct reference. The result must be half the size rounded up and in
 * Format_RGB32, with each pixel the rounded mean of its 2 x 2 block, and a null image must give a
 * null result.
 */
#include "imaging/half_size.h"
#include "random_picture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace hueset {
namespace {

TEST(HalfSize, EachPixelIsTheRoundedMeanOfItsBlock)
{
    // Odd sizes pair the last column or row with itself; the largest is split between threads.
    const QSize sizes[] = { { 1, 1 }, { 3, 1 }, { 1, 4 }, { 5, 3 }, { 64, 33 }, { 701, 499 } };
    for (const QSize size : sizes) {
        // The seed comes from the size, so each picture is random but repeatable.
        const QImage picture = randomPicture(size.width(), size.height(), unsigned(size.width() + size.height()));
        const QImage half = halfSize(picture);
        ASSERT_EQ(half.size(), QSize((size.width() + 1) / 2, (size.height() + 1) / 2));
        ASSERT_EQ(half.format(), QImage::Format_RGB32);
        int wrong = 0;
        for (int y = 0; y < half.height(); ++y) {
            for (int x = 0; x < half.width(); ++x) {
                // Clamping repeats the edge: for width 5 and x = 2, xs is {4, 4}, so that column
                // counts twice and the sum still has four terms.
                const int xs[2] = { 2 * x, std::min(2 * x + 1, size.width() - 1) };
                const int ys[2] = { 2 * y, std::min(2 * y + 1, size.height() - 1) };
                int sums[3] = {};
                for (int sy : ys)
                    for (int sx : xs) {
                        const QRgb p = picture.pixel(sx, sy);
                        sums[0] += qRed(p);
                        sums[1] += qGreen(p);
                        sums[2] += qBlue(p);
                    }
                // Adding 2 before dividing by 4 rounds to the nearest level: sums of 5 and 6 give
                // 1 and 2.
                const QRgb want = qRgb((sums[0] + 2) / 4, (sums[1] + 2) / 4, (sums[2] + 2) / 4);
                wrong += half.pixel(x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0) << size.width() << "x" << size.height();
    }
    EXPECT_TRUE(halfSize(QImage()).isNull());
}

} // namespace
} // namespace hueset
