/*
 * Tests CPictureTracker's placement rules. The first size notification centres the picture at full
 * scale, 10 pixels down and right of centre. Zoom(0) fits it inside a 10-pixel margin, and other
 * percentages scale it about the same centre. A later notification keeps the current scale. A
 * zero-width client or an unloaded picture changes nothing.
 */
#include "view/placement.h"

#include <QSize>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// A picture as loaded, at (0, 0) in its own size, after the first size notification.
CPictureTracker placed(int imageWidth, int imageHeight, int clientWidth, int clientHeight)
{
    // Fields are set directly to a freshly loaded state, and the first Resize both places the
    // picture and clears firstSize.
    CPictureTracker p;
    p.m_nImageWidth = imageWidth;
    p.m_nImageHeight = imageHeight;
    p.m_rect = { 0, 0, imageWidth, imageHeight };
    bool firstSize = true;
    p.Resize(clientWidth, clientHeight, firstSize);
    EXPECT_FALSE(firstSize);
    return p;
}

struct CentreCase {
    QSize image;
    QSize client;
    Rect expected;
};

TEST(PictureFramePlacement, FirstSizeCentresAtFullScale)
{
    // 800 × 600 in 1000 × 700: left (1000 − 800) / 2 + 10 = 110, top (700 − 600) / 2 + 10 = 60;
    // 1600 × 1200 gives −290 and −240; width 1001 gives 201 / 2 = 100, so still 110.
    const CentreCase cases[] = {
        { .image = { 800, 600 }, .client = { 1000, 700 }, .expected = { 110, 60, 910, 660 } },
        { .image = { 1600, 1200 }, .client = { 1000, 700 }, .expected = { -290, -240, 1310, 960 } },
        // An odd client width halves by truncation.
        { .image = { 800, 600 }, .client = { 1001, 700 }, .expected = { 110, 60, 910, 660 } },
    };
    for (const auto& c : cases) {
        const auto p = placed(c.image.width(), c.image.height(), c.client.width(), c.client.height());
        EXPECT_EQ(p.m_rect, c.expected)
            << c.image.width() << "x" << c.image.height() << " in " << c.client.width();
        EXPECT_EQ(p.m_fScale, 1.0f);
    }
}

TEST(PictureFramePlacement, BestFitThenRecentreLosesAPixelToTheStoredScale)
{
    auto p = placed(1600, 1200, 1000, 700);
    // 980 / 1600 = 0.6125 would make the picture 735 high, more than 680, so the scale is 680 /
    // 1200 and the width trunc(1600 × 0.5667) = 906, centred to (47, 10, 953, 690).
    p.Zoom(0);
    EXPECT_EQ(p.m_rect, (Rect { 47, 10, 953, 690 }));
    EXPECT_EQ(p.m_fScale, static_cast<float>(680.0 / 1200.0));

    p.LayoutAtCurrentScale();
    // Relaid out from the stored float scale, the height truncates to 679; with the 10-pixel
    // offset, left is 94 / 2 + 10 = 57 and top is 21 / 2 + 10 = 20.
    EXPECT_EQ(p.m_rect, (Rect { 57, 20, 963, 699 }));

    // A later size notification keeps the fitted scale instead of fitting again.
    bool firstSize = false;
    p.Resize(1400, 900, firstSize);
    EXPECT_EQ(p.m_rect.width(), 906);
    EXPECT_EQ(p.m_rect.height(), 679);
}

TEST(PictureFramePlacement, BestFitAlongTheWidthCentresVertically)
{
    // 980 / 400 = 2.45 gives height 245, which fits in 680, so the width decides and the picture
    // is centred vertically: top 217 + 10 = 227.
    auto p = placed(400, 100, 1000, 700);
    p.Zoom(0); // small pictures are enlarged too
    EXPECT_EQ(p.m_rect.left, 10);
    EXPECT_EQ(p.m_rect.width(), 980);
    EXPECT_EQ(p.m_rect.height(), 245);
    EXPECT_EQ(p.m_rect.top, (680 - 245) / 2 + 10);
}

TEST(PictureFramePlacement, ZoomPercentages)
{
    // 10 percent maps to 0.099999994f, not 0.1f, while multiples of 25 are exact.
    EXPECT_EQ(scaleForPercent(10), 0.099999994f);
    for (int percent = 25; percent <= 200; percent += 25)
        EXPECT_EQ(scaleForPercent(percent), percent / 100.0f) << percent;

    auto p = placed(1600, 1200, 1000, 700);
    // Half of 1600 × 1200 is 800 × 600, placed exactly like the full-scale 800 × 600 case.
    p.Zoom(50);
    EXPECT_EQ(p.m_rect, (Rect { 110, 60, 910, 660 }));

    auto q = placed(1000, 500, 1000, 700);
    q.Zoom(10);
    // 1000 × 0.099999994 is just under 100 and truncates to 99.
    EXPECT_EQ(q.m_rect.width(), 99);
}

TEST(PictureFramePlacement, IgnoresEmptyClientsAndMissingPictures)
{
    auto p = placed(800, 600, 1000, 700);
    const Rect before = p.m_rect;
    bool firstSize = false;
    // A zero dimension leaves both the rect and the stored client width unchanged.
    p.Resize(0, 500, firstSize); // minimised
    EXPECT_EQ(p.m_rect, before);
    EXPECT_EQ(p.m_nClientWidth, 1000);

    // With no picture size, Resize leaves firstSize true and stores no client width, and zooming
    // or fitting leaves the rect empty.
    CPictureTracker empty;
    bool first = true;
    empty.Resize(1000, 700, first);
    EXPECT_TRUE(first);
    EXPECT_EQ(empty.m_nClientWidth, 0);
    empty.Zoom(0);
    empty.Zoom(50);
    empty.LayoutBestFit();
    EXPECT_EQ(empty.m_rect, Rect {});
}

} // namespace
} // namespace hueset
