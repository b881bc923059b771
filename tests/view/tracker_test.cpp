/*
 * Google Test cases pin down how the crop and picture frames answer hit tests, size their handles,
 * follow a mouse drag, choose cursors, paint themselves and fit a target size. Each table case
 * builds a fresh frame through cropFrame or pictureFrame, so no case sees another's state. Drags
 * go through a TrackDrag: press must accept a hit and binds the drag to one frame, each move
 * rewrites that frame's m_rect and, for a crop frame, its size label, and release, a cancel key,
 * the right button or a capture loss ends the drag. Drawing tests paint into a QImage filled with
 * a known colour and then check single pixels.
 */
#include "view/placement.h"
#include "view/tracker.h"

#include <QImage>
#include <QPainter>
#include <climits>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace hueset {

// Google Test finds this overload by argument lookup in namespace hueset, so a failing Rect
// comparison, and the SCOPED_TRACE in the handle test, print the rect as (left, top, right,
// bottom).
static void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Builds a crop frame the way these tests expect to see it: dotted border, handles outside the
// rect, and a label that already matches the rect.
CCropTracker cropFrame(Rect rect)
{
    CCropTracker crop;
    // resizeOutside is the style that moves the 4 x 4 handles into the band just outside the rect,
    // as the kCropHits coordinates assume.
    crop.m_nStyle = CRectTracker::dottedLine | CRectTracker::resizeOutside;
    crop.m_rect = rect;
    // The label starts in sizeLabel's form, so runDrag's check after every move and the cancel
    // test's restore to "100X100" compare like with like.
    crop.m_strLabel = CCropTracker::sizeLabel(rect.width(), rect.height());
    return crop;
}

// Sets only the rect; the picture tests then expect handles that lie inside that rect.
CPictureTracker pictureFrame(Rect rect)
{
    CPictureTracker picture;
    picture.m_rect = rect;
    return picture;
}

using enum CRectTracker::TrackerHit;

// One HitTest probe: a frame in (left, top, right, bottom) order, the point, and the expected
// code; the name is printed when the case fails.
struct HitCase {
    const char* name;
    Rect rect;
    QPoint point;
    CRectTracker::TrackerHit hit;
};

// Crop frame (10, 10, 110, 60): border one pixel outside, 4 x 4 handles in the band
// x 6..9 / 110..113 and y 6..9 / 60..63; edge midpoints at x 58, y 33.
const std::vector<HitCase> kCropHits = {
    { .name = "top-left handle, outer corner",
        .rect = { 10, 10, 110, 60 },
        .point = { 6, 6 },
        .hit = hitTopLeft },
    { .name = "top-left handle, on the border",
        .rect = { 10, 10, 110, 60 },
        .point = { 9, 9 },
        .hit = hitTopLeft },
    { .name = "top-right handle", .rect = { 10, 10, 110, 60 }, .point = { 113, 6 }, .hit = hitTopRight },
    { .name = "bottom-right handle",
        .rect = { 10, 10, 110, 60 },
        .point = { 110, 60 },
        .hit = hitBottomRight },
    { .name = "bottom-left handle", .rect = { 10, 10, 110, 60 }, .point = { 6, 63 }, .hit = hitBottomLeft },
    { .name = "top handle", .rect = { 10, 10, 110, 60 }, .point = { 61, 7 }, .hit = hitTop },
    { .name = "right handle", .rect = { 10, 10, 110, 60 }, .point = { 111, 34 }, .hit = hitRight },
    { .name = "bottom handle", .rect = { 10, 10, 110, 60 }, .point = { 58, 62 }, .hit = hitBottom },
    { .name = "left handle", .rect = { 10, 10, 110, 60 }, .point = { 7, 36 }, .hit = hitLeft },
    { .name = "left border line", .rect = { 10, 10, 110, 60 }, .point = { 9, 20 }, .hit = hitMiddle },
    { .name = "right border line", .rect = { 10, 10, 110, 60 }, .point = { 110, 20 }, .hit = hitMiddle },
    { .name = "inside", .rect = { 10, 10, 110, 60 }, .point = { 50, 30 }, .hit = hitMiddle },
    { .name = "handle band between handles",
        .rect = { 10, 10, 110, 60 },
        .point = { 7, 20 },
        .hit = hitNothing },
    { .name = "just beyond the right handles",
        .rect = { 10, 10, 110, 60 },
        .point = { 114, 34 },
        .hit = hitNothing },
    { .name = "just below the bottom-right handle",
        .rect = { 10, 10, 110, 60 },
        .point = { 113, 64 },
        .hit = hitNothing },
    { .name = "far outside", .rect = { 10, 10, 110, 60 }, .point = { 300, 300 }, .hit = hitNothing },
    // Inverted frames answer with the code that moves the edges under the point.
    { .name = "inverted both ways, visual top-left",
        .rect = { 110, 60, 10, 10 },
        .point = { 6, 6 },
        .hit = hitBottomRight },
    { .name = "inverted both ways, visual bottom-right",
        .rect = { 110, 60, 10, 10 },
        .point = { 112, 62 },
        .hit = hitTopLeft },
    { .name = "inverted both ways, visual top edge",
        .rect = { 110, 60, 10, 10 },
        .point = { 61, 7 },
        .hit = hitBottom },
    { .name = "inverted left-right, visual top-left",
        .rect = { 110, 10, 10, 60 },
        .point = { 6, 6 },
        .hit = hitTopRight },
    { .name = "inverted left-right, visual right edge",
        .rect = { 110, 10, 10, 60 },
        .point = { 111, 34 },
        .hit = hitLeft },
    { .name = "inverted top-bottom, visual bottom-left",
        .rect = { 10, 60, 110, 10 },
        .point = { 6, 63 },
        .hit = hitTopLeft },
    { .name = "off the view", .rect = { -200, -100, -100, -50 }, .point = { -204, -104 }, .hit = hitTopLeft },
};

TEST(CropTrackerHitTest, CodesAroundTheFrame)
{
    for (const HitCase& c : kCropHits) {
        const CCropTracker crop = cropFrame(c.rect);
        // Inverted rects are passed as they are, with left above right or top above bottom, so
        // HitTest must answer with the edge codes of the stored rect and not of what is seen on
        // screen.
        EXPECT_EQ(crop.HitTest(c.point), c.hit) << c.name;
    }
}

// A 100 x 50 picture frame gets 4 px handles inside the rect: the corner squares span 0..3 and
// 96..99 across, so (97, 47) falls in the bottom-right one, and x 100 is already past the right
// edge. A 5 x 5 frame gets 2 px handles at 3..4, so (3, 3) is a handle and (2, 2) is the middle.
TEST(PictureTrackerHitTest, HandlesLieInsideTheUndrawnFrame)
{
    const std::vector<HitCase> cases = {
        { .name = "top-left corner pixel", .rect = { 0, 0, 100, 50 }, .point = { 0, 0 }, .hit = hitTopLeft },
        { .name = "bottom-right handle",
            .rect = { 0, 0, 100, 50 },
            .point = { 97, 47 },
            .hit = hitBottomRight },
        { .name = "top handle", .rect = { 0, 0, 100, 50 }, .point = { 49, 1 }, .hit = hitTop },
        { .name = "middle", .rect = { 0, 0, 100, 50 }, .point = { 50, 25 }, .hit = hitMiddle },
        { .name = "right edge is outside",
            .rect = { 0, 0, 100, 50 },
            .point = { 100, 25 },
            .hit = hitNothing },
        { .name = "small picture: 2 x 2 handles",
            .rect = { 0, 0, 5, 5 },
            .point = { 3, 3 },
            .hit = hitBottomRight },
        { .name = "small picture: beside the handle",
            .rect = { 0, 0, 5, 5 },
            .point = { 2, 2 },
            .hit = hitMiddle },
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(pictureFrame(c.rect).HitTest(c.point), c.hit) << c.name;
}

// The expected sizes fit half the shorter side capped at 4: 6 x 100 gives 3, 7 x 3 gives 1, 0 x 0
// gives 0. The resizeOutside style keeps 4 even for a 2 x 2 frame.
TEST(TrackerHandles, SizeAndMaskFollowTheFrameSize)
{
    struct Case {
        Rect rect;
        int style;
        int size;
        // The masks drop bits from 0xFF as a side gets short: 6 x 100 gives 0xAF, 100 x 6 gives
        // 0x5F, and 16 x 16 falls to 0x0F while 17 x 17 keeps 0xFF.
        int mask;
    };
    const int outside = CRectTracker::dottedLine | CRectTracker::resizeOutside;
    const std::vector<Case> cases = {
        { .rect = { 0, 0, 100, 50 }, .style = 0, .size = 4, .mask = 0xFF },
        { .rect = { 100, 50, 0, 0 }, .style = 0, .size = 4, .mask = 0xFF },
        { .rect = { 0, 0, 6, 100 }, .style = 0, .size = 3, .mask = 0xAF },
        { .rect = { 0, 0, 100, 6 }, .style = 0, .size = 3, .mask = 0x5F },
        { .rect = { 0, 0, 16, 16 }, .style = 0, .size = 4, .mask = 0x0F },
        { .rect = { 0, 0, 17, 17 }, .style = 0, .size = 4, .mask = 0xFF },
        { .rect = { 0, 0, 7, 3 }, .style = 0, .size = 1, .mask = 0x0F },
        { .rect = { 0, 0, 0, 0 }, .style = 0, .size = 0, .mask = 0x0F },
        { .rect = { 0, 0, 2, 2 }, .style = outside, .size = 4, .mask = 0x0F },
        { .rect = { 0, 0, 100, 2 }, .style = outside, .size = 4, .mask = 0x5F },
    };
    // Each case sets only m_rect and m_nStyle on a fresh tracker, so the size and mask can depend
    // on nothing else.
    for (const Case& c : cases) {
        CRectTracker tracker;
        tracker.m_rect = c.rect;
        tracker.m_nStyle = c.style;
        // PrintToString uses the PrintTo overload above, so a failure names the rect under test.
        SCOPED_TRACE(testing::PrintToString(c.rect));
        EXPECT_EQ(tracker.GetHandleSize(), c.size);
        EXPECT_EQ(tracker.GetHandleMask(), c.mask);
    }
}

// One drag: the frame, the handle, the press, the moves and the release.
struct DragCase {
    const char* name;
    Rect start;
    CRectTracker::TrackerHit hit;
    // Width over height kept while an edge or corner is dragged: at 2, a width of 140 gives a
    // height of 70. At 0 the edges and corners move freely; a middle drag ignores it.
    float aspect;
    QPoint press;
    // Each move is applied in order; the release point comes after the last of them.
    std::vector<QPoint> moves;
    QPoint release;
    Rect expected;
};

// A middle drag from (50, 50) ending at (70, 40) shifts the frame by (20, -10), so (10, 10, 110,
// 110) becomes (30, 0, 130, 100). The right handle at aspect 2 moved by 40 widens 100 to 140 and
// sets the height to 140 / 2 = 70, bottom 80, whatever the pointer's y. A corner takes its size
// from the vertical offset, so the bottom-right corner dragged sideways leaves the frame as it
// was. With no move before the release, the release point is not applied.
const std::vector<DragCase> kDrags = {
    { .name = "press and release elsewhere without a move",
        .start = { 10, 10, 110, 110 },
        .hit = hitBottomRight,
        .aspect = 1.0f,
        .press = { 111, 111 },
        .moves = {},
        .release = { 150, 170 },
        .expected = { 10, 10, 110, 110 } },
    { .name = "middle moves, size kept",
        .start = { 10, 10, 110, 110 },
        .hit = hitMiddle,
        .aspect = 1.0f,
        .press = { 50, 50 },
        .moves = { { 60, 45 } },
        .release = { 70, 40 },
        .expected = { 30, 0, 130, 100 } },
    { .name = "middle moves off the view",
        .start = { 5, 5, 105, 105 },
        .hit = hitMiddle,
        .aspect = 1.3f,
        .press = { 50, 50 },
        .moves = { { -100, -200 } },
        .release = { -100, -200 },
        .expected = { -145, -245, -45, -145 } },
    { .name = "right handle: height from width",
        .start = { 10, 10, 110, 60 },
        .hit = hitRight,
        .aspect = 2.0f,
        .press = { 111, 35 },
        .moves = { { 151, 35 } },
        .release = { 151, 99 },
        .expected = { 10, 10, 150, 80 } },
    { .name = "left handle: height from width, top stays",
        .start = { 10, 10, 110, 60 },
        .hit = hitLeft,
        .aspect = 2.0f,
        .press = { 8, 35 },
        .moves = { { 28, 99 } },
        .release = { 28, 99 },
        .expected = { 30, 10, 110, 50 } },
    { .name = "top handle: width from height, left stays",
        .start = { 10, 10, 110, 60 },
        .hit = hitTop,
        .aspect = 2.0f,
        .press = { 60, 8 },
        .moves = { { 999, 18 } },
        .release = { 999, 18 },
        .expected = { 10, 20, 90, 60 } },
    { .name = "bottom handle, aspect 1.5, height 101",
        .start = { 10, 10, 110, 110 },
        .hit = hitBottom,
        .aspect = 1.5f,
        .press = { 60, 112 },
        .moves = { { 0, 113 } },
        .release = { 0, 113 },
        .expected = { 10, 10, 161, 111 } },
    { .name = "negative sum rounds the width up",
        .start = { -300, 10, -200, 110 },
        .hit = hitBottom,
        .aspect = 1.5f,
        .press = { -250, 110 },
        .moves = { { -250, 111 } },
        .release = { -250, 111 },
        .expected = { -300, 10, -148, 111 } },
    { .name = "left corner follows the pointer sideways",
        .start = { 10, 10, 110, 110 },
        .hit = hitTopLeft,
        .aspect = 1.0f,
        .press = { 8, 8 },
        .moves = { { 30, 50 } },
        .release = { 30, 50 },
        .expected = { 32, 52, 90, 110 } },
    { .name = "right corner dragged sideways changes nothing",
        .start = { 10, 10, 110, 110 },
        .hit = hitBottomRight,
        .aspect = 1.0f,
        .press = { 112, 112 },
        .moves = { { 200, 112 } },
        .release = { 200, 112 },
        .expected = { 10, 10, 110, 110 } },
    { .name = "right handle at the minimum width",
        .start = { 10, 10, 110, 110 },
        .hit = hitRight,
        .aspect = 1.0f,
        .press = { 110, 50 },
        .moves = { { 14, 50 } },
        .release = { 14, 50 },
        .expected = { 10, 10, 18, 14 } },
    { .name = "bottom handle at the minimum height",
        .start = { 10, 10, 110, 110 },
        .hit = hitBottom,
        .aspect = 1.0f,
        .press = { 60, 110 },
        .moves = { { 60, 13 } },
        .release = { 60, 13 },
        .expected = { 10, 10, 13, 18 } },
    { .name = "aspect 0: top handle resizes freely",
        .start = { 10, 10, 110, 110 },
        .hit = hitTop,
        .aspect = 0.0f,
        .press = { 60, 10 },
        .moves = { { 60, 40 } },
        .release = { 60, 40 },
        .expected = { 10, 40, 110, 110 } },
    { .name = "aspect 0: right handle resizes freely",
        .start = { 10, 10, 110, 110 },
        .hit = hitRight,
        .aspect = 0.0f,
        .press = { 110, 60 },
        .moves = { { 60, 90 } },
        .release = { 60, 90 },
        .expected = { 10, 10, 60, 110 } },
    { .name = "aspect 0: corner follows both ways",
        .start = { 10, 10, 110, 110 },
        .hit = hitBottomRight,
        .aspect = 0.0f,
        .press = { 110, 110 },
        .moves = { { 150, 130 } },
        .release = { 150, 130 },
        .expected = { 10, 10, 150, 130 } },
    { .name = "aspect 0: a move keeps the size",
        .start = { 10, 10, 110, 60 },
        .hit = hitMiddle,
        .aspect = 0.0f,
        .press = { 50, 50 },
        .moves = { { 60, 70 } },
        .release = { 60, 70 },
        .expected = { 20, 30, 120, 80 } },
};

// Dragged past the opposite edge: the frame stops at the minimum and stays upright.
const std::vector<DragCase> kPastTheEdge = {
    { .name = "right handle past the left edge",
        .start = { 10, 10, 110, 110 },
        .hit = hitRight,
        .aspect = 1.0f,
        .press = { 110, 50 },
        .moves = { { -50, 50 } },
        .release = { -50, 50 },
        .expected = { 10, 10, 18, 18 } },
    { .name = "left handle past the right edge",
        .start = { 10, 10, 110, 110 },
        .hit = hitLeft,
        .aspect = 2.0f,
        .press = { 10, 50 },
        .moves = { { 300, 50 } },
        .release = { 300, 50 },
        .expected = { 102, 10, 110, 14 } },
    { .name = "bottom handle past the top edge",
        .start = { 10, 10, 110, 110 },
        .hit = hitBottom,
        .aspect = 1.5f,
        .press = { 60, 110 },
        .moves = { { 60, -100 } },
        .release = { 60, -100 },
        .expected = { 10, 10, 22, 18 } },
    { .name = "top handle past the bottom edge",
        .start = { 10, 10, 110, 110 },
        .hit = hitTop,
        .aspect = 1.0f,
        .press = { 60, 10 },
        .moves = { { 60, 300 } },
        .release = { 60, 300 },
        .expected = { 10, 102, 18, 110 } },
    { .name = "top-left corner past the bottom-right",
        .start = { 10, 10, 110, 110 },
        .hit = hitTopLeft,
        .aspect = 1.0f,
        .press = { 10, 10 },
        .moves = { { 200, 200 } },
        .release = { 200, 200 },
        .expected = { 102, 102, 110, 110 } },
    { .name = "top-right corner past the bottom-left",
        .start = { 10, 10, 110, 110 },
        .hit = hitTopRight,
        .aspect = 1.0f,
        .press = { 110, 10 },
        .moves = { { 0, 200 } },
        .release = { 0, 200 },
        .expected = { 10, 102, 18, 110 } },
    { .name = "bottom-left corner past the top-right",
        .start = { 10, 10, 110, 110 },
        .hit = hitBottomLeft,
        .aspect = 1.0f,
        .press = { 10, 110 },
        .moves = { { 200, 0 } },
        .release = { 200, 0 },
        .expected = { 182, 10, 190, 18 } },
    { .name = "bottom-right corner past the top-left",
        .start = { 10, 10, 110, 110 },
        .hit = hitBottomRight,
        .aspect = 1.0f,
        .press = { 110, 110 },
        .moves = { { -100, -100 } },
        .release = { -100, -100 },
        .expected = { 10, 10, 18, 18 } },
};

// Runs one DragCase on a fresh crop frame and checks the drag state, the rect and the label after
// every step.
void runDrag(const DragCase& c)
{
    SCOPED_TRACE(c.name);
    CCropTracker crop = cropFrame(c.start);
    TrackDrag drag;
    // The press must be accepted; if it is not, the rest of this case is skipped.
    ASSERT_TRUE(drag.press(crop, c.hit, c.press, c.aspect));
    for (const QPoint& p : c.moves) {
        drag.move(p);
        EXPECT_TRUE(drag.active());
        // The label must follow the rect after each move, not only when the drag ends.
        EXPECT_EQ(crop.m_strLabel, CCropTracker::sizeLabel(crop.m_rect.width(), crop.m_rect.height()));
    }
    // The release may move the frame once more, as the middle-drag case shows, and it must end the
    // drag.
    drag.release(c.release);
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(crop.m_rect, c.expected);
    EXPECT_EQ(crop.m_strLabel, CCropTracker::sizeLabel(c.expected.width(), c.expected.height()));
}

// At aspect 1.5 the bottom handle moved down by 1 gives a height of 101 and a width of 151.5. The
// new right edge is the left edge plus that, cut toward zero: 10 + 151.5 gives 161, but -300 +
// 151.5 gives -148, a width of 152. The right handle pulled to x 14 asks for width 4; the height
// follows at 4 and only the width is raised to 8, giving (10, 10, 18, 14).
TEST(TrackDrag, MovesAndResizesWithTheAspect)
{
    // The top-left corner dragged by (22, 42) puts left at 32 and top at 52; the height, 110 - 52
    // = 58, then sets the right edge at 32 + 58 = 90.
    for (const DragCase& c : kDrags)
        runDrag(c);
}

// The results hold at 8 px: the left handle at aspect 2 stops at 110 - 8 = 102 with height 8 / 2 =
// 4, and the bottom handle at aspect 1.5 stops at height 8 with width 12.
TEST(TrackDrag, PastTheOppositeEdgeStaysUprightAtTheMinimum)
{
    for (const DragCase& c : kPastTheEdge) {
        runDrag(c);
        // Every point on the way stays upright too.
        CCropTracker crop = cropFrame(c.start);
        TrackDrag drag;
        drag.press(crop, c.hit, c.press, c.aspect);
        // Walks 21 evenly spaced pointer positions from the press to the first move, ends
        // included, so the frame is checked while it crosses the opposite edge and not only after
        // it.
        for (int step = 0; step <= 20; ++step) {
            // QPoint times int, then divided by 20 as a qreal; QPoint rounds each coordinate, so
            // the last step lands exactly on the target point.
            const QPoint p = c.press + (c.moves.front() - c.press) * step / 20;
            drag.move(p);
            EXPECT_GE(crop.m_rect.width(), 0) << c.name << " step " << step;
            EXPECT_GE(crop.m_rect.height(), 0) << c.name << " step " << step;
            // A minus sign in the label would mean a negative width or height reached sizeLabel.
            EXPECT_FALSE(crop.m_strLabel.contains(u'-')) << c.name << " step " << step;
        }
    }
}

// Height 111 - 10 = 101 and width 101 * 1.5 = 151.5, kept as 151; the label is written as width,
// "X", height.
TEST(TrackDrag, BottomHandleExampleGivesTheLabel151X101)
{
    CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
    TrackDrag drag;
    drag.press(crop, CRectTracker::hitBottom, { 60, 110 }, 1.5f);
    // The one-pixel move must report changed, since the frame grows.
    EXPECT_TRUE(drag.move({ 60, 111 }).changed);
    drag.release({ 60, 111 });
    EXPECT_EQ(crop.m_rect, (Rect { 10, 10, 161, 111 }));
    EXPECT_EQ(crop.m_strLabel, QStringLiteral("151X101"));
}

TEST(TrackDrag, CancelRestoresFrameAndLabel)
{
    struct Case {
        const char* name;
        // Each case cancels through a different entry point of TrackDrag, reached through a plain
        // function pointer.
        DragUpdate (*cancel)(TrackDrag&);
    };
    const std::vector<Case> cases = {
        { .name = "Escape", .cancel = [](TrackDrag& d) { return d.keyPress(Qt::Key_Escape); } },
        { .name = "escape()", .cancel = [](TrackDrag& d) { return d.escape(); } },
        { .name = "right button", .cancel = [](TrackDrag& d) { return d.rightButton(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
        TrackDrag drag;
        drag.press(crop, CRectTracker::hitBottomRight, { 110, 110 }, 1.0f);
        drag.move({ 150, 200 });
        // Shows the move took effect before the cancel: the vertical offset of 90 sets both sides
        // to 190 at aspect 1.
        ASSERT_EQ(crop.m_strLabel, QStringLiteral("190X190"));
        const DragUpdate update = c.cancel(drag);
        EXPECT_FALSE(drag.active());
        // A cancel that puts the frame back still reports a change, because the frame differs from
        // what was last shown.
        EXPECT_TRUE(update.changed);
        EXPECT_EQ(crop.m_rect, (Rect { 10, 10, 110, 110 }));
        EXPECT_EQ(crop.m_strLabel, QStringLiteral("100X100"));
    }
}

// Every other key returns an unchanged update and leaves the drag running. The release after them
// still counts: 70 - 50 shifts the frame by 20 in total.
TEST(TrackDrag, OtherKeysAreSwallowedAndTheDragGoesOn)
{
    CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
    TrackDrag drag;
    drag.press(crop, CRectTracker::hitMiddle, { 50, 50 }, 1.0f);
    drag.move({ 60, 60 });
    for (int key : { int(Qt::Key_A), int(Qt::Key_Left), int(Qt::Key_Return), int(Qt::Key_Space) }) {
        const DragUpdate update = drag.keyPress(key);
        EXPECT_FALSE(update.changed);
        EXPECT_TRUE(drag.active());
    }
    EXPECT_TRUE(drag.active());
    EXPECT_EQ(crop.m_rect, (Rect { 20, 20, 120, 120 }));
    drag.release({ 70, 70 });
    EXPECT_EQ(crop.m_rect, (Rect { 30, 30, 130, 130 }));
}

// A capture loss ends the drag but keeps the frame where the last move put it, unlike a cancel.
TEST(TrackDrag, CaptureLostKeepsATrackedFrameOnly)
{
    CCropTracker moved = cropFrame({ 10, 10, 110, 110 });
    TrackDrag drag;
    drag.press(moved, CRectTracker::hitMiddle, { 50, 50 }, 1.0f);
    drag.move({ 55, 50 });
    drag.captureLost();
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(moved.m_rect, (Rect { 15, 10, 115, 110 }));

    // A move that left the frame where it was does not count as moved.
    CCropTracker still = cropFrame({ 10, 10, 110, 110 });
    // The same TrackDrag takes a new press once the capture loss has ended the earlier drag.
    drag.press(still, CRectTracker::hitBottomRight, { 110, 110 }, 1.0f);
    // A sideways move of the bottom-right corner has a vertical offset of 0, so the frame is never
    // changed and stays where it began.
    drag.move({ 300, 110 });
    drag.captureLost();
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(still.m_rect, (Rect { 10, 10, 110, 110 }));
}

TEST(TrackDrag, OneDragAtATime)
{
    CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
    CPictureTracker picture = pictureFrame({ 0, 0, 400, 300 });
    TrackDrag drag;
    // A press on hitNothing is refused, and no drag starts.
    EXPECT_FALSE(drag.press(crop, CRectTracker::hitNothing, { 0, 0 }, 1.0f));
    // With no active drag, a move reports no change.
    EXPECT_FALSE(drag.move({ 5, 5 }).changed);
    ASSERT_TRUE(drag.press(crop, CRectTracker::hitMiddle, { 50, 50 }, 1.0f));
    // While a drag is active, a second press is refused, even on another frame.
    EXPECT_FALSE(drag.press(picture, CRectTracker::hitMiddle, { 50, 50 }, 1.0f));
    // tracker() still names the frame from the first accepted press.
    EXPECT_EQ(drag.tracker(), &crop);
    drag.release({ 50, 50 });
    EXPECT_EQ(picture.m_rect, (Rect { 0, 0, 400, 300 }));
}

TEST(TrackDrag, PictureFrameKeepsNoLabel)
{
    CPictureTracker picture = pictureFrame({ 0, 0, 400, 300 });
    TrackDrag drag;
    // The bottom-right handle moved up by 150 gives a height of 150 and a width of 150 * 4 / 3 =
    // 200; a picture frame gets no size label.
    drag.press(picture, CRectTracker::hitBottomRight, { 399, 299 }, 4.0f / 3.0f);
    drag.move({ 399, 149 });
    drag.release({ 399, 149 });
    EXPECT_EQ(picture.m_rect, (Rect { 0, 0, 200, 150 }));
    EXPECT_TRUE(picture.m_strLabel.isEmpty());
}

// pressTarget asks the crop frame first: (7, 7) lies over the picture but inside the crop's
// top-left handle band 6..9, so the crop wins. (1, 1) misses that band and hits the picture's
// inner handle at 0..3; (500, 500) hits neither frame.
TEST(FramePress, CropFrameFirstAndOnlyTheCropFrame)
{
    CCropTracker crop = cropFrame({ 10, 10, 110, 110 });
    CPictureTracker picture = pictureFrame({ 0, 0, 400, 300 });
    struct Case {
        QPoint point;
        CRectTracker* tracker;
        CRectTracker::TrackerHit hit;
    };
    const std::vector<Case> cases = {
        { .point = { 50, 50 }, .tracker = &crop, .hit = hitMiddle },
        { .point = { 7, 7 }, .tracker = &crop, .hit = hitTopLeft },
        { .point = { 1, 1 }, .tracker = &picture, .hit = hitTopLeft },
        { .point = { 200, 200 }, .tracker = &picture, .hit = hitMiddle },
        { .point = { 398, 298 }, .tracker = &picture, .hit = hitBottomRight },
        { .point = { 500, 500 }, .tracker = nullptr, .hit = hitNothing },
    };
    for (const Case& c : cases) {
        const PressTarget target = pressTarget(crop, picture, c.point);
        EXPECT_EQ(target.tracker, c.tracker) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(target.hit, c.hit) << c.point.x() << "," << c.point.y();
    }
}

// Each hit code maps to one cursor shape; hitNothing maps to no shape.
TEST(FrameCursor, ShapesByHitCode)
{
    const struct {
        CRectTracker::TrackerHit hit;
        std::optional<Qt::CursorShape> shape;
    } table[] = {
        { .hit = hitNothing, .shape = std::nullopt },
        { .hit = hitTopLeft, .shape = Qt::SizeFDiagCursor },
        { .hit = hitTopRight, .shape = Qt::SizeBDiagCursor },
        { .hit = hitBottomRight, .shape = Qt::SizeFDiagCursor },
        { .hit = hitBottomLeft, .shape = Qt::SizeBDiagCursor },
        { .hit = hitTop, .shape = Qt::SizeVerCursor },
        { .hit = hitRight, .shape = Qt::SizeHorCursor },
        { .hit = hitBottom, .shape = Qt::SizeVerCursor },
        { .hit = hitLeft, .shape = Qt::SizeHorCursor },
        { .hit = hitMiddle, .shape = Qt::SizeAllCursor },
    };
    for (const auto& c : table)
        EXPECT_EQ(cursorForHit(c.hit), c.shape) << c.hit;
}

TEST(FrameCursor, CropFrameThenPicture)
{
    // viewCursor tries the crop frame and then the picture; handled says whether either frame was
    // under the point.
    const CPictureTracker picture = pictureFrame({ 0, 0, 400, 300 });
    struct Case {
        const char* name;
        Rect crop;
        QPoint point;
        bool handled;
        std::optional<Qt::CursorShape> shape;
    };
    // For the inverted crop (110, 10, 10, 110), HitTest at (7, 7) answers hitTopRight, whose table
    // cursor is SizeBDiagCursor, yet the expected cursor is SizeFDiagCursor, the one for the
    // corner seen on screen. Over the picture's middle the cursor is a pointing hand; over a
    // picture handle the point counts as handled, yet no shape is given.
    const std::vector<Case> cases = {
        { .name = "crop middle over the picture",
            .crop = { 10, 10, 110, 110 },
            .point = { 50, 50 },
            .handled = true,
            .shape = Qt::SizeAllCursor },
        { .name = "crop bottom-right handle",
            .crop = { 10, 10, 110, 110 },
            .point = { 112, 112 },
            .handled = true,
            .shape = Qt::SizeFDiagCursor },
        { .name = "crop right handle",
            .crop = { 10, 10, 110, 110 },
            .point = { 111, 60 },
            .handled = true,
            .shape = Qt::SizeHorCursor },
        { .name = "inverted crop, visual top-left handle",
            .crop = { 110, 10, 10, 110 },
            .point = { 7, 7 },
            .handled = true,
            .shape = Qt::SizeFDiagCursor },
        { .name = "picture middle",
            .crop = { 10, 10, 110, 110 },
            .point = { 200, 200 },
            .handled = true,
            .shape = Qt::PointingHandCursor },
        { .name = "picture handle keeps the cursor",
            .crop = { 10, 10, 110, 110 },
            .point = { 398, 298 },
            .handled = true,
            .shape = std::nullopt },
        { .name = "nothing",
            .crop = { 10, 10, 110, 110 },
            .point = { 500, 500 },
            .handled = false,
            .shape = std::nullopt },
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
    // Background the whole image is filled with before painting; any pixel still this colour was
    // not drawn.
    static constexpr QRgb kUntouched = 0xFFFF00FF;
    // Colour the dotted border pixels must have where they are not white.
    static constexpr QRgb kFramePen = 0xFF2898AE;

    // Runs before each TEST_F on a fresh fixture, so every test sees one freshly painted frame.
    void SetUp() override
    {
        image = QImage(200, 200, QImage::Format_RGB32);
        image.fill(kUntouched);
        QPainter painter(&image);
        crop.DrawFrame(painter);
    }

    // Half-open test, like the rects: right and bottom are outside.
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

// The inner area, x 40..139 and y 60..119, stays untouched, so the frame fills nothing inside the
// rect.
TEST_F(CropFrameDrawing, InsideIsUntouched)
{
    for (int y = 60; y < 120; ++y) {
        for (int x = 40; x < 140; ++x)
            ASSERT_EQ(image.pixel(x, y), kUntouched) << x << "," << y;
    }
}

// Every pixel of the eight 4 x 4 handle squares is opaque black.
TEST_F(CropFrameDrawing, HandlesAreBlackSquaresOutside)
{
    for (const Rect& h : handles) {
        for (int y = h.top; y < h.bottom; ++y) {
            for (int x = h.left; x < h.right; ++x)
                ASSERT_EQ(image.pixel(x, y), 0xFF000000u) << x << "," << y;
        }
    }
}

// The border ring runs along x 39 and 140 and y 59 and 120. Every ring pixel that is not under a
// handle must be the pen colour or white.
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
    // More than 60 pen pixels makes sure the ring is really drawn and not left white.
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

// The label box's top-left corner lies at (40, 40), 20 rows above the frame's top at 60. The
// pixels just left of it and just above it, and all of rows 0..39, stay untouched.
TEST_F(CropFrameDrawing, LabelBoxStartsTwentyPixelsAboveTheCorner)
{
    EXPECT_EQ(image.pixel(40, 40), 0xFF000000u);
    EXPECT_EQ(image.pixel(39, 40), kUntouched);
    EXPECT_EQ(image.pixel(40, 39), kUntouched);
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(image.pixel(x, y), kUntouched) << x << "," << y;
    }
    // Counts pixels with a grey level above 160 in rows 40..55, x 40..99, where the label text is
    // written.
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

// FitToTarget keeps the frame's top-left at (5, 5) and gives it the target's size. If either
// dimension is 0, the rect stays, but the label still shows the requested size.
TEST(CropFrameTarget, FitsTheTargetOrKeepsItsPlace)
{
    const struct {
        int width, height;
        Rect rect;
        const char* label;
    } cases[] = {
        { .width = 800, .height = 600, .rect = { 5, 5, 805, 605 }, .label = "800X600" },
        // Unknown target: the frame stays.
        { .width = 0, .height = 0, .rect = { 5, 5, 105, 105 }, .label = "0X0" },
        { .width = 0, .height = 600, .rect = { 5, 5, 105, 105 }, .label = "0X600" },
    };
    for (const auto& c : cases) {
        CCropTracker crop;
        crop.m_rect = { 5, 5, 105, 105 };
        crop.FitToTarget(c.width, c.height);
        EXPECT_EQ(crop.m_rect, c.rect) << c.label;
        // The label is compared in full, for example "0X600" for the second case of unknown size.
        EXPECT_EQ(crop.m_strLabel, QString::fromLatin1(c.label));
    }
}

// The expected (0, -5, 80, 55) after a total shift of (-5, -10) means the fit placed the 80 x 60
// frame at (5, 5). Nudges move both edges together, so the label keeps "80X60".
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
    // The right edge is 5 + width, clamped at INT_MAX: INT_MAX - 5 lands exactly on INT_MAX and
    // INT_MAX - 6 one short. The label still shows the size that was asked for, even where the
    // rect came out shorter.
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
        // Built with the same width, "X", height form as sizeLabel, so it can be compared with
        // m_strLabel.
        const QString label = QString::asprintf("%dX%d", c.width, c.height);
        SCOPED_TRACE(label.toStdString());
        CCropTracker crop = cropFrame({ 5, 5, 105, 105 });
        crop.FitToTarget(c.width, c.height);
        EXPECT_EQ(crop.m_rect, c.rect);
        EXPECT_EQ(crop.m_strLabel, label);

        // (5, 5) is the frame's own top-left pixel; (1, 1) lies in the outside handle band at
        // 1..4.
        EXPECT_EQ(crop.HitTest({ 5, 5 }), CRectTracker::hitMiddle);
        EXPECT_EQ(crop.HitTest({ 1, 1 }), CRectTracker::hitTopLeft);
        // The handle band around the frame must not wrap past INT_MAX.
        const Rect outer = crop.outerRect();
        EXPECT_LE(outer.left, outer.right);
        EXPECT_LE(outer.top, outer.bottom);
        // Each handle square must keep left at or below right and top at or below bottom, even at
        // the far end of the range.
        for (const CRectTracker::TrackerHit hit : CRectTracker::kHandles) {
            const Rect handle = crop.handleRect(hit);
            EXPECT_LE(handle.left, handle.right) << hit;
            EXPECT_LE(handle.top, handle.bottom) << hit;
        }
        // Only a 40 x 40 corner of the huge frame is painted; (2, 2) lies inside the top-left
        // handle at 1..4.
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
        // Moving back by 20 must also keep the width and leave the label as it was placed.
        crop.Nudge(-20, -20);
        EXPECT_EQ(crop.m_rect.width(), placed.width());
        EXPECT_EQ(crop.m_strLabel, label);

        // Dragging it by its middle and by a handle keeps it upright.
        TrackDrag drag;
        // Moves the frame by (30, 30) by its middle while its right or bottom edge already sits at
        // or near INT_MAX.
        ASSERT_TRUE(drag.press(crop, CRectTracker::hitMiddle, { 0, 0 }, 1.0f));
        drag.move({ 30, 30 });
        drag.release({ 30, 30 });
        EXPECT_GE(crop.m_rect.width(), 0);
        EXPECT_GE(crop.m_rect.height(), 0);
        // Presses on the frame's own top-left corner and drags it far up and left, past the view.
        ASSERT_TRUE(drag.press(crop, CRectTracker::hitTopLeft, { crop.m_rect.left, crop.m_rect.top }, 1.0f));
        drag.move({ -100, -100 });
        drag.release({ -100, -100 });
        EXPECT_GE(crop.m_rect.width(), 0);
        EXPECT_GE(crop.m_rect.height(), 0);
    }
}

} // namespace
} // namespace hueset
