/*
 * Drives a CSliderBar hosted in a QDialog with simulated keys and clicks to check the zoom box's
 * CPercentEdit. The fixture finds the box and its edit by object name, shows the dialog and waits
 * until it is active, because Press sends keys to whatever widget currently holds the focus. The
 * cases check what Enter turns typed text into, and that the resulting zoomRequested arrives once,
 * only after the event loop runs. They also check that Enter reaches no dialog default button or
 * other bar signal, that leaving the edit requests nothing, and which characters the edit accepts.
 */
#include "panel/percent_edit.h"
#include "panel/slider_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// The panel inside a dialog, the strictest host: a dialog presses its default button on Enter.
class PercentEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout is parented to the dialog, so the dialog ends up owning the bar and deletes
        // it when the fixture goes away.
        auto* layout = new QVBoxLayout(&m_dialog);
        m_pBar = new CSliderBar(&m_dialog);
        layout->addWidget(m_pBar);
        // Both lookups depend on the object names "zoomBox" and "zoomEdit" that the bar gives its
        // children.
        m_pBox = m_pBar->findChild<QComboBox*>(QStringLiteral("zoomBox"));
        m_pEdit = m_pBar->findChild<CPercentEdit*>(QStringLiteral("zoomEdit"));
        ASSERT_NE(m_pEdit, nullptr);
        // Keys typed into an editable combo box are handled by its line edit, so this confirms
        // that CPercentEdit is what receives them.
        ASSERT_EQ(m_pBox->lineEdit(), m_pEdit);
        m_dialog.show();
        QApplication::setActiveWindow(&m_dialog);
        // Key clicks need a focused widget, and none exists until the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
    }

    // Puts the keyboard focus into the box's edit and types like the user.
    void FocusBox()
    {
        // The assertion makes sure Press has a target; a null focus widget would send the keys
        // nowhere.
        m_pBox->setFocus();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
    }
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // The dialog is a member so that it outlives the raw child pointers below, which it owns.
    QDialog m_dialog;
    CSliderBar* m_pBar = nullptr;
    QComboBox* m_pBox = nullptr;
    CPercentEdit* m_pEdit = nullptr;
};

TEST_F(PercentEditTest, EnterConfirmsTheTypedPercentLater)
{
    struct Case {
        const char* pszText;
        const char* pszShown;
        int nZoom;
    };
    // Typed text, then the box text and zoom after Enter. The text is cut at its last %, its
    // leading integer is read and the result is limited to 10..200. "1%5%" becomes "1%5", reads 1
    // and is raised to 10. "5" is raised to 10, "250" is lowered to 200, and text with no leading
    // digits reads 0 and ends at 10.
    const Case cases[] = {
        { "5", "10%", 10 },
        { "250", "200%", 200 },
        { "150", "150%", 150 },
        { "150%", "150%", 150 },
        { "1%5%", "10%", 10 },
        { "最适合", "10%", 10 },
        { "", "10%", 10 },
    };
    for (const Case& c : cases) {
        // The previous case's Enter left no widget focused, so the focus must be set again for
        // each case.
        FocusBox();
        m_pEdit->setText(QString::fromUtf8(c.pszText));
        // The spy starts after setText, so it only records what Enter causes.
        QSignalSpy zooms(m_pBar, &CSliderBar::zoomRequested);
        Press(Qt::Key_Return);
        EXPECT_EQ(m_pBox->currentText(), QLatin1String(c.pszShown)) << c.pszText;
        EXPECT_TRUE(zooms.isEmpty()) << "the zoom is posted, not sent inside the key handling";
        EXPECT_EQ(QApplication::focusWidget(), nullptr) << "Enter leaves no widget with the focus";
        // Running the event loop delivers the posted request that the previous line showed had not
        // yet arrived.
        QCoreApplication::processEvents();
        ASSERT_EQ(zooms.count(), 1) << c.pszText;
        EXPECT_EQ(zooms.at(0).at(0).toInt(), c.nZoom) << c.pszText;
    }
}

// Counts the Enter key presses that reach a widget.
class EnterCounter : public QObject {
public:
    int m_nEnters = 0;
    // Only observes: returning false lets every key continue to the dialog's own handling. The
    // boolean adds 0 or 1.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int nKey = static_cast<QKeyEvent*>(event)->key();
            m_nEnters += nKey == Qt::Key_Return || nKey == Qt::Key_Enter;
        }
        return false;
    }
};

TEST_F(PercentEditTest, EnterPressesNoButton)
{
    EnterCounter dialogEnters;
    // An Enter the edit did not consume would propagate to the dialog, where this filter counts
    // it.
    m_dialog.installEventFilter(&dialogEnters);
    // Spies for every bar signal except zoomRequested, which Enter is meant to emit. They are on
    // the heap because QSignalSpy cannot be copied into a list, and they are deleted at the end.
    QList<QSignalSpy*> spies {
        new QSignalSpy(m_pBar, &CSliderBar::previewRequested),
        new QSignalSpy(m_pBar, &CSliderBar::okRequested),
        new QSignalSpy(m_pBar, &CSliderBar::cancelRequested),
        new QSignalSpy(m_pBar, &CSliderBar::defaultRequested),
        new QSignalSpy(m_pBar, &CSliderBar::colourChanged),
        new QSignalSpy(m_pBar, &CSliderBar::transformRequested),
    };
    QSignalSpy accepted(&m_dialog, &QDialog::accepted);
    // A button that had the focus last must not become the target of Enter either.
    m_pBar->findChild<QPushButton*>(QStringLiteral("okButton"))->setFocus();
    FocusBox();
    m_pEdit->setText(QStringLiteral("75"));
    // Uses the keypad Enter key, where the other test uses Return, so both keys are covered.
    Press(Qt::Key_Enter);
    QCoreApplication::processEvents();
    for (QSignalSpy* spy : spies)
        EXPECT_TRUE(spy->isEmpty()) << spy->signal().constData();
    EXPECT_TRUE(accepted.isEmpty());
    EXPECT_TRUE(m_dialog.isVisible());
    // The box keeps its ten items, so confirming the text inserts nothing.
    EXPECT_EQ(m_pBox->count(), 10) << "Enter adds no item";
    EXPECT_EQ(dialogEnters.m_nEnters, 0) << "Enter ends in the edit";
    qDeleteAll(spies);
}

TEST_F(PercentEditTest, LeavingTheEditRequestsNothing)
{
    FocusBox();
    m_pEdit->setText(QStringLiteral("150%"));
    QSignalSpy zooms(m_pBar, &CSliderBar::zoomRequested);
    m_pBar->findChild<QPushButton*>(QStringLiteral("okButton"))->setFocus();
    // Delivers the focus change before checking. The text stays as typed ("150%") rather than
    // being normalised, which only Enter does.
    QCoreApplication::processEvents();
    EXPECT_TRUE(zooms.isEmpty());
    EXPECT_EQ(m_pBox->currentText(), QStringLiteral("150%"));
}

TEST_F(PercentEditTest, OnlyDigitsCanBeTyped)
{
    FocusBox();
    m_pEdit->setText(QStringLiteral("100%"));
    // Position 3 puts the cursor just before the '%'. Of "a5%-x" only the 5 is accepted, giving
    // "1005%". The first Backspace removes that 5, End moves past the '%', and the second
    // Backspace removes it.
    m_pEdit->setCursorPosition(3);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a5%-x"));
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("1005%")) << "the % already there stays";
    Press(Qt::Key_Backspace);
    Press(Qt::Key_End);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("100"));

    // Nothing completes a typed number into one of the items.
    m_pEdit->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    EXPECT_EQ(m_pEdit->text(), QStringLiteral("5"));
}

TEST_F(PercentEditTest, ChoosingBestFitThenEnterZoomsToTen)
{
    // Opens the popup and clicks the middle of row 0, the best-fit item, in the view's viewport.
    m_pBox->showPopup();
    QAbstractItemView* view = m_pBox->view();
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    ASSERT_EQ(m_pBox->currentText(), QStringLiteral("最适合"));
    FocusBox();
    QSignalSpy zooms(m_pBar, &CSliderBar::zoomRequested);
    Press(Qt::Key_Return);
    QCoreApplication::processEvents();
    // The best-fit text has no leading digits, so Enter reads 0, which is raised to 10 and shown
    // as "10%".
    EXPECT_EQ(m_pBox->currentText(), QStringLiteral("10%"));
    ASSERT_EQ(zooms.count(), 1);
    EXPECT_EQ(zooms.at(0).at(0).toInt(), 10);
}

} // namespace
} // namespace hueset
