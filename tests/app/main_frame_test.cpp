/*
 * Tests for CMainFrame, the window built from a view widget, a side panel, a HostNotifier and the
 * notification to send. The checks cover five things: the window's bare layout with the panel
 * locked in a right dock, that every way of closing sends the notification exactly once, that
 * closing during a held picture decode neither waits for it nor notifies twice, that Ctrl+Z and
 * Alt+Backspace are swallowed both in the view and in the zoom box's edit, and that the view has
 * the keyboard when the window first becomes active.
 */
#include "app/main_frame.h"
#include "panel/slider_bar.h"
#include "view/held_source.h"
#include "view/hueset_view.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace hueset {
namespace {

// Stands in for the host and keeps every notification in arrival order, so tests can count them
// and compare them with the one the frame was built with.
class FakeNotifier : public HostNotifier {
public:
    void notify(const HostNotification& notification) override { sent.push_back(notification); }
    std::vector<HostNotification> sent;
};

// Records the keys, other than lone modifiers, that get past the frame.
class KeyRecorder : public QWidget {
public:
    // Each combination that got through, in order; the undo test expects exactly one entry here.
    std::vector<QKeyCombination> pressed;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Modifier presses that arrive on their own are dropped, so that a combination such as
        // Ctrl+Z counts as one entry or none, never as a stray Control press.
        const int key = event->key();
        if (key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Shift)
            pressed.push_back(event->keyCombination());
    }
};

// Members are initialised in declaration order, so notifier, notification, view and panel all
// exist before frame is built from them, and frame is destroyed before notifier.
struct MainFrameTest : testing::Test {
    FakeNotifier notifier;
    const HostNotification notification { "Borvex  ", 1 };
    KeyRecorder* view = new KeyRecorder;
    QWidget* panel = new QWidget;
    // The view and panel are handed over as raw pointers, and the tests never delete them
    // themselves.
    CMainFrame frame { view, panel, notifier, notification };
};

TEST_F(MainFrameTest, HasTheFixedCaptionAndNoBarsOtherThanTheLockedPanel)
{
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Borvex - 裁剪图片"));
    EXPECT_EQ(frame.menuWidget(), nullptr);
    EXPECT_TRUE(frame.findChildren<QToolBar*>().isEmpty());
    EXPECT_EQ(frame.findChild<QStatusBar*>(), nullptr);
    EXPECT_EQ(frame.centralWidget(), view);

    // A dock with NoDockWidgetFeatures cannot be closed, moved or floated; a non-null title bar
    // widget means the default title bar has been replaced.
    QDockWidget* dock = frame.panelDock();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->widget(), panel);
    EXPECT_EQ(frame.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_EQ(dock->features(), QDockWidget::NoDockWidgetFeatures);
    EXPECT_NE(dock->titleBarWidget(), nullptr);
    // The main window's context menu would let the user hide the panel.
    EXPECT_EQ(frame.createPopupMenu(), nullptr);
}

// Each route gets a fresh frame and notifier, so the counts of one route cannot leak into the next
// or into the fixture's notifier.
TEST_F(MainFrameTest, EveryWayOfClosingTellsTheHostExactlyOnce)
{
    const struct {
        const char* name;
        std::function<void(CMainFrame&)> close;
    } ways[] = {
        { "close request from the program", [](CMainFrame& f) { f.close(); } },
        { "close box or Alt+F4 through the platform window",
            [](CMainFrame& f) { f.windowHandle()->close(); } },
        { "a second request after the first",
            [](CMainFrame& f) {
                // Closing, showing again and closing once more must still send only one
                // notification in all.
                f.close();
                f.show();
                f.close();
            } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        FakeNotifier fake;
        CMainFrame f(new QWidget, new QWidget, fake, notification);
        f.show();
        // Waiting for exposure ensures windowHandle() exists, so the platform close route really
        // runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        way.close(f);
        EXPECT_FALSE(f.isVisible());
        // ASSERT rather than EXPECT, so front() is never read on an empty vector.
        ASSERT_EQ(fake.sent.size(), 1u);
        EXPECT_EQ(fake.sent.front(), notification);
    }
}

TEST_F(MainFrameTest, ClosingWhileThePictureIsStillOpeningClosesAtOnceAndAbandonsIt)
{
    HeldSource held; // a decode that would not end by itself
    // The test keeps its own share of the loading, so it can wait on the loading after the view
    // and frame are gone.
    auto loading = std::make_shared<PictureLoading>("t.jpg", "s.jpg", held.readers());
    FakeNotifier fake;
    {
        // The block scope destroys the frame, and the view inside it, before the checks that
        // follow.
        CMainFrame f(new CHuesetView(loading), new QWidget, fake, notification);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        // The test waits up to 10 s until the decode has really begun, so the close happens during
        // the decode.
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.started.load(); }, 10000));

        f.windowHandle()->close();
        // Closed and the host told while the decode still runs: nobody waited for it.
        EXPECT_FALSE(f.isVisible());
        // The decode is still running when the close returns, which shows the close did not wait
        // for it.
        EXPECT_FALSE(held.stopped);
        EXPECT_EQ(fake.sent.size(), 1u);
        // A further close after the notification must not send a second one, as the count after
        // the block confirms.
        f.close();
    }
    // The view went with the frame and gave the decode up.
    EXPECT_TRUE(loading->waitFinished(std::chrono::seconds(10)));
    EXPECT_TRUE(held.stopped);
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent.front(), notification);
}

TEST_F(MainFrameTest, UndoKeysAreTakenByTheFrameAndChangeNothing)
{
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    view->setFocus();

    // Two undo combinations are sent, followed by a plain key as a control case.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Backspace, Qt::AltModifier);
    QTest::keyClick(view, Qt::Key_A);

    ASSERT_EQ(view->pressed.size(), 1u) << "only the plain key reaches the view";
    EXPECT_EQ(view->pressed.front(), QKeyCombination(Qt::Key_A));
    EXPECT_TRUE(frame.isVisible());
    // No notification was sent, which shows the undo keys did not close the window.
    EXPECT_TRUE(notifier.sent.empty());
}

TEST(MainFrameFocus, TheViewHasTheKeyboardAtStart)
{
    FakeNotifier notifier;
    auto* view = new KeyRecorder;
    // StrongFocus lets the view take focus; the real CSliderBar beside it is a competitor that
    // must not take focus at start.
    view->setFocusPolicy(Qt::StrongFocus);
    CMainFrame frame { view, new CSliderBar, notifier, { "Borvex  ", 1 } };
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(view->pressed, std::vector<QKeyCombination> { QKeyCombination(Qt::Key_Right) });
}

// The zoom box's edit would undo the user's typing on its own; in this window the keys do
// nothing wherever the keyboard is.
TEST(MainFrameUndo, UndoKeysChangeNothingInTheZoomEditEither)
{
    FakeNotifier notifier;
    auto* panel = new CSliderBar;
    CMainFrame frame { new KeyRecorder, panel, notifier, { "Borvex  ", 1 } };
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* edit = panel->findChild<QLineEdit*>(QStringLiteral("zoomEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The zoom box holds the keyboard for its edit.
    QWidget* focus = QApplication::focusWidget();
    // The zoom box may keep the focus itself and pass keys on to its edit, so either widget is
    // accepted.
    ASSERT_TRUE(focus == edit || focus == edit->parentWidget());

    // Selecting all first makes the typed "150" replace whatever the edit held.
    edit->selectAll();
    QTest::keyClicks(focus, QStringLiteral("150"));
    ASSERT_EQ(edit->text(), QStringLiteral("150"));
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("150"));
    QTest::keyClick(focus, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("150"));
    // Other editing keys still work.
    QTest::keyClick(focus, Qt::Key_Backspace);
    // Plain Backspace still deletes one character: "150" becomes "15".
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
}

} // namespace
} // namespace hueset
