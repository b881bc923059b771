/*
 * Tests the rule-of-thirds guides: thirdsGuides returns two vertical lines then two horizontal
 * lines at the truncated thirds of a frame, running to its last pixel, with an inside-out frame
 * normalised first. drawThirdsGuides paints them so that they show on both white and black and
 * never touch pixels outside the frame.
 */
#include "view/thirds_guides.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace hueset {
namespace {

TEST(ThirdsGuides, CutTheFrameIntoThirds)
{
    struct Case {
        const char* name;
        Rect frame;
        std::array<QLine, 4> guides;
    };
    // Right and bottom are exclusive, so lines end at 149 and 299; width 80 gives offsets 80 / 3 =
    // 26 and 160 / 3 = 53, hence 36 and 63; from −60, width 60 gives −40 and −20, ending at −1.
    const std::vector<Case> cases = {
        { .name = "divisible by three",
            .frame = { 0, 0, 300, 150 },
            .guides = { QLine(100, 0, 100, 149), QLine(200, 0, 200, 149), QLine(0, 50, 299, 50),
                QLine(0, 100, 299, 100) } },
        { .name = "not divisible: the thirds round down",
            .frame = { 10, 20, 90, 80 },
            .guides = { QLine(36, 20, 36, 79), QLine(63, 20, 63, 79), QLine(10, 40, 89, 40),
                QLine(10, 60, 89, 60) } },
        { .name = "inside out is drawn as its upright frame",
            .frame = { 90, 80, 10, 20 },
            .guides = { QLine(36, 20, 36, 79), QLine(63, 20, 63, 79), QLine(10, 40, 89, 40),
                QLine(10, 60, 89, 60) } },
        { .name = "off the view's top-left",
            .frame = { -60, -30, 0, 0 },
            .guides = { QLine(-40, -30, -40, -1), QLine(-20, -30, -20, -1), QLine(-60, -20, -1, -20),
                QLine(-60, -10, -1, -10) } },
    };
    for (const Case& c : cases) {
        const std::array<QLine, 4> got = thirdsGuides(c.frame);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], c.guides[i]) << c.name << ", guide " << i;
    }
}

TEST(ThirdsGuides, ShowOnWhiteAndOnBlackAndStayInsideTheFrame)
{
    // Both extremes are tried because a single colour would vanish on one of them; each guide must
    // show as a line or its shadow.
    for (const QColor background : { QColor(Qt::white), QColor(Qt::black) }) {
        QImage canvas(100, 100, QImage::Format_RGB32);
        canvas.fill(background);
        const Rect frame { 10, 10, 70, 70 };
        {
            QPainter painter(&canvas);
            drawThirdsGuides(painter, frame);
        }
        // Columns 30 and 50, rows 30 and 50, each with a shadow beside it.
        const QRgb plain = background.rgb();
        // The frame spans 10 to 69, so the guides fall at 10 + 20 = 30 and 10 + 40 = 50; either
        // the line pixel or the shadow beside it must differ.
        EXPECT_TRUE(canvas.pixel(30, 20) != plain || canvas.pixel(31, 20) != plain) << "column 30";
        EXPECT_TRUE(canvas.pixel(20, 50) != plain || canvas.pixel(20, 51) != plain) << "row 50";
        EXPECT_EQ(canvas.pixel(40, 20), plain) << "between the guides";
        // Row and column 70 lie just past the exclusive right and bottom edges, and 9 just before
        // the top and left, so these four checks fence the painting inside the frame.
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(canvas.pixel(i, 9), plain) << "above the frame at " << i;
            EXPECT_EQ(canvas.pixel(i, 70), plain) << "below the frame at " << i;
            EXPECT_EQ(canvas.pixel(9, i), plain) << "left of the frame at " << i;
            EXPECT_EQ(canvas.pixel(70, i), plain) << "right of the frame at " << i;
        }
    }
}

} // namespace
} // namespace hueset
