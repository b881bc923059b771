/*
 * Checks the view's interactive aids on one fixed layout. These are a compare key that shows the
 * picture without colour changes while it is held, wheel and plus/minus zoom using NextZoomStep as
 * the step rule, the enlargement warning with its crop tooltip, and thirds guides during a crop
 * drag. SetUp writes a flat red source and an 80 x 60 target, hands over the zoom step rule before
 * showing the view, and requires the picture at its 100 % place, so every coordinate below rests
 * on that layout. Key and wheel events are sent straight to the view, so a test can set
 * auto-repeat flags and wheel angles exactly.
 */
#include "view/hueset_view.h"
#include "view/wait_for_picture.h"

#include "panel/zoom_logic.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// A view of 1000 x 700 on a red 400 x 300 picture at 100 %: the picture stands at
// (310, 210, 710, 510), the crop frame of an 80 x 60 target at (5, 5, 85, 65).
class ViewToolsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<CHuesetView> view;
    const QPoint insidePicture { 500, 400 };

    void SetUp() override
    {
        QImage source(400, 300, QImage::Format_RGB32);
        // One flat colour, so any pixel inside the picture shows exactly the colour stage in use.
        source.fill(qRgb(220, 30, 40));
        ASSERT_TRUE(source.save(dir.filePath("s.png")));
        // Only the target's 80 x 60 size matters; its pixels are never set.
        ASSERT_TRUE(QImage(80, 60, QImage::Format_RGB32).save(dir.filePath("t.png")));
        view = std::make_unique<CHuesetView>(dir.filePath("t.png"), dir.filePath("s.png"));
        // Problems are dropped; SetUp asserts on the picture itself.
        view->m_showProblem = [](const QString&) {};
        // The main window hands the view the zoom box's steps.
        view->SetZoomStepRule(&NextZoomStep);
        view->resize(1000, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(waitForPicture(*view));
        ASSERT_EQ(view->pictureFrame().m_rect, (Rect { 310, 210, 710, 510 }));
    }

    QRgb screenPixel(QPoint at) { return view->grab().toImage().pixel(at); }

    void wheel(QPoint at, int angle)
    {
        // The y of the angle delta is in eighths of a degree, 120 being one notch; positive turns
        // the wheel away from the user.
        QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, angle),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &event);
    }

    void sendKey(QEvent::Type type, int key, bool autoRepeat = false)
    {
        // autoRepeat marks the events that a held key keeps sending.
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(view.get(), &event);
    }
};

TEST_F(ViewToolsTest, CompareKeyShowsTheUncolouredPictureWhileHeld)
{
    ColourValues grey;
    grey.saturation = 0.0;
    // Zero saturation turns the red grey, so the adjusted pixel differs from the original.
    view->OnColorChange(grey);
    const QRgb adjusted = screenPixel(insidePicture);
    ASSERT_NE(adjusted, qRgb(220, 30, 40));
    const DisplayCache& cache = view->displayCache();
    const int scaled = cache.scaledBuilds();
    const int coloured = cache.colouredBuilds();

    // The press shows the original red straight away.
    sendKey(QEvent::KeyPress, CHuesetView::kCompareKey);
    EXPECT_EQ(screenPixel(insidePicture), qRgb(220, 30, 40));
    // Holding the key repeats press and release; the comparison goes on.
    sendKey(QEvent::KeyRelease, CHuesetView::kCompareKey, true);
    sendKey(QEvent::KeyPress, CHuesetView::kCompareKey, true);
    EXPECT_EQ(screenPixel(insidePicture), qRgb(220, 30, 40));
    // A release without auto-repeat ends the comparison.
    sendKey(QEvent::KeyRelease, CHuesetView::kCompareKey);
    EXPECT_EQ(screenPixel(insidePicture), adjusted);
    // Neither way resamples or recolours: both stages were there already.
    EXPECT_EQ(cache.scaledBuilds(), scaled);
    EXPECT_EQ(cache.colouredBuilds(), coloured);
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 310, 210, 710, 510 }));
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 5, 5, 85, 65 }));
}

TEST_F(ViewToolsTest, CompareEndsWhenTheKeyboardGoesElsewhere)
{
    ColourValues grey;
    grey.saturation = 0.0;
    view->OnColorChange(grey);
    sendKey(QEvent::KeyPress, CHuesetView::kCompareKey);
    ASSERT_TRUE(view->showingOriginal());
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // Losing focus ends the comparison even though no release arrived.
    QCoreApplication::sendEvent(view.get(), &focusOut);
    EXPECT_FALSE(view->showingOriginal());
    EXPECT_NE(screenPixel(insidePicture), qRgb(220, 30, 40));
}

TEST_F(ViewToolsTest, WheelZoomsAboutThePointerAndSaysWhere)
{
    QSignalSpy taken(view.get(), &CHuesetView::zoomTaken);
    const Rect crop = view->cropFrame().m_rect;
    // At the picture's top-left corner: that corner stays where it is.
    wheel({ 310, 210 }, 120);
    // One notch steps 100 to 125 %: 500 x 375 grown from the corner at (310, 210).
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 310, 210, 810, 585 }));
    wheel({ 310, 210 }, 240);
    // 240 is two notches, stepping 125 to 150 to 175 % and emitting zoomTaken for each step; 175 %
    // gives 700 x 525.
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 310, 210, 1010, 735 }));
    // Toward the user zooms out, about the bottom-right corner now.
    wheel({ 1010, 735 }, -120);
    // 175 down to 150 % gives 600 x 450 ending at (1010, 735), so the left and top move to 410 and
    // 285.
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 410, 285, 1010, 735 }));
    ASSERT_EQ(taken.count(), 4);
    EXPECT_EQ(taken.at(0).at(0).toInt(), 125);
    EXPECT_EQ(taken.at(1).at(0).toInt(), 150);
    EXPECT_EQ(taken.at(2).at(0).toInt(), 175);
    EXPECT_EQ(taken.at(3).at(0).toInt(), 150);
    EXPECT_EQ(view->pictureFrame().m_fScale, 1.5f);
    // The crop frame stays, as for any zoom.
    EXPECT_EQ(view->cropFrame().m_rect, crop);
}

TEST_F(ViewToolsTest, WheelStopsAtTheEndsAndWaitsForADrag)
{
    QSignalSpy taken(view.get(), &CHuesetView::zoomTaken);
    // At 200 % a further step in changes nothing, and no zoomTaken is emitted.
    view->OnViewZoom(200);
    const Rect at200 = view->pictureFrame().m_rect;
    wheel(insidePicture, 120);
    EXPECT_EQ(view->pictureFrame().m_rect, at200);
    EXPECT_EQ(taken.count(), 0);

    // During a crop drag the wheel does nothing.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(40, 30));
    wheel(insidePicture, -120);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(40, 30));
    // The wheel during the crop drag changed nothing, and the release changed no zoom.
    EXPECT_EQ(view->pictureFrame().m_rect, at200);
    EXPECT_EQ(taken.count(), 0);
}

TEST_F(ViewToolsTest, PlusAndMinusKeysStepTheZoom)
{
    QSignalSpy taken(view.get(), &CHuesetView::zoomTaken);
    // Plus and Equal each step in and keypad Minus steps out, giving 125, 150 and back to 125.
    QTest::keyClick(view.get(), Qt::Key_Plus);
    QTest::keyClick(view.get(), Qt::Key_Equal);
    QTest::keyClick(view.get(), Qt::Key_Minus, Qt::KeypadModifier);
    // With Ctrl the keys are someone else's.
    QTest::keyClick(view.get(), Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_EQ(taken.count(), 3);
    EXPECT_EQ(taken.at(0).at(0).toInt(), 125);
    EXPECT_EQ(taken.at(1).at(0).toInt(), 150);
    EXPECT_EQ(taken.at(2).at(0).toInt(), 125);
    // 125 % of 400 x 300.
    EXPECT_EQ(view->pictureFrame().m_rect.width(), 500);
    EXPECT_EQ(view->pictureFrame().m_rect.height(), 375);
}

TEST_F(ViewToolsTest, EnlargementIsWarnedUnderTheLabelAndDetailedInTheTooltip)
{
    // At 100 % the 80 x 60 frame covers 80 x 60 picture pixels: no enlargement.
    EXPECT_EQ(view->upscaleWarning(), QString());
    EXPECT_EQ(view->cropToolTip(), QStringLiteral("原图 80 x 60 → 80 x 60"));
    const QImage plain = view->grab().toImage();

    view->OnViewZoom(200);
    // At 200 % the 80 x 60 frame covers 40 x 30 picture pixels, an enlargement of 2.0.
    EXPECT_EQ(view->upscaleWarning(), QStringLiteral("放大 2.0 倍"));
    EXPECT_EQ(view->cropToolTip(), QStringLiteral("原图 40 x 30 → 80 x 60"));
    const QImage warned = view->grab().toImage();
    // Counts pixels in the top-left 85 x 40 area that turned amber only after the zoom, so amber
    // that was already there does not count.
    int amber = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 85; ++x)
            amber += warned.pixel(x, y) == qRgb(255, 193, 7) && plain.pixel(x, y) != qRgb(255, 193, 7);
    EXPECT_GT(amber, 50) << "the warning line is drawn";

    // (40, 30) is inside the crop frame, so the tip gives the picture pixels covered and the
    // target size.
    QHelpEvent onFrame(QEvent::ToolTip, QPoint(40, 30), view->mapToGlobal(QPoint(40, 30)));
    QCoreApplication::sendEvent(view.get(), &onFrame);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("原图 40 x 30 → 80 x 60"));
    // A tooltip event away from the frame lets the tip go.
    QHelpEvent offFrame(QEvent::ToolTip, insidePicture, view->mapToGlobal(insidePicture));
    QCoreApplication::sendEvent(view.get(), &offFrame);
    // The tip fades out after a moment.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST_F(ViewToolsTest, ThirdsGuidesShowOnlyWhileTheCropFrameIsDragged)
{
    // The frame (5, 5, 85, 65) lies on white; its first third column is x 31.
    const QPoint onGuide(31, 50);
    const QPoint besideGuide(32, 50);
    EXPECT_EQ(screenPixel(onGuide), qRgb(255, 255, 255));
    EXPECT_EQ(screenPixel(besideGuide), qRgb(255, 255, 255));
    // A press inside the frame starts a crop drag, and the guides appear with it.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_NE(screenPixel(besideGuide), qRgb(255, 255, 255)) << "the guide's shadow shows on white";
    // The frame follows the pointer by (100, 100).
    QTest::mouseMove(view.get(), QPoint(140, 130));
    // The frame moved by (100, 100): the guide went with it.
    EXPECT_EQ(screenPixel(besideGuide), qRgb(255, 255, 255));
    EXPECT_NE(screenPixel(besideGuide + QPoint(100, 100)), qRgb(255, 255, 255));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(140, 130));
    // After the release the guides are gone again.
    EXPECT_EQ(screenPixel(besideGuide + QPoint(100, 100)), qRgb(255, 255, 255));
}

} // namespace
} // namespace hueset
