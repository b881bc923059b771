#include "view/placement.h"

#include <gtest/gtest.h>

namespace hueset {
namespace {

PicturePlacement placed(int imageWidth, int imageHeight, int clientWidth, int clientHeight, Rect& rect)
{
    PicturePlacement p;
    p.m_nImageWidth = imageWidth;
    p.m_nImageHeight = imageHeight;
    rect = { 0, 0, imageWidth, imageHeight };
    bool firstSize = true;
    p.Resize(clientWidth, clientHeight, firstSize, rect);
    EXPECT_FALSE(firstSize);
    return p;
}

struct CentreCase {
    int imageWidth, imageHeight, clientWidth, clientHeight;
    Rect expected;
};

TEST(PicturePlacement, FirstSizeCentresAtFullScale)
{
    const CentreCase cases[] = {
        { 800, 600, 1000, 700, { 110, 60, 910, 660 } }, { 1600, 1200, 1000, 700, { -290, -240, 1310, 960 } },
        { 800, 600, 1001, 700, { 110, 60, 910, 660 } }, // odd client width halves by truncation
    };
    for (const auto& c : cases) {
        Rect rect;
        const auto p = placed(c.imageWidth, c.imageHeight, c.clientWidth, c.clientHeight, rect);
        EXPECT_EQ(rect, c.expected) << c.imageWidth << "x" << c.imageHeight << " in " << c.clientWidth;
        EXPECT_EQ(p.m_fScale, 1.0f);
    }
}

TEST(PicturePlacement, BestFitThenRecentreLosesAPixelToTheStoredScale)
{
    Rect rect;
    auto p = placed(1600, 1200, 1000, 700, rect);
    p.Zoom(0, rect);
    EXPECT_EQ(rect, (Rect { 47, 10, 953, 690 }));
    EXPECT_EQ(p.m_fScale, static_cast<float>(680.0 / 1200.0));

    p.Layout(true, rect);
    EXPECT_EQ(rect, (Rect { 57, 20, 963, 699 }));

    // A later size notification keeps the fitted scale instead of fitting again.
    bool firstSize = false;
    p.Resize(1400, 900, firstSize, rect);
    EXPECT_EQ(rect.width(), 906);
    EXPECT_EQ(rect.height(), 679);
}

TEST(PicturePlacement, BestFitAlongTheWidthCentresVertically)
{
    Rect rect;
    auto p = placed(400, 100, 1000, 700, rect);
    p.Zoom(0, rect); // small pictures are enlarged too
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.width(), 980);
    EXPECT_EQ(rect.height(), 245);
    EXPECT_EQ(rect.top, (680 - 245) / 2 + 10);
}

TEST(PicturePlacement, ZoomPercentages)
{
    EXPECT_EQ(scaleForPercent(10), 0.099999994f);
    for (int percent = 25; percent <= 200; percent += 25)
        EXPECT_EQ(scaleForPercent(percent), percent / 100.0f) << percent;

    Rect rect;
    auto p = placed(1600, 1200, 1000, 700, rect);
    p.Zoom(50, rect);
    EXPECT_EQ(rect, (Rect { 110, 60, 910, 660 }));

    auto q = placed(1000, 500, 1000, 700, rect);
    q.Zoom(10, rect);
    EXPECT_EQ(rect.width(), 99);
}

TEST(PicturePlacement, IgnoresEmptyClientsAndMissingPictures)
{
    Rect rect;
    auto p = placed(800, 600, 1000, 700, rect);
    const Rect before = rect;
    bool firstSize = false;
    p.Resize(0, 500, firstSize, rect); // minimised
    EXPECT_EQ(rect, before);
    EXPECT_EQ(p.m_nClientWidth, 1000);

    PicturePlacement empty;
    Rect none;
    bool first = true;
    empty.Resize(1000, 700, first, none);
    EXPECT_TRUE(first);
    EXPECT_EQ(empty.m_nClientWidth, 0);
    empty.Zoom(0, none);
    empty.Zoom(50, none);
    EXPECT_EQ(none, Rect {});
}

} // namespace
} // namespace hueset
