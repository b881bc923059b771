/*
 * Checks transformPicture's two quarter turns and two flips against explicit index mappings, with
 * the SIMD kernels both on and off and at sizes down to one pixel. Each Mapping gives where source
 * pixel (i, j) of a w x h picture must land and whether width and height swap, and the permutation
 * test compares every pixel through it. Other tests check a known corner of a 400 x 300 picture,
 * that repeated steps give the picture back, that unknown values return the same buffer, and that
 * transparent pixels become white in RGB32 output.
 */
#include "imaging/kernel_runtime.h"
#include "imaging/transform.h"
#include "random_picture.h"

#include <functional>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// Where pixel (i, j) of a W x H picture lands, and the new size, for each type.
struct Mapping {
    PictureTransform type;
    std::function<QPoint(int i, int j, int w, int h)> to;
    // True when the transform swaps width and height.
    bool turns;
};

// Clockwise, source row j becomes destination column h - 1 - j: on 400 x 300, (0, 0) goes to (299,
// 0), which the first test checks directly.
const Mapping kMappings[] = {
    { RotateClockwise, [](int i, int j, int, int h) { return QPoint(h - 1 - j, i); }, true },
    { RotateCounterClockwise, [](int i, int j, int w, int) { return QPoint(j, w - 1 - i); }, true },
    { FlipVertically, [](int i, int j, int, int h) { return QPoint(i, h - 1 - j); }, false },
    { FlipHorizontally, [](int i, int j, int w, int) { return QPoint(w - 1 - i, j); }, false },
};

// Turns the SIMD kernels back on when the scope ends, even when an ASSERT returns early, so later
// tests do not stay on the other path.
struct SimdSwitchGuard {
    ~SimdSwitchGuard() { setSimdKernelsEnabled(true); }
};

TEST(TransformPicture, MovesTheTopLeftPixelOfA400By300Picture)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(0xff000000);
    picture.setPixel(0, 0, 0xffff0000);
    const struct {
        PictureTransform type;
        QSize size;
        QPoint topLeft;
    } cases[] = {
        { RotateClockwise, { 300, 400 }, { 299, 0 } },
        { RotateCounterClockwise, { 300, 400 }, { 0, 399 } },
        { FlipVertically, { 400, 300 }, { 0, 299 } },
        { FlipHorizontally, { 400, 300 }, { 399, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QImage turned = transformPicture(picture, c.type);
        ASSERT_EQ(turned.size(), c.size);
        // Counter-clockwise sends (0, 0) to (0, w - 1), which is (0, 399) here.
        EXPECT_EQ(turned.pixel(c.topLeft), 0xffff0000u);
        EXPECT_EQ(turned.pixel(0, 0), 0xff000000u);
    }
}

TEST(TransformPicture, IsAnExactPermutation)
{
    // Odd sizes and sizes past one and several tile edges catch off-by-one rows and columns;
    // the largest is split between threads.
    const QSize sizes[] = { { 1, 1 }, { 1, 7 }, { 9, 1 }, { 5, 3 }, { 70, 45 }, { 300, 700 } };
    SimdSwitchGuard guard;
    // Both kernel paths must give the same permutation; the trace records kernelPath() so a
    // failure names the path that ran.
    for (bool simd : { true, false }) {
        setSimdKernelsEnabled(simd);
        for (const QSize size : sizes) {
            const QImage picture
                = randomPicture(size.width(), size.height(), unsigned(size.width() * 100 + size.height()));
            for (const Mapping& m : kMappings) {
                SCOPED_TRACE(testing::Message()
                    << size.width() << "x" << size.height() << " type " << m.type << " on " << kernelPath());
                const QImage out = transformPicture(picture, m.type);
                ASSERT_EQ(out.format(), QImage::Format_RGB32);
                ASSERT_EQ(out.size(), m.turns ? size.transposed() : size);
                // Mismatches are counted rather than reported one by one, so a wrong mapping on
                // 300 x 700 gives one failure, not up to 210,000.
                int wrong = 0;
                for (int j = 0; j < size.height(); ++j)
                    for (int i = 0; i < size.width(); ++i)
                        wrong += out.pixel(m.to(i, j, size.width(), size.height())) != picture.pixel(i, j);
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

// Four quarter turns or two flips give the starting picture back, and so does a clockwise turn
// undone by a counter-clockwise one; 13 x 8 is not square, so a swapped size would show.
TEST(TransformPicture, RepeatedTurnsAndFlipsRestoreThePicture)
{
    const QImage picture = randomPicture(13, 8, 7);
    const struct {
        PictureTransform type;
        int times;
    } cases[] = { { RotateClockwise, 4 }, { RotateCounterClockwise, 4 }, { FlipVertically, 2 },
        { FlipHorizontally, 2 } };
    for (const auto& c : cases) {
        QImage out = picture;
        for (int n = 0; n < c.times; ++n)
            out = transformPicture(out, c.type);
        EXPECT_EQ(out, picture) << "type " << c.type;
    }
    EXPECT_EQ(transformPicture(transformPicture(picture, RotateClockwise), RotateCounterClockwise), picture);
}

TEST(TransformPicture, OtherValuesChangeNothing)
{
    const QImage picture = randomPicture(6, 4, 3);
    // Values outside the four transforms, including 0 and negatives, return the input sharing its
    // buffer, not a converted copy.
    for (const int type : { 0, 5, -1, 1179 }) {
        const QImage out = transformPicture(picture, static_cast<PictureTransform>(type));
        EXPECT_EQ(out.constBits(), picture.constBits()) << "type " << type;
    }
}

// Alpha is dropped onto white: the fully transparent red becomes white, the opaque blue keeps its
// colour, and the flip swaps the two.
TEST(TransformPicture, TransparencyTurnsWhite)
{
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(0, 0, 255, 255));
    const QImage out = transformPicture(picture, FlipHorizontally);
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(out.pixel(1, 0), 0xffffffffu);
}

} // namespace
} // namespace hueset
