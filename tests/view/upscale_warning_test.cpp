/*
 * Tests check how a source box, the picture area under the crop frame, and a target size become an
 * enlargement warning, a size tool tip and an optional factor. They also check that the warning is
 * painted right under the crop frame's size label.
 */
#include "view/tracker.h"
#include "view/upscale_warning.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace hueset {
namespace {

TEST(UpscaleWarning, WarnsOnlyWhenTheResultEnlargesInEitherDirection)
{
    struct Case {
        const char* name;
        // Given as position and then size; the tool tip shows the size with any minus sign
        // dropped.
        SourceBox box;
        QSize target;
        QString warning;
        QString toolTip;
    };
    // The factor is the larger of target over source on each axis, shown with one decimal and
    // rounded up: 800 / 213 ≈ 3.76 and 600 / 160 = 3.75 give 3.8, and 600 / 599 ≈ 1.002 gives 1.1,
    // while an exact 2 stays 2.0. A factor of 1 or less gives no warning. An empty box or an
    // unknown target gives neither text.
    const std::vector<Case> cases = {
        { .name = "a 213 x 160 frame at 100 % blown up to 800 x 600",
            .box = { 5, 5, 213, 160 },
            .target = { 800, 600 },
            .warning = "放大 3.8 倍",
            .toolTip = "原图 213 x 160 → 800 x 600" },
        { .name = "exactly the target's size",
            .box = { 0, 0, 800, 600 },
            .target = { 800, 600 },
            .warning = "",
            .toolTip = "原图 800 x 600 → 800 x 600" },
        { .name = "reduced",
            .box = { 0, 0, 1240, 930 },
            .target = { 800, 600 },
            .warning = "",
            .toolTip = "原图 1240 x 930 → 800 x 600" },
        // The width is ample; the height alone is enlarged.
        { .name = "one direction short",
            .box = { 0, 0, 1000, 599 },
            .target = { 800, 600 },
            .warning = "放大 1.1 倍",
            .toolTip = "原图 1000 x 599 → 800 x 600" },
        { .name = "a whole factor is not rounded up",
            .box = { 0, 0, 400, 300 },
            .target = { 800, 600 },
            .warning = "放大 2.0 倍",
            .toolTip = "原图 400 x 300 → 800 x 600" },
        { .name = "the larger factor of the two",
            .box = { 0, 0, 100, 200 },
            .target = { 800, 600 },
            .warning = "放大 8.0 倍",
            .toolTip = "原图 100 x 200 → 800 x 600" },
        { .name = "a frame inside out covers the same pixels",
            .box = { 300, 200, -200, -150 },
            .target = { 800, 600 },
            .warning = "放大 4.0 倍",
            .toolTip = "原图 200 x 150 → 800 x 600" },
        { .name = "beyond the picture the scale still counts",
            .box = { -500, -400, 80, 60 },
            .target = { 800, 600 },
            .warning = "放大 10.0 倍",
            .toolTip = "原图 80 x 60 → 800 x 600" },
        { .name = "no picture pixels under the frame",
            .box = { 0, 0, 0, 0 },
            .target = { 800, 600 },
            .warning = "",
            .toolTip = "" },
        { .name = "target size unknown",
            .box = { 0, 0, 100, 100 },
            .target = { 0, 0 },
            .warning = "",
            .toolTip = "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(upscaleWarningText(c.box, c.target), c.warning) << c.name;
        EXPECT_EQ(cropToolTipText(c.box, c.target), c.toolTip) << c.name;
        // upscaleFactor returns a value exactly when a warning is shown, for every case here.
        EXPECT_EQ(upscaleFactor(c.box, c.target).has_value(), !c.warning.isEmpty()) << c.name;
    }
}

TEST(UpscaleWarning, DrawnInItsColourRightUnderTheSizeLabel)
{
    QImage canvas(300, 200, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    CCropTracker crop;
    // The crop frame's top is at 60, so its label box starts at row 40.
    crop.m_rect = { 50, 60, 250, 160 };
    crop.m_strLabel = CCropTracker::sizeLabel(200, 100);
    {
        QPainter painter(&canvas);
        crop.DrawFrame(painter);
        drawUpscaleWarning(painter, crop, QStringLiteral("放大 3.8 倍"));
    }
    // The label's black box ends where the warning's amber one begins.
    int lastBlack = -1;
    int firstAmber = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        // Column 51 passes through both the label's black box and the warning's box below it.
        const QRgb pixel = canvas.pixel(51, y);
        // Rows stop counting as black once the amber box has been reached.
        if (pixel == qRgb(0, 0, 0) && firstAmber < 0)
            lastBlack = y;
        if (pixel == qRgb(255, 193, 7) && firstAmber < 0)
            firstAmber = y;
    }
    ASSERT_GE(lastBlack, 40);
    // The warning box must start on the row right after the label box, with no gap and no overlap.
    EXPECT_EQ(firstAmber, lastBlack + 1);
    QImage untouched(300, 200, QImage::Format_RGB32);
    untouched.fill(Qt::white);
    {
        QPainter painter(&untouched);
        // Painted on a clean canvas, so any pixel change could only come from the empty warning.
        drawUpscaleWarning(painter, crop, QString());
    }
    EXPECT_EQ(untouched.pixel(51, firstAmber), qRgb(255, 255, 255)) << "an empty warning draws nothing";
}

} // namespace
} // namespace hueset
