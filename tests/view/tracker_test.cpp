#include "view/tracker.h"

#include <QImage>
#include <QPainter>
#include <climits>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace hueset {

static void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

CCropTracker cropFrame(Rect rect)
{
    CCropTracker crop;
    crop.m_nStyle = CRectTracker::dottedLine | CRectTracker::resizeOutside;
    crop.m_rect = rect;
    crop.m_strLabel = CCropTracker::sizeLabel(rect.width(), rect.height());
    return crop;
}

CPictureTracker pictureFrame(Rect rect)
{
    CPictureTracker picture;
    picture.m_rect = rect;
    return picture;
}

struct HitCase {
    const char* name;
    Rect rect;
    QPoint point;
    int code;
};

// Crop frame (10, 10, 110, 60): border one pixel outside, 4 x 4 handles in the band
// x 6..9 / 110..113 and y 6..9 / 60..63; edge midpoints at x 58, y 33.
const std::vector<HitCase> kCropHits = {
    { "top-left handle, outer corner", { 10, 10, 110, 60 }, { 6, 6 }, 0 },
    { "top-left handle, on the border", { 10, 10, 110, 60 }, { 9, 9 }, 0 },
    { "top-right handle", { 10, 10, 110, 60 }, { 113, 6 }, 1 },
    { "bottom-right handle", { 10, 10, 110, 60 }, { 110, 60 }, 2 },
    { "bottom-left handle", { 10, 10, 110, 60 }, { 6, 63 }, 3 },
    { "top handle", { 10, 10, 110, 60 }, { 61, 7 }, 4 },
    { "right handle", { 10, 10, 110, 60 }, { 111, 34 }, 5 },
    { "bottom handle", { 10, 10, 110, 60 }, { 58, 62 }, 6 },
    { "left handle", { 10, 10, 110, 60 }, { 7, 36 }, 7 },
    { "left border line", { 10, 10, 110, 60 }, { 9, 20 }, 8 },
    { "right border line", { 10, 10, 110, 60 }, { 110, 20 }, 8 },
    { "inside", { 10, 10, 110, 60 }, { 50, 30 }, 8 },
    { "handle band between handles", { 10, 10, 110, 60 }, { 7, 20 }, -1 },
    { "just beyond the right handles", { 10, 10, 110, 60 }, { 114, 34 }, -1 },
    { "just below the bottom-right handle", { 10, 10, 110, 60 }, { 113, 64 }, -1 },
    { "far outside", { 10, 10, 110, 60 }, { 300, 300 }, -1 },
    // Inverted frames answer with the code that moves the edges under the point.
    { "inverted both ways, visual top-left", { 110, 60, 10, 10 }, { 6, 6 }, 2 },
    { "inverted both ways, visual bottom-right", { 110, 60, 10, 10 }, { 112, 62 }, 0 },
    { "inverted both ways, visual top edge", { 110, 60, 10, 10 }, { 61, 7 }, 6 },
    { "inverted left-right, visual top-left", { 110, 10, 10, 60 }, { 6, 6 }, 1 },
    { "inverted left-right, visual right edge", { 110, 10, 10, 60 }, { 111, 34 }, 7 },
    { "inverted top-bottom, visual bottom-left", { 10, 60, 110, 10 }, { 6, 63 }, 0 },
    { "off the view", { -200, -100, -100, -50 }, { -204, -104 }, 0 },
};

TEST(CropTrackerHitTest, CodesAroundTheFrame)
{
    for (const HitCase& c : kCropHits) {
        const CCropTracker crop = cropFrame(c.rect);
        EXPECT_EQ(crop.HitTest(c.point), c.code) << c.name;
    }
}

TEST(PictureTrackerHitTest, HandlesLieInsideTheUndrawnFrame)
{
    const std::vector<HitCase> cases = {
        { "top-left corner pixel", { 0, 0, 100, 50 }, { 0, 0 }, 0 },
        { "bottom-right handle", { 0, 0, 100, 50 }, { 97, 47 }, 2 },
        { "top handle", { 0, 0, 100, 50 }, { 49, 1 }, 4 },
        { "middle", { 0, 0, 100, 50 }, { 50, 25 }, 8 },
        { "right edge is outside", { 0, 0, 100, 50 }, { 100, 25 }, -1 },
        { "small picture: 2 x 2 handles", { 0, 0, 5, 5 }, { 3, 3 }, 2 },
        { "small picture: beside the handle", { 0, 0, 5, 5 }, { 2, 2 }, 8 },
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(pictureFrame(c.rect).HitTest(c.point), c.code) << c.name;
}

TEST(TrackerHandles, SizeAndMaskFollowTheFrameSize)
{
    struct Case {
        Rect rect;
        int style;
        int size;
        int mask;
    };
    const int outside = CRectTracker::dottedLine | CRectTracker::resizeOutside;
    const std::vector<Case> cases = {
        { { 0, 0, 100, 50 }, 0, 4, 0xFF },
        { { 100, 50, 0, 0 }, 0, 4, 0xFF },
        { { 0, 0, 6, 100 }, 0, 3, 0xAF },
        { { 0, 0, 100, 6 }, 0, 3, 0x5F },
        { { 0, 0, 16, 16 }, 0, 4, 0x0F },
        { { 0, 0, 17, 17 }, 0, 4, 0xFF },
        { { 0, 0, 7, 3 }, 0, 1, 0x0F },
        { { 0, 0, 0, 0 }, 0, 0, 0x0F },
        { { 0, 0, 2, 2 }, outside, 4, 0x0F },
        { { 0, 0, 100, 2 }, outside, 4, 0x5F },
    };
    for (const Case& c : cases) {
        CRectTracker tracker;
        tracker.m_rect = c.rect;
        tracker.m_nStyle = c.style;
        SCOPED_TRACE(testing::PrintToString(c.rect));
        EXPECT_EQ(tracker.GetHandleSize(), c.size);
        EXPECT_EQ(tracker.GetHandleMask(), c.mask);
    }
}

// One drag: the frame, the handle, the press, the moves and the release.
struct DragCase {
    const char* name;
    Rect start;
    int code;
    float aspect;
    QPoint press;
    std::vector<QPoint> moves;
    QPoint release;
    Rect expected;
};

const std::vector<DragCase> kDrags = {
    { "press and release elsewhere without a move", { 10, 10, 110, 110 }, 2, 1.0f, { 111, 111 }, {},
        { 150, 170 }, { 10, 10, 110, 110 } },
    { "middle moves, size kept", { 10, 10, 110, 110 }, 8, 1.0f, { 50, 50 }, { { 60, 45 } }, { 70, 40 },
        { 30, 0, 130, 100 } },
    { "middle moves off the view", { 5, 5, 105, 105 }, 8, 1.3f, { 50, 50 }, { { -100, -200 } },
        { -100, -200 }, { -145, -245, -45, -145 } },
    { "right handle: height from width", { 10, 10, 110, 60 }, 5, 2.0f, { 111, 35 }, { { 151, 35 } },
        { 151, 99 }, { 10, 10, 150, 80 } },
    { "left handle: height from width, top stays", { 10, 10, 110, 60 }, 7, 2.0f, { 8, 35 }, { { 28, 99 } },
        { 28, 99 }, { 30, 10, 110, 50 } },
    { "top handle: width from height, left stays", { 10, 10, 110, 60 }, 4, 2.0f, { 60, 8 }, { { 999, 18 } },
        { 999, 18 }, { 10, 20, 90, 60 } },
    { "bottom handle, aspect 1.5, height 101", { 10, 10, 110, 110 }, 6, 1.5f, { 60, 112 }, { { 0, 113 } },
        { 0, 113 }, { 10, 10, 161, 111 } },
    { "negative sum rounds the width up", { -300, 10, -200, 110 }, 6, 1.5f, { -250, 110 }, { { -250, 111 } },
        { -250, 111 }, { -300, 10, -148, 111 } },
    { "left corner follows the pointer sideways", { 10, 10, 110, 110 }, 0, 1.0f, { 8, 8 }, { { 30, 50 } },
        { 30, 50 }, { 32, 52, 90, 110 } },
    { "right corner dragged sideways changes nothing", { 10, 10, 110, 110 }, 2, 1.0f, { 112, 112 },
        { { 200, 112 } }, { 200, 112 }, { 10, 10, 110, 110 } },
    { "right handle at the minimum width", { 10, 10, 110, 110 }, 5, 1.0f, { 110, 50 }, { { 14, 50 } },
        { 14, 50 }, { 10, 10, 18, 14 } },
    { "bottom handle at the minimum height", { 10, 10, 110, 110 }, 6, 1.0f, { 60, 110 }, { { 60, 13 } },
        { 60, 13 }, { 10, 10, 13, 18 } },
    { "aspect 0: top handle resizes freely", { 10, 10, 110, 110 }, 4, 0.0f, { 60, 10 }, { { 60, 40 } },
        { 60, 40 }, { 10, 40, 110, 110 } },
    { "aspect 0: right handle resizes freely", { 10, 10, 110, 110 }, 5, 0.0f, { 110, 60 }, { { 60, 90 } },
        { 60, 90 }, { 10, 10, 60, 110 } },
    { "aspect 0: corner follows both ways", { 10, 10, 110, 110 }, 2, 0.0f, { 110, 110 }, { { 150, 130 } },
        { 150, 130 }, { 10, 10, 150, 130 } },
    { "aspect 0: a move keeps the size", { 10, 10, 110, 60 }, 8, 0.0f, { 50, 50 }, { { 60, 70 } }, { 60, 70 },
        { 20, 30, 120, 80 } },
};

// Dragged past the opposite edge: the frame stops at the minimum and stays upright.
const std::vector<DragCase> kPastTheEdge = {
    { "right handle past the left edge", { 10, 10, 110, 110 }, 5, 1.0f, { 110, 50 }, { { -50, 50 } },
        { -50, 50 }, { 10, 10, 18, 18 } },
    { "left handle past the right edge", { 10, 10, 110, 110 }, 7, 2.0f, { 10, 50 }, { { 300, 50 } },
        { 300, 50 }, { 102, 10, 110, 14 } },
    { "bottom handle past the top edge", { 10, 10, 110, 110 }, 6, 1.5f, { 60, 110 }, { { 60, -100 } },
        { 60, -100 }, { 10, 10, 22, 18 } },
    { "top handle past the bottom edge", { 10, 10, 110, 110 }, 4, 1.0f, { 60, 10 }, { { 60, 300 } },
        { 60, 300 }, { 10, 102, 18, 110 } },
    { "top-left corner past the bottom-right", { 10, 10, 110, 110 }, 0, 1.0f, { 10, 10 }, { { 200, 200 } },
        { 200, 200 }, { 102, 102, 110, 110 } },
    { "top-right corner past the bottom-left", { 10, 10, 110, 110 }, 1, 1.0f, { 110, 10 }, { { 0, 200 } },
        { 0, 200 }, { 10, 102, 18, 110 } },
    { "bottom-left corner past the top-right", { 10, 10, 110, 110 }, 3, 1.0f, { 10, 110 }, { { 200, 0 } },
        { 200, 0 }, { 182, 10, 190, 18 } },
    { "bottom-right corner past the top-left", { 10, 10, 110, 110 }, 2, 1.0f, { 110, 110 },
        { { -100, -100 } }, { -100, -100 }, { 10, 10, 18, 18 } },
};

void runDrag(const DragCase& c)
{
    SCOPED_TRACE(c.name);
    CCropTracker crop = cropFrame(c.start);
    TrackDrag drag;
    ASSERT_TRUE(drag.press(crop, c.code, c.press, c.aspect));
    for (const QPoint& p : c.moves) {
        const DragUpdate update = drag.move(p);
        EXPECT_FALSE(update.finished);
        EXPECT_EQ(crop.m_strLabel, CCropTracker::sizeLabel(crop.m_rect.width(), crop.m_rect.height()));
    }
    const DragUpdate last = drag.release(c.release);
    EXPECT_TRUE(last.finished);
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(crop.m_rect, c.expected);
    EXPECT_EQ(drag.result(), c.expected != c.start);
    EXPECT_EQ(crop.m_strLabel, CCropTracker::sizeLabel(c.expected.width(), c.expected.height()));
}

TEST(TrackDrag, MovesAndResizesWithTheAspect)
{
    for (const DragCase& c : kDrags)
        runDrag(c);
}

TEST(TrackDrag, PastTheOppositeEdgeStaysUprightAtTheMinimum)
{
    for (const DragCase& c : kPastTheEdge) {
        runDrag(c);
        // Every point on the way stays upright too.
        CCropTracker crop = cropFrame(c.start);
        TrackDrag drag;
        drag.press(crop, c.code, c.press, c.aspect);
        for (int step = 0; step <= 20; ++step) {
            const QPoint p = c.press + (c.moves.front() - c.press) * step / 20;
            drag.move(p);
            EXPECT_GE(crop.m_rect.width(), 0) << c.name << " step " << step;
            EXPECT_GE(crop.m_rect.height(), 0) << c.name << " step " << step;
            EXPECT_FALSE(crop.m_strLabel.contains(u'-')) << c.name << " step " << step;
        }
    }
}

TEST(TrackDrag, BottomHandleExampleGivesTheLabel151X101)
{
    CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
    TrackDrag drag;
    drag.press(crop, CRectTracker::hitBottom, { 60, 110 }, 1.5f);
    EXPECT_TRUE(drag.move({ 60, 111 }).changed);
    drag.release({ 60, 111 });
    EXPECT_EQ(crop.m_rect, (Rect { 10, 10, 161, 111 }));
    EXPECT_EQ(crop.m_strLabel, QStringLiteral("151X101"));
}

TEST(TrackDrag, CancelRestoresFrameAndLabel)
{
    struct Case {
        const char* name;
        DragUpdate (*cancel)(TrackDrag&);
    };
    const std::vector<Case> cases = {
        { "Escape", [](TrackDrag& d) { return d.keyPress(Qt::Key_Escape); } },
        { "escape()", [](TrackDrag& d) { return d.escape(); } },
        { "right button", [](TrackDrag& d) { return d.rightButton(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
        TrackDrag drag;
        drag.press(crop, CRectTracker::hitBottomRight, { 110, 110 }, 1.0f);
        drag.move({ 150, 200 });
        ASSERT_EQ(crop.m_strLabel, QStringLiteral("190X190"));
        const DragUpdate update = c.cancel(drag);
        EXPECT_TRUE(update.finished);
        EXPECT_TRUE(update.changed);
        EXPECT_FALSE(drag.result());
        EXPECT_EQ(crop.m_rect, (Rect { 10, 10, 110, 110 }));
        EXPECT_EQ(crop.m_strLabel, QStringLiteral("100X100"));
    }
}

TEST(TrackDrag, OtherKeysAreSwallowedAndTheDragGoesOn)
{
    CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
    TrackDrag drag;
    drag.press(crop, CRectTracker::hitMiddle, { 50, 50 }, 1.0f);
    drag.move({ 60, 60 });
    for (int key : { int(Qt::Key_A), int(Qt::Key_Left), int(Qt::Key_Return), int(Qt::Key_Space) }) {
        const DragUpdate update = drag.keyPress(key);
        EXPECT_FALSE(update.changed);
        EXPECT_FALSE(update.finished);
    }
    EXPECT_TRUE(drag.active());
    EXPECT_EQ(crop.m_rect, (Rect { 20, 20, 120, 120 }));
    drag.release({ 70, 70 });
    EXPECT_EQ(crop.m_rect, (Rect { 30, 30, 130, 130 }));
}

TEST(TrackDrag, CaptureLostKeepsATrackedFrameOnly)
{
    CCropTracker moved = cropFrame({ 10, 10, 110, 110 });
    TrackDrag drag;
    drag.press(moved, CRectTracker::hitMiddle, { 50, 50 }, 1.0f);
    drag.move({ 55, 50 });
    EXPECT_TRUE(drag.captureLost().finished);
    EXPECT_TRUE(drag.result());
    EXPECT_EQ(moved.m_rect, (Rect { 15, 10, 115, 110 }));

    // A move that left the frame where it was does not count as moved.
    CCropTracker still = cropFrame({ 10, 10, 110, 110 });
    drag.press(still, CRectTracker::hitBottomRight, { 110, 110 }, 1.0f);
    drag.move({ 300, 110 });
    drag.captureLost();
    EXPECT_FALSE(drag.result());
    EXPECT_EQ(still.m_rect, (Rect { 10, 10, 110, 110 }));
}

TEST(TrackDrag, OneDragAtATime)
{
    CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
    CPictureTracker picture = pictureFrame({ 0, 0, 400, 300 });
    TrackDrag drag;
    EXPECT_FALSE(drag.press(crop, CRectTracker::hitNothing, { 0, 0 }, 1.0f));
    EXPECT_FALSE(drag.move({ 5, 5 }).changed);
    ASSERT_TRUE(drag.press(crop, CRectTracker::hitMiddle, { 50, 50 }, 1.0f));
    EXPECT_FALSE(drag.press(picture, CRectTracker::hitMiddle, { 50, 50 }, 1.0f));
    EXPECT_EQ(drag.tracker(), &crop);
    drag.release({ 50, 50 });
    EXPECT_EQ(picture.m_rect, (Rect { 0, 0, 400, 300 }));
}

TEST(TrackDrag, PictureFrameKeepsNoLabel)
{
    CPictureTracker picture = pictureFrame({ 0, 0, 400, 300 });
    TrackDrag drag;
    drag.press(picture, CRectTracker::hitBottomRight, { 399, 299 }, 4.0f / 3.0f);
    drag.move({ 399, 149 });
    drag.release({ 399, 149 });
    EXPECT_EQ(picture.m_rect, (Rect { 0, 0, 200, 150 }));
    EXPECT_TRUE(picture.m_strLabel.isEmpty());
}

TEST(FramePress, CropFrameFirstAndOnlyTheCropFrame)
{
    CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
    CPictureTracker picture = pictureFrame({ 0, 0, 400, 300 });
    struct Case {
        QPoint point;
        CRectTracker* tracker;
        int code;
    };
    const std::vector<Case> cases = {
        { { 50, 50 }, &crop, 8 },
        { { 7, 7 }, &crop, 0 },
        { { 1, 1 }, &picture, 0 },
        { { 200, 200 }, &picture, 8 },
        { { 398, 298 }, &picture, 2 },
        { { 500, 500 }, nullptr, -1 },
    };
    for (const Case& c : cases) {
        const PressTarget target = pressTarget(crop, picture, c.point);
        EXPECT_EQ(target.tracker, c.tracker) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(target.hitCode, c.code) << c.point.x() << "," << c.point.y();
    }
}

TEST(FrameCursor, ShapesByHitCode)
{
    const std::vector<std::pair<int, std::optional<Qt::CursorShape>>> table = {
        { -1, std::nullopt },
        { 0, Qt::SizeFDiagCursor },
        { 1, Qt::SizeBDiagCursor },
        { 2, Qt::SizeFDiagCursor },
        { 3, Qt::SizeBDiagCursor },
        { 4, Qt::SizeVerCursor },
        { 5, Qt::SizeHorCursor },
        { 6, Qt::SizeVerCursor },
        { 7, Qt::SizeHorCursor },
        { 8, Qt::SizeAllCursor },
    };
    for (const auto& [code, shape] : table)
        EXPECT_EQ(cursorForHit(code), shape) << code;
}

TEST(FrameCursor, CropFrameThenPicture)
{
    const CPictureTracker picture = pictureFrame({ 0, 0, 400, 300 });
    struct Case {
        const char* name;
        Rect crop;
        QPoint point;
        bool handled;
        std::optional<Qt::CursorShape> shape;
    };
    const std::vector<Case> cases = {
        { "crop middle over the picture", { 10, 10, 110, 110 }, { 50, 50 }, true, Qt::SizeAllCursor },
        { "crop bottom-right handle", { 10, 10, 110, 110 }, { 112, 112 }, true, Qt::SizeFDiagCursor },
        { "crop right handle", { 10, 10, 110, 110 }, { 111, 60 }, true, Qt::SizeHorCursor },
        { "inverted crop, visual top-left handle", { 110, 10, 10, 110 }, { 7, 7 }, true,
            Qt::SizeFDiagCursor },
        { "picture middle", { 10, 10, 110, 110 }, { 200, 200 }, true, Qt::PointingHandCursor },
        { "picture handle keeps the cursor", { 10, 10, 110, 110 }, { 398, 298 }, true, std::nullopt },
        { "nothing", { 10, 10, 110, 110 }, { 500, 500 }, false, std::nullopt },
    };
    for (const Case& c : cases) {
        const CursorChoice choice = viewCursor(cropFrame(c.crop), picture, c.point);
        EXPECT_EQ(choice.handled, c.handled) << c.name;
        EXPECT_EQ(choice.shape, c.shape) << c.name;
    }
}

// Painting the crop frame (40, 60, 140, 120) into a picture of a colour the frame never uses.
class CropFrameDrawing : public testing::Test {
protected:
    static constexpr QRgb kUntouched = 0xFFFF00FF;
    static constexpr QRgb kFramePen = 0xFF2898AE;

    void SetUp() override
    {
        image = QImage(200, 200, QImage::Format_RGB32);
        image.fill(kUntouched);
        QPainter painter(&image);
        crop.DrawFrame(painter);
    }

    bool inRect(int x, int y, const Rect& r) const
    {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }

    CCropTracker crop = cropFrame({ 40, 60, 140, 120 });
    QImage image;
    // Handle squares: the band 36..39 / 140..143 across, 56..59 / 120..123 down, and
    // the edge midpoints at x 88 and y 88.
    const std::vector<Rect> handles = {
        { 36, 56, 40, 60 },
        { 140, 56, 144, 60 },
        { 140, 120, 144, 124 },
        { 36, 120, 40, 124 },
        { 88, 56, 92, 60 },
        { 140, 88, 144, 92 },
        { 88, 120, 92, 124 },
        { 36, 88, 40, 92 },
    };
};

TEST_F(CropFrameDrawing, InsideIsUntouched)
{
    for (int y = 60; y < 120; ++y) {
        for (int x = 40; x < 140; ++x)
            ASSERT_EQ(image.pixel(x, y), kUntouched) << x << "," << y;
    }
}

TEST_F(CropFrameDrawing, HandlesAreBlackSquaresOutside)
{
    for (const Rect& h : handles) {
        for (int y = h.top; y < h.bottom; ++y) {
            for (int x = h.left; x < h.right; ++x)
                ASSERT_EQ(image.pixel(x, y), 0xFF000000u) << x << "," << y;
        }
    }
}

TEST_F(CropFrameDrawing, DottedBorderOnePixelOutside)
{
    int framePixels = 0;
    for (int y = 59; y <= 120; ++y) {
        for (int x = 39; x <= 140; ++x) {
            const bool onBorder = x == 39 || x == 140 || y == 59 || y == 120;
            if (!onBorder)
                continue;
            bool onHandle = false;
            for (const Rect& h : handles)
                onHandle = onHandle || inRect(x, y, h);
            if (onHandle)
                continue;
            const QRgb pixel = image.pixel(x, y);
            ASSERT_TRUE(pixel == kFramePen || pixel == 0xFFFFFFFFu) << x << "," << y;
            framePixels += pixel == kFramePen;
        }
    }
    EXPECT_GT(framePixels, 60);
    // Nothing between the border and the handle band's outer edge but handles.
    for (int y = 40; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool nearFrame = inRect(x, y, { 39, 59, 141, 121 });
            bool onHandle = false;
            for (const Rect& h : handles)
                onHandle = onHandle || inRect(x, y, h);
            const bool inLabelRows = y < 60;
            if (!nearFrame && !onHandle && !inLabelRows) {
                ASSERT_EQ(image.pixel(x, y), kUntouched) << x << "," << y;
            }
        }
    }
}

TEST_F(CropFrameDrawing, LabelBoxStartsTwentyPixelsAboveTheCorner)
{
    EXPECT_EQ(image.pixel(40, 40), 0xFF000000u);
    EXPECT_EQ(image.pixel(39, 40), kUntouched);
    EXPECT_EQ(image.pixel(40, 39), kUntouched);
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(image.pixel(x, y), kUntouched) << x << "," << y;
    }
    int light = 0;
    for (int y = 40; y < 56; ++y) {
        for (int x = 40; x < 100; ++x)
            light += qGray(image.pixel(x, y)) > 160;
    }
    EXPECT_GT(light, 20) << "the label text is white";
}

} // namespace
} // namespace hueset

namespace hueset {
namespace {

TEST(CropFrameTarget, FitsTheTargetOrKeepsItsPlace)
{
    const struct {
        int width, height;
        Rect rect;
        const char* label;
    } cases[] = {
        { 800, 600, { 5, 5, 805, 605 }, "800X600" },
        { 0, 0, { 5, 5, 105, 105 }, "0X0" }, // unknown target: the frame stays
        { 0, 600, { 5, 5, 105, 105 }, "0X600" },
    };
    for (const auto& c : cases) {
        CCropTracker crop;
        crop.m_rect = { 5, 5, 105, 105 };
        crop.FitToTarget(c.width, c.height);
        EXPECT_EQ(crop.m_rect, c.rect) << c.label;
        EXPECT_EQ(crop.m_strLabel, QString::fromLatin1(c.label));
    }
}

TEST(CropFrameTarget, NudgeMovesWithoutResizing)
{
    CCropTracker crop;
    crop.FitToTarget(80, 60);
    for (int i = 0; i < 5; ++i)
        crop.Nudge(-1, 0);
    crop.Nudge(0, -10); // off the view: nothing clamps it
    EXPECT_EQ(crop.m_rect, (Rect { 0, -5, 80, 55 }));
    EXPECT_EQ(crop.m_strLabel, QStringLiteral("80X60"));
}

} // namespace
} // namespace hueset

namespace hueset {
namespace {

// A target header may claim any size up to the int range; the frame placed for it must stay
// upright, and everything done with it afterwards must neither wrap nor turn it inside out.
TEST(CropFrameTarget, ExtremeSizesSaturateAndStayUpright)
{
    const struct {
        int width, height;
        Rect rect;
    } cases[] = {
        { .width = INT_MAX, .height = INT_MAX, .rect = { 5, 5, INT_MAX, INT_MAX } },
        { .width = INT_MAX, .height = 1, .rect = { 5, 5, INT_MAX, 6 } },
        { .width = 1, .height = INT_MAX, .rect = { 5, 5, 6, INT_MAX } },
        { .width = INT_MAX - 5, .height = 600, .rect = { 5, 5, INT_MAX, 605 } },
        { .width = INT_MAX - 6, .height = 600, .rect = { 5, 5, INT_MAX - 1, 605 } },
    };
    for (const auto& c : cases) {
        const QString label = QString::asprintf("%dX%d", c.width, c.height);
        SCOPED_TRACE(label.toStdString());
        CCropTracker crop = cropFrame({ 5, 5, 105, 105 });
        crop.FitToTarget(c.width, c.height);
        EXPECT_EQ(crop.m_rect, c.rect);
        EXPECT_EQ(crop.m_strLabel, label);

        EXPECT_EQ(crop.HitTest({ 5, 5 }), CRectTracker::hitMiddle);
        EXPECT_EQ(crop.HitTest({ 1, 1 }), CRectTracker::hitTopLeft);
        const Rect outer = crop.outerRect();
        EXPECT_LE(outer.left, outer.right);
        EXPECT_LE(outer.top, outer.bottom);
        for (int code = CRectTracker::hitTopLeft; code <= CRectTracker::hitLeft; ++code) {
            const Rect handle = crop.handleRect(code);
            EXPECT_LE(handle.left, handle.right) << code;
            EXPECT_LE(handle.top, handle.bottom) << code;
        }
        QImage screen(40, 40, QImage::Format_RGB32);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        crop.DrawFrame(painter);
        painter.end();
        EXPECT_EQ(screen.pixel(2, 2), 0xFF000000u) << "the top-left handle is drawn";

        // At the end of the range the frame stops instead of shrinking.
        const Rect placed = crop.m_rect;
        crop.Nudge(1, 1);
        EXPECT_EQ(crop.m_rect.width(), placed.width());
        EXPECT_EQ(crop.m_rect.height(), placed.height());
        crop.Nudge(-20, -20);
        EXPECT_EQ(crop.m_rect.width(), placed.width());
        EXPECT_EQ(crop.m_strLabel, label);

        // Dragging it by its middle and by a handle keeps it upright.
        TrackDrag drag;
        ASSERT_TRUE(drag.press(crop, CRectTracker::hitMiddle, { 0, 0 }, 1.0f));
        drag.move({ 30, 30 });
        drag.release({ 30, 30 });
        EXPECT_GE(crop.m_rect.width(), 0);
        EXPECT_GE(crop.m_rect.height(), 0);
        ASSERT_TRUE(drag.press(crop, CRectTracker::hitTopLeft, { crop.m_rect.left, crop.m_rect.top }, 1.0f));
        drag.move({ -100, -100 });
        drag.release({ -100, -100 });
        EXPECT_GE(crop.m_rect.width(), 0);
        EXPECT_GE(crop.m_rect.height(), 0);
    }
}

} // namespace
} // namespace hueset
