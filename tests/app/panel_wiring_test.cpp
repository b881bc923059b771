#include "app/panel_wiring.h"
#include "panel/slider_bar.h"
#include "view/held_source.h"
#include "view/hueset_view.h"
#include "view/wait_for_picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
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
        ASSERT_TRUE(waitForPicture(*view));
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

    slider(kSaturationSliderID)->triggerAction(QAbstractSlider::SliderToMinimum);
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
    slider(kHueSliderID)->triggerAction(QAbstractSlider::SliderToMinimum);
    const QRgb left = screenPixel(red);
    slider(kHueSliderID)->triggerAction(QAbstractSlider::SliderToMaximum);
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
    EXPECT_EQ(view->pictureFrame().m_fScale, 0.5f);

    QSignalSpy closed(view.get(), &CHuesetView::closeRequested);
    panel.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(closed.count(), 1);
}

// How far a result stands from the screen: for each of its pixels, the largest channel
// difference to the closest of the screen's pixels at most one pixel away. The crop's origin is
// truncated to whole picture pixels, which may shift the result by up to one screen pixel.
struct Distance {
    int max = 0;
    double mean = 0;
};

Distance distance(const QImage& result, const QImage& screen)
{
    Distance d;
    long long sum = 0;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = result.pixel(x, y);
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!screen.rect().contains(x + dx, y + dy))
                        continue;
                    const QRgb q = screen.pixel(x + dx, y + dy);
                    best = std::min(best,
                        std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                            std::abs(qBlue(p) - qBlue(q)) }));
                }
            }
            d.max = std::max(d.max, best);
            sum += best;
        }
    }
    d.mean = double(sum) / (result.width() * result.height());
    return d;
}

// Whatever reaches the zoom box, typed, pasted, confirmed or stepped, the view zooms within
// 10..200 % and the preview shows what the screen shows under the crop frame, the white
// beyond the picture included, with the colour far from neutral.
TEST_F(PanelWiringTest, EveryZoomRouteEndsInRangeAndThePreviewMatchesTheScreen)
{
    // A smooth picture, so that screen and result, sampled a fraction of a pixel apart, agree.
    QImage picture(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            picture.setPixel(x, y, qRgb(40 + x, 200 - y, 60 + (x + y) / 3));
    picture.save(dir.filePath("smooth.png"));
    view = std::make_unique<CHuesetView>(dir.filePath("t.png"), dir.filePath("smooth.png"));
    view->resize(400, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(waitForPicture(*view));
    QImage preview;
    view->m_showPreview = [&preview](const QImage& result) { preview = result; };
    connectPanelToView(panel, *view);
    slider(kBrightnessSliderID)->setValue(-4); // -0.20
    slider(kHueSliderID)->setValue(10); // 40 degrees

    auto* edit = panel.findChild<QLineEdit*>(QStringLiteral("zoomEdit"));
    ASSERT_NE(edit, nullptr);
    const auto paste = [edit](const char* text) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        edit->selectAll();
        edit->paste();
    };
    const auto type = [edit](const char* text) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    };
    const auto enter = [edit] {
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    const auto zoomIn = [this] { panel.OnButBarClick(4); };
    const auto zoomOut = [this] { panel.OnButBarClick(5); };

    const struct {
        const char* name;
        std::function<void()> route;
        const char* shown;
        float scale;
    } cases[] = {
        { "paste -500abc%, zoom in twice", [&] { paste("-500abc%"); zoomIn(); zoomIn(); }, "50%", 0.5f },
        { "paste -500abc%, Enter", [&] { paste("-500abc%"); enter(); }, "10%", 0.099999994f },
        { "type 9999, zoom out", [&] { type("9999"); zoomOut(); }, "175%", 1.75f },
        { "type 9999, Enter", [&] { type("9999"); enter(); }, "200%", 2.0f },
        // Limited to 200, the box is already at the top: nothing happens, as from "200%".
        { "paste 9999, zoom in", [&] { paste("9999"); zoomIn(); }, "9999", 2.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.route();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        ASSERT_EQ(view->pictureFrame().m_fScale, c.scale);

        // The frame (80 x 60, the target's size) 20 pixels up and left of the picture's corner,
        // as far as the view allows, so that it shows both picture and white.
        const Rect placed = view->pictureFrame().m_rect;
        const QPoint want(std::clamp(placed.left - 20, 5, 315), std::clamp(placed.top - 20, 5, 235));
        while (view->cropFrame().m_rect.left != want.x())
            QTest::keyClick(view.get(), view->cropFrame().m_rect.left < want.x() ? Qt::Key_Right : Qt::Key_Left);
        while (view->cropFrame().m_rect.top != want.y())
            QTest::keyClick(view.get(), view->cropFrame().m_rect.top < want.y() ? Qt::Key_Down : Qt::Key_Up);

        preview = QImage();
        panel.findChild<QPushButton*>(QStringLiteral("previewButton"))->click();
        ASSERT_EQ(preview.size(), QSize(80, 60));
        const QImage screen = view->grab().toImage().copy(QRect(want, QSize(80, 60))).convertToFormat(QImage::Format_RGB32);
        // The enlargement warning may cover the frame's top rows on screen; compare below it.
        const QRect compared(0, 20, 80, 40);
        const Distance d = distance(preview.copy(compared), screen.copy(compared));
        EXPECT_LE(d.max, 8);
        EXPECT_LE(d.mean, 1.0);
        EXPECT_EQ(preview.pixel(0, 0), qRgb(255, 255, 255)) << "the white beyond the picture stays white";
    }
}

TEST(PanelWhileLoading, WorksAtOnceAndThePictureArrivesWithItsSettings)
{
    HeldSource held;
    CHuesetView view(std::make_shared<PictureLoading>("t.png", "s.png", held.readers()));
    QStringList problems;
    view.m_showProblem = [&](const QString& message) { problems << message; };
    CSliderBar panel;
    connectPanelToView(panel, view);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto* saturation = panel.findChild<QSlider*>(QStringLiteral("slider1005"));
    saturation->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(saturation->value(), saturation->minimum());
    panel.SetZoom(50);
    panel.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_EQ(problems, QStringList { QStringLiteral("图片“s.png”还在打开，请稍候。") });

    QImage red(200, 150, QImage::Format_RGB32);
    red.fill(qRgb(220, 30, 40));
    held.release(red);
    ASSERT_TRUE(waitForPicture(view));
    EXPECT_EQ(view.pictureFrame().m_fScale, 0.5f);
    const QRgb shown = view.grab().toImage().pixel(
        view.pictureFrame().m_rect.left + 20, view.pictureFrame().m_rect.top + 20);
    EXPECT_NEAR(qRed(shown), qGreen(shown), 1);
    EXPECT_NEAR(qGreen(shown), qBlue(shown), 1);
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
    EXPECT_EQ(view->pictureFrame().m_fScale, 1.5f);
}

} // namespace
} // namespace hueset
