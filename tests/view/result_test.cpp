#include "random_picture.h"
#include "view/result.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace hueset {
namespace {

TEST(Result, CropExactlyOverAFullScalePictureIsThePictureItself)
{
    const QImage picture = randomPicture(800, 600, 3);
    const Rect placed { 110, 60, 910, 660 };
    const QImage result = renderCrop(picture, placed, placed, QSize(800, 600), ColourParams {});
    ASSERT_EQ(result.size(), QSize(800, 600));
    EXPECT_EQ(result, picture);
}

TEST(Result, CropBeyondThePictureIsWhiteThere)
{
    // 1600 x 1200 shown at half size; the crop at (5, 5) reaches 105 view pixels left of and
    // 55 above the picture, which the result shows at full size.
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(qRgb(20, 40, 60));
    const QImage result
        = renderCrop(picture, { 5, 5, 805, 605 }, { 110, 60, 910, 660 }, QSize(800, 600), ColourParams {});
    ASSERT_EQ(result.size(), QSize(800, 600));
    EXPECT_EQ(result.pixel(50, 300), qRgb(255, 255, 255));
    EXPECT_EQ(result.pixel(400, 20), qRgb(255, 255, 255));
    EXPECT_EQ(result.pixel(400, 300), qRgb(20, 40, 60));
}

TEST(Result, ColourNeverTintsTheWhiteBeyondThePicture)
{
    // The same crop as above: the result's columns 0..104 and rows 0..54 lie beyond the
    // picture (a centre at -210 + (104 + 0.5) x 2 = -1 is outside, at 1 inside).
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(qRgb(200, 160, 120));
    ColourParams darker; // brightness -0.80
    darker.m[4][0] = darker.m[4][1] = darker.m[4][2] = -0.8f;
    ColourParams gammaAndSwap; // red and blue swapped, gamma 2
    gammaAndSwap.m[0][0] = gammaAndSwap.m[2][2] = 0.0f;
    gammaAndSwap.m[0][2] = gammaAndSwap.m[2][0] = 1.0f;
    gammaAndSwap.gamma = 2.0f;
    for (const ColourParams& colour : { darker, gammaAndSwap }) {
        const QImage result = renderCrop(picture, { 5, 5, 805, 605 }, { 110, 60, 910, 660 }, QSize(800, 600), colour);
        ASSERT_EQ(result.size(), QSize(800, 600));
        const QRgb inside = result.pixel(400, 300);
        EXPECT_NE(inside, qRgb(200, 160, 120));
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const bool beyond = x < 105 || y < 55;
                ASSERT_EQ(result.pixel(x, y), beyond ? qRgb(255, 255, 255) : inside) << x << "," << y;
            }
        }
    }
}

TEST(Result, WholePictureIsStretchedToTheTargetInEachDirection)
{
    // Left half red, right half blue, 1000 x 500 into 800 x 600: the boundary lands at x 400.
    QImage picture(1000, 500, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 500; ++y)
        for (int x = 500; x < 1000; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    const QImage result = renderWhole(picture, QSize(800, 600), ColourParams {});
    ASSERT_EQ(result.size(), QSize(800, 600));
    EXPECT_EQ(result.pixel(390, 0), qRgb(255, 0, 0));
    EXPECT_EQ(result.pixel(410, 599), qRgb(0, 0, 255));
}

TEST(Result, ColourIsAppliedAndNoPictureGivesWhite)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(200, 100, 50));
    ColourParams dark;
    dark.m[0][0] = dark.m[1][1] = dark.m[2][2] = 0.5f;
    const QImage result = renderCrop(picture, { 0, 0, 40, 30 }, { 0, 0, 40, 30 }, QSize(40, 30), dark);
    EXPECT_EQ(result.pixel(20, 15), qRgb(100, 50, 25));

    const QImage blank = renderWhole(QImage(), QSize(8, 6), ColourParams {});
    ASSERT_EQ(blank.size(), QSize(8, 6));
    EXPECT_EQ(blank.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_TRUE(renderWhole(picture, QSize(0, 0), ColourParams {}).isNull());
}

} // namespace
} // namespace hueset

namespace hueset {
namespace {

TEST(Result, PrintedResultFillsThePageWidthAndKeepsItsShape)
{
    QImage result(400, 300, QImage::Format_RGB32);
    result.fill(qRgb(200, 10, 10));
    QImage page(1000, 2000, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    paintFittedToPage(painter, page.rect(), result);
    painter.end();
    EXPECT_EQ(page.pixel(5, 5), qRgb(200, 10, 10));
    EXPECT_EQ(page.pixel(995, 745), qRgb(200, 10, 10));
    EXPECT_EQ(page.pixel(500, 760), qRgb(255, 255, 255)); // 1000 x 750: nothing below
}

} // namespace
} // namespace hueset
