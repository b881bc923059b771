/*
 * Exercises a standalone CSliderBar. It checks each slider row from g_sliderTable for its label
 * text and range, how the reset button and IsModified follow the slider positions, and which user
 * actions emit colourChanged. It also covers the four action buttons, how OnButBarClick maps
 * indexes to transform and zoom requests, and the zoom box under StepZoom, SetZoom and item
 * clicks. The helpers find children by object names built from table IDs, and Args reduces a spy
 * to the first argument of each emission.
 */
#include "panel/slider_bar.h"
#include "panel/slider_table.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace hueset {
namespace {

class SliderBarTest : public ::testing::Test {
protected:
    // Sliders are named "slider" followed by their table ID, for example "slider1007".
    QSlider* Slider(int nSliderID) const
    {
        return m_bar.findChild<QSlider*>(QStringLiteral("slider%1").arg(nSliderID));
    }
    QString Label(int nSliderID) const
    {
        // The label is looked up by the row's nLabelID, not the slider ID. FindSliderInfo returns
        // null for IDs outside the table, so only table slider IDs may be passed here.
        const int nLabelID = FindSliderInfo(nSliderID)->nLabelID;
        return m_bar.findChild<QLabel*>(QStringLiteral("label%1").arg(nLabelID))->text();
    }
    QPushButton* Button(const char* pszName) const
    {
        return m_bar.findChild<QPushButton*>(QLatin1String(pszName));
    }
    QComboBox* ZoomBox() const { return m_bar.findChild<QComboBox*>(QStringLiteral("zoomBox")); }

    // Keeps the emissions in order, so comparing the result checks both how many signals came and
    // what each one carried.
    static QList<int> Args(const QSignalSpy& spy)
    {
        QList<int> args;
        for (const QList<QVariant>& call : spy)
            args.append(call.at(0).toInt());
        return args;
    }

    // The bar has no parent and is a top-level widget. Only the tests that need real mouse or
    // window events show it.
    CSliderBar m_bar;
};

TEST_F(SliderBarTest, StartsAtDefaultsWithResetDisabled)
{
    // In table row order 1001, 1003, 1005, 1007, 1010: three default positions of 20 at scale
    // 0.05, one of 0 at 0.05, and hue at 0.
    const char* const labels[] = { "1.00", "0.00", "1.00", "0", "1.00" };
    for (size_t i = 0; i < g_sliderTable.size(); ++i) {
        const int nId = g_sliderTable[i].nSliderID;
        ASSERT_NE(Slider(nId), nullptr) << nId;
        EXPECT_EQ(Label(nId), QLatin1String(labels[i])) << nId;
        EXPECT_EQ(Slider(nId)->orientation(), Qt::Horizontal);
        EXPECT_EQ(Slider(nId)->tickPosition(), QSlider::NoTicks);
    }
    EXPECT_FALSE(m_bar.IsModified());
    EXPECT_FALSE(Button("resetButton")->isEnabled());
    // The default position of 20 times the single-precision 0.05f, widened to double. This is not
    // exactly 1.0.
    EXPECT_EQ(m_bar.GetSliderValue(1001), 20 * static_cast<double>(0.05f));
    // 1009 is not a table row, and such an ID reads 0.0.
    EXPECT_EQ(m_bar.GetSliderValue(1009), 0.0);
}

TEST_F(SliderBarTest, RangesEndWhereTheTableSays)
{
    struct Case {
        int nSliderID;
        const char* pszMin;
        const char* pszMax;
    };
    const Case cases[] = {
        { 1001, "0.20", "4.00" },
        { 1003, "-1.00", "1.00" },
        { 1005, "0.00", "3.00" },
        { 1007, "-180", "180" },
        { 1010, "0.20", "4.00" },
    };
    for (const Case& c : cases) {
        QSlider* slider = Slider(c.nSliderID);
        // Going to the minimum and then one step further shows that the label stops at the end.
        // For example, contrast's minimum position 4 times 0.05 gives "0.20", and hue's 45 times 4
        // gives "180".
        slider->triggerAction(QAbstractSlider::SliderToMinimum);
        slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(Label(c.nSliderID), QLatin1String(c.pszMin)) << c.nSliderID;
        slider->triggerAction(QAbstractSlider::SliderToMaximum);
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(Label(c.nSliderID), QLatin1String(c.pszMax)) << c.nSliderID;
    }
    // Hue is still at its maximum position 45, and 45 × 4.0f is exactly 180.
    EXPECT_EQ(m_bar.GetSliderValue(1007), 180.0);
}

TEST_F(SliderBarTest, ResetButtonFollowsWhetherASliderIsAwayFromDefault)
{
    QSlider* hue = Slider(1007);
    // One step up moves hue from position 0 to 1, which is 1 × 4 and shows as "4" with no
    // decimals.
    hue->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Label(1007), QStringLiteral("4"));
    EXPECT_TRUE(m_bar.IsModified());
    EXPECT_TRUE(Button("resetButton")->isEnabled());

    // -7 × 0.05 gives "-0.35". Returning to 0 leaves brightness at its default, but reset stays
    // enabled because any slider away from its default keeps it enabled.
    Slider(1003)->setValue(-7);
    EXPECT_EQ(Label(1003), QStringLiteral("-0.35"));
    Slider(1003)->setValue(0);
    EXPECT_TRUE(Button("resetButton")->isEnabled()) << "hue is still away";

    // Hue returns to 0, so every slider is back at its default.
    hue->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_FALSE(m_bar.IsModified());
    EXPECT_FALSE(Button("resetButton")->isEnabled());
}

TEST_F(SliderBarTest, ResetRestoresEverySliderAndNotifiesOnce)
{
    for (const SliderInfo& info : g_sliderTable)
        Slider(info.nSliderID)->setValue(info.nMax);
    QSignalSpy spy(&m_bar, &CSliderBar::colourChanged);

    Button("resetButton")->click();
    // A single emission carrying 0, which is not a slider ID, rather than one emission per slider.
    EXPECT_EQ(Args(spy), QList<int> { 0 });
    EXPECT_FALSE(m_bar.IsModified());
    EXPECT_FALSE(Button("resetButton")->isEnabled());
    const char* const labels[] = { "1.00", "0.00", "1.00", "0", "1.00" };
    for (size_t i = 0; i < g_sliderTable.size(); ++i)
        EXPECT_EQ(Label(g_sliderTable[i].nSliderID), QLatin1String(labels[i]));

    // The program's own reset tells no one.
    Slider(1005)->setValue(3);
    spy.clear();
    m_bar.ResetSliders();
    EXPECT_TRUE(spy.isEmpty());
    // The label is still refreshed to 20 × 0.05.
    EXPECT_EQ(Label(1005), QStringLiteral("1.00"));
}

TEST_F(SliderBarTest, EveryStepOfADragNotifiesAndTheReleaseDoesNot)
{
    QSlider* saturation = Slider(1005);
    QSignalSpy spy(&m_bar, &CSliderBar::colourChanged);
    // Holding the slider down simulates a drag. With tracking on, each position change also
    // changes the value.
    saturation->setSliderDown(true);
    for (int nPos : { 21, 22, 25, 24 })
        saturation->setSliderPosition(nPos);
    // Four emissions, one per position, all carrying the saturation ID. The last position, 24,
    // gives 24 × 0.05 = "1.20".
    EXPECT_EQ(Args(spy), (QList<int> { 1005, 1005, 1005, 1005 }));
    EXPECT_EQ(Label(1005), QStringLiteral("1.20"));
    saturation->setSliderDown(false);
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(SliderBarTest, MouseDragNotifiesWhileMovingOnly)
{
    m_bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_bar));
    QSlider* contrast = Slider(1001);
    // The option is filled the way the style needs it to compute where the handle is drawn, so the
    // press lands on the handle.
    QStyleOptionSlider option;
    option.initFrom(contrast);
    option.orientation = Qt::Horizontal;
    option.minimum = contrast->minimum();
    option.maximum = contrast->maximum();
    option.sliderPosition = contrast->sliderPosition();
    option.sliderValue = contrast->value();
    const QRect handle
        = contrast->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, contrast);

    QSignalSpy spy(&m_bar, &CSliderBar::colourChanged);
    QSignalSpy values(contrast, &QSlider::valueChanged);
    QPoint point = handle.center();
    QTest::mousePress(contrast, Qt::LeftButton, {}, point);
    // Four moves of 6 pixels each drag the handle to the right.
    for (int i = 0; i < 4; ++i) {
        point += QPoint(6, 0);
        QTest::mouseMove(contrast, point);
    }
    const qsizetype nWhileDragging = spy.count();
    QTest::mouseRelease(contrast, Qt::LeftButton, {}, point);
    EXPECT_GE(nWhileDragging, 2);
    // Each value change during the drag produces exactly one colourChanged.
    EXPECT_EQ(nWhileDragging, values.count());
    EXPECT_EQ(spy.count(), nWhileDragging) << "the release notifies nothing";
    // Every emission carries the contrast ID.
    EXPECT_TRUE(Args(spy).count(1001) == spy.count());
}

TEST_F(SliderBarTest, KeysNotifyPerChange)
{
    m_bar.show();
    QSlider* gamma = Slider(1010);
    QSignalSpy spy(&m_bar, &CSliderBar::colourChanged);
    // Right, PageUp and End each change the value once. End moves to the maximum position 80,
    // which gives "4.00".
    QTest::keyClick(gamma, Qt::Key_Right);
    QTest::keyClick(gamma, Qt::Key_PageUp);
    QTest::keyClick(gamma, Qt::Key_End);
    EXPECT_EQ(Args(spy), (QList<int> { 1010, 1010, 1010 }));
    EXPECT_EQ(Label(1010), QStringLiteral("4.00"));
}

TEST_F(SliderBarTest, ActionButtonsRequestAtOnce)
{
    struct Case {
        const char* pszButton;
        // A pointer to the signal, so each case can build its QSignalSpy from it.
        void (CSliderBar::*signal)();
    };
    const Case cases[] = {
        { "previewButton", &CSliderBar::previewRequested },
        { "okButton", &CSliderBar::okRequested },
        { "cancelButton", &CSliderBar::cancelRequested },
        { "defaultButton", &CSliderBar::defaultRequested },
    };
    for (const Case& c : cases) {
        QSignalSpy spy(&m_bar, c.signal);
        QPushButton* button = Button(c.pszButton);
        ASSERT_NE(button, nullptr) << c.pszButton;
        EXPECT_TRUE(button->isEnabled());
        // None of the buttons is auto-default, so in a dialog none of them can become the button
        // that Enter presses.
        EXPECT_FALSE(button->autoDefault());
        button->click();
        EXPECT_EQ(spy.count(), 1) << c.pszButton;
    }
}

TEST_F(SliderBarTest, ButBarIndexesBecomeTransformsAndZoomSteps)
{
    QSignalSpy transforms(&m_bar, &CSliderBar::transformRequested);
    QSignalSpy zooms(&m_bar, &CSliderBar::zoomRequested);
    // Indexes 0 to 3 map to transforms 4, 3, 1 and 2, in that order. Indexes 6 and -1 emit
    // nothing.
    for (int nIndex : { 0, 1, 2, 3, 6, -1 })
        m_bar.OnButBarClick(nIndex);
    EXPECT_EQ(Args(transforms), (QList<int> { 4, 3, 1, 2 }));
    EXPECT_TRUE(zooms.isEmpty());

    // Index 4 steps the zoom up and index 5 steps it down. Starting from 100 this gives 125, then
    // 100, then 75, and the box text follows.
    m_bar.OnButBarClick(4);
    m_bar.OnButBarClick(5);
    m_bar.OnButBarClick(5);
    EXPECT_EQ(Args(zooms), (QList<int> { 125, 100, 75 }));
    EXPECT_EQ(ZoomBox()->currentText(), QStringLiteral("75%"));
}

TEST_F(SliderBarTest, ZoomBoxStartsWithTextAndNoSelection)
{
    QComboBox* box = ZoomBox();
    ASSERT_NE(box, nullptr);
    const QStringList items { QStringLiteral("最适合"), QStringLiteral("10%"), QStringLiteral("25%"),
        QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"),
        QStringLiteral("150%"), QStringLiteral("175%"), QStringLiteral("200%") };
    ASSERT_EQ(box->count(), items.size());
    for (int i = 0; i < box->count(); ++i)
        EXPECT_EQ(box->itemText(i), items[i]);
    EXPECT_TRUE(box->isEditable());
    // No item is selected even though the edit shows "100%", which is also an item's text.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->currentText(), QStringLiteral("100%"));
    // With NoInsert, confirming typed text never adds an item.
    EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
}

TEST_F(SliderBarTest, ZoomStepsFromTheBoxText)
{
    struct Case {
        const char* pszText;
        bool bUp;
        const char* pszAfter;
        QList<int> requested;
    };
    // Each case gives the starting text, the direction, the text after the step, and the zooms
    // requested. The step moves 25 from the read value rather than snapping to an item: "60"
    // becomes 85 going up and 35 going down. "30" going down falls below 10 and ends at 10. When
    // no step is possible, for example at 200 going up or at the best-fit text going down, the
    // text stays and nothing is emitted. "-500abc%" reads -500, and going up from it gives 25.
    const Case cases[] = {
        { "最适合", true, "25%", { 25 } },
        { "最适合", false, "最适合", {} },
        { "10%", true, "25%", { 25 } },
        { "10%", false, "10%", {} },
        { "200%", true, "200%", {} },
        { "200%", false, "175%", { 175 } },
        { "25%", false, "10%", { 10 } },
        { "190", true, "200%", { 200 } },
        { "30", false, "10%", { 10 } },
        { "60", true, "85%", { 85 } },
        { "60", false, "35%", { 35 } },
        // Typed or pasted past the range: the step starts from the limited value.
        { "9999", false, "175%", { 175 } },
        { "9999", true, "9999", {} },
        { "-500abc%", true, "25%", { 25 } },
        { "-40", false, "-40", {} },
    };
    for (const Case& c : cases) {
        ZoomBox()->setEditText(QString::fromUtf8(c.pszText));
        QSignalSpy spy(&m_bar, &CSliderBar::zoomRequested);
        m_bar.StepZoom(c.bUp);
        EXPECT_EQ(ZoomBox()->currentText(), QString::fromUtf8(c.pszAfter)) << c.pszText;
        EXPECT_EQ(Args(spy), c.requested) << c.pszText;
    }
}

TEST_F(SliderBarTest, SetZoomKeepsToTheRange)
{
    const struct {
        int nPercent;
        const char* pszShown;
        int nRequested;
    } cases[] = { { 125, "125%", 125 }, { -450, "10%", 10 }, { 0, "10%", 10 }, { 9974, "200%", 200 } };
    for (const auto& c : cases) {
        QSignalSpy spy(&m_bar, &CSliderBar::zoomRequested);
        m_bar.SetZoom(c.nPercent);
        EXPECT_EQ(ZoomBox()->currentText(), QString::fromUtf8(c.pszShown)) << c.nPercent;
        EXPECT_EQ(Args(spy), QList<int> { c.nRequested }) << c.nPercent;
    }
}

TEST_F(SliderBarTest, ChoosingAnItemRequestsItsZoom)
{
    m_bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_bar));
    QComboBox* box = ZoomBox();
    struct Case {
        int nIndex;
        int nZoom;
    };
    // Clicking item 0, the best-fit item, requests 0. Every other item requests its own percent.
    const Case cases[] = { { 0, 0 }, { 8, 175 }, { 1, 10 }, { 9, 200 } };
    for (const Case& c : cases) {
        QSignalSpy spy(&m_bar, &CSliderBar::zoomRequested);
        box->showPopup();
        QAbstractItemView* view = box->view();
        const QModelIndex index = view->model()->index(c.nIndex, 0);
        // The popup may not show all ten rows at once, so the row is scrolled into view before its
        // centre is clicked.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        EXPECT_EQ(Args(spy), QList<int> { c.nZoom }) << c.nIndex;
        EXPECT_EQ(box->currentText(), box->itemText(c.nIndex));
    }
    // The box's text follows the chosen item even after a step changed it.
    m_bar.StepZoom(true);
    // Item 9 (200%) is current, so stepping up does nothing. The following step down shows "175%".
    EXPECT_EQ(box->currentText(), QStringLiteral("200%"));
    m_bar.StepZoom(false);
    QSignalSpy spy(&m_bar, &CSliderBar::zoomRequested);
    box->showPopup();
    const QModelIndex index = box->view()->model()->index(9, 0);
    // Clicking the item that is still current still requests its zoom and puts back its text.
    QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {}, box->view()->visualRect(index).center());
    EXPECT_EQ(Args(spy), QList<int> { 200 });
    EXPECT_EQ(box->currentText(), QStringLiteral("200%"));
}

TEST_F(SliderBarTest, EveryControlHasAnAccessibleName)
{
    for (QWidget* child : m_bar.findChildren<QWidget*>()) {
        // Only widgets in the bar's own window are checked, which skips the popup list. Labels are
        // skipped too.
        if (child->window() != &m_bar || qobject_cast<QLabel*>(child))
            continue;
        EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
    }
    EXPECT_EQ(Slider(1007)->accessibleName(), QStringLiteral("色调"));
    EXPECT_EQ(Button("resetButton")->accessibleName(), QStringLiteral("默认(N)"));
    EXPECT_EQ(Button("defaultButton")->accessibleName(), QStringLiteral("默认"));
}

} // namespace
} // namespace hueset
