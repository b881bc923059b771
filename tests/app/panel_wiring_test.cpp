#include "app/panel_wiring.h"

#include "panel/slider_bar.h"
#include "view/hueset_view.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// The view and the panel joined as in the main window, on a colourful 200 x 150 picture.
class PanelWiringTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<CHuesetView> view;
    CSliderBar panel;

    void SetUp() override
    {
        QImage picture(200, 150, QImage::Format_RGB32);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                picture.setPixel(x, y, x < 100 ? qRgb(220, 30, 40) : qRgb(30, 60, 230));
        picture.save(dir.filePath("s.png"));
        QImage(80, 60, QImage::Format_RGB32).save(dir.filePath("t.png"));
        view = std::make_unique<CHuesetView>(dir.filePath("t.png"), dir.filePath("s.png"));
        view->resize(400, 300);
        connectPanelToView(panel, *view);
    }

    QRgb screenPixel(QPoint at) { return view->grab().toImage().pixel(at); }
    QSlider* slider(int id) { return panel.findChild<QSlider*>(QStringLiteral("slider%1").arg(id)); }
};

TEST_F(PanelWiringTest, SlidersRecolourTheViewLive)
{
    // The picture stands at (110, 85, 310, 235); its red half left of x 210.
    const QPoint red(150, 150);
    const QRgb before = screenPixel(red);
    EXPECT_EQ(before, qRgb(220, 30, 40));

    slider(1005)->triggerAction(QAbstractSlider::SliderToMinimum); // saturation 0
    const QRgb grey = screenPixel(red);
    EXPECT_NEAR(qRed(grey), qGreen(grey), 1);
    EXPECT_NEAR(qGreen(grey), qBlue(grey), 1);
    // A luminance grey: 0.3086 R + 0.6094 G + 0.0820 B.
    EXPECT_NEAR(qRed(grey), 0.3086 * 220 + 0.6094 * 30 + 0.0820 * 40, 1.5);

    panel.findChild<QPushButton*>(QStringLiteral("resetButton"))->click();
    EXPECT_EQ(screenPixel(red), before);
}

TEST_F(PanelWiringTest, HueAtEitherEndLooksTheSame)
{
    const QPoint red(150, 150);
    slider(1007)->triggerAction(QAbstractSlider::SliderToMinimum);
    const QRgb left = screenPixel(red);
    slider(1007)->triggerAction(QAbstractSlider::SliderToMaximum);
    const QRgb right = screenPixel(red);
    EXPECT_NE(left, qRgb(220, 30, 40));
    EXPECT_NEAR(qRed(left), qRed(right), 1);
    EXPECT_NEAR(qGreen(left), qGreen(right), 1);
    EXPECT_NEAR(qBlue(left), qBlue(right), 1);
}

TEST_F(PanelWiringTest, ButtonsAndZoomReachTheView)
{
    panel.OnButBarClick(2); // rotate clockwise
    QCoreApplication::processEvents();
    EXPECT_EQ(view->picture().size(), QSize(150, 200));

    panel.SetZoom(50);
    EXPECT_EQ(view->placement().m_fScale, 0.5f);

    QSignalSpy closed(view.get(), &CHuesetView::closeRequested);
    panel.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PanelWiringTest, ZoomBoxFollowsTheWheelAndStepsOnFromThere)
{
    view->grab(); // lays the picture out at (110, 85, 310, 235)
    QSignalSpy requested(&panel, &CSliderBar::zoomRequested);
    auto* box = panel.findChild<QComboBox*>(QStringLiteral("zoomBox"));
    QWheelEvent notch(QPointF(110, 85), QPointF(view->mapToGlobal(QPoint(110, 85))), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.get(), &notch);
    EXPECT_EQ(box->currentText(), QStringLiteral("125%"));
    // Showing the view's own zoom asks the view for nothing.
    EXPECT_EQ(requested.count(), 0);
    EXPECT_EQ(view->pictureFrame().m_rect.left, 110);

    panel.StepZoom(true);
    EXPECT_EQ(box->currentText(), QStringLiteral("150%"));
    EXPECT_EQ(view->placement().m_fScale, 1.5f);
}

} // namespace
} // namespace hueset
