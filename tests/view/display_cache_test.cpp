/*
 * Checks DisplayCache, which turns a picture into the screen image for an on-screen rectangle and
 * colour settings. The first test renders several scales on one cache and compares each result
 * with a direct box resample of the visible part, while counting how many half-size levels were
 * built. The second shows that default colour settings skip the colour pass, and that the plain
 * and the coloured results both stay cached. The build counters keep growing over a cache's life,
 * so each expectation depends on the renders before it.
 */
#include "imaging/resample.h"
#include "view/display_cache.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// Smooth light and colour, as photographs mostly are, so levels from different filters compare.
QImage smoothPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // Red follows a sine across x with a period of about 628 pixels, green ramps down the rows and
    // blue is a cosine along diagonals, so neighbouring pixels differ by only a level or two and
    // box filters of different sizes agree closely.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                qRgb(int(127.5 + 127.5 * std::sin(x * 0.01)), int(255.0 * y / height),
                    int(128 + 100 * std::cos((x + y) * 0.007))));
    return picture;
}

int worstDifference(const QImage& a, const QImage& b)
{
    // Largest difference in any one channel, walking a's size, so b must be at least as large as
    // a.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    return worst;
}

TEST(DisplayCache, SmallScalesShrinkFromOneHalfSizeLevelPerPicture)
{
    const QImage picture = smoothPicture(600, 450);
    const QRect client(0, 0, 500, 400);
    // 600 x 450 drawn at 300 x 225 is exactly half, served from the picture; 150 x 112 and 120 x
    // 90 are below half and both come from one half-size level, built on the first of them; the
    // last step is again 150 x 112 but starts off the client.
    const struct {
        const char* name;
        Rect pictureRect;
        int halfSizeBuilds; // after this render
    } steps[] = {
        { .name = "half size: the picture itself", .pictureRect = { 10, 10, 310, 235 }, .halfSizeBuilds = 0 },
        { .name = "a quarter: from the level", .pictureRect = { 20, 20, 170, 132 }, .halfSizeBuilds = 1 },
        { .name = "a fifth: the same level", .pictureRect = { 20, 20, 140, 110 }, .halfSizeBuilds = 1 },
        { .name = "part off screen", .pictureRect = { -60, -30, 90, 82 }, .halfSizeBuilds = 1 },
    };
    DisplayCache cache;
    for (const auto& step : steps) {
        const DisplayCache::Screen screen = cache.render(picture, step.pictureRect, client, ColourParams {});
        ASSERT_NE(screen.image, nullptr) << step.name;
        EXPECT_EQ(cache.halfSizeBuilds(), step.halfSizeBuilds) << step.name;
        const Rect& r = step.pictureRect;
        // Clipping to the client: the last step's (-60, -30, 90, 82) becomes (0, 0, 90, 82), and
        // the screen image must start at that corner.
        const QRect visible = QRect(r.left, r.top, r.width(), r.height()).intersected(client);
        EXPECT_EQ(screen.topLeft, visible.topLeft()) << step.name;
        // The reference is resampled straight from the full picture, so a tolerance of 2 allows
        // for the cache's extra halving step.
        const QImage direct
            = resampleBox(picture, pictureBoxFor(visible, step.pictureRect, picture.size()), visible.size());
        EXPECT_LE(worstDifference(*screen.image, direct), 2) << step.name;
    }
    // Equal pixels in a separate QImage do not let the cache reuse the level, so the count goes
    // from 1 to 2.
    const QImage other = smoothPicture(600, 450); // a new picture (a turn, say) needs its own level
    cache.render(other, { 20, 20, 170, 132 }, client, ColourParams {});
    EXPECT_EQ(cache.halfSizeBuilds(), 2);
}

TEST(DisplayCache, ColourThatChangesNothingShowsTheScaledStageWithoutAColourPass)
{
    const QImage picture = smoothPicture(400, 300);
    const QRect client(0, 0, 300, 200);
    // Exactly half of 400 x 300, the same geometry for every render below.
    const Rect pictureRect { 0, 0, 200, 150 };
    ColourParams warm;
    // One matrix entry moved away from its default is enough to need a colour pass.
    warm.m[4][0] = 0.1f;
    DisplayCache cache;
    // Default parameters give the scaled stage itself, with no colour pass counted.
    const DisplayCache::Screen plain = cache.render(picture, pictureRect, client, ColourParams {});
    EXPECT_EQ(cache.colouredBuilds(), 0);
    const QImage scaled = *plain.image;
    const DisplayCache::Screen coloured = cache.render(picture, pictureRect, client, warm);
    EXPECT_EQ(cache.colouredBuilds(), 1);
    EXPECT_NE(*coloured.image, scaled);
    // Back at the defaults and away again: neither needs a pass, the warm one is still there.
    EXPECT_EQ(*cache.render(picture, pictureRect, client, ColourParams {}).image, scaled);
    EXPECT_EQ(*cache.render(picture, pictureRect, client, warm).image, *coloured.image);
    EXPECT_EQ(cache.colouredBuilds(), 1);
    // All renders share the same geometry, so the scaled stage was built once.
    EXPECT_EQ(cache.scaledBuilds(), 1);
}

} // namespace
} // namespace hueset
