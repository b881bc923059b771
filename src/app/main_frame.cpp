#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QHBoxLayout>

namespace hueset {

CMainFrame::CMainFrame(
    QWidget* view, QWidget* panel, HostNotifier& notifier, HostNotification notification, QWidget* parent)
    : QMainWindow(parent)
    , m_notifier(notifier)
    , m_notification(std::move(notification))
{
    setWindowTitle(QStringLiteral("Borvex - 裁剪图片"));
    setCentralWidget(view);
    // The arrow keys move the crop frame from the start, without a click into the view first.
    view->setFocus();

    // The panel is part of the window, not a tool window: it cannot be floated, moved or closed.
    m_pPanelDock = new QDockWidget(this);
    m_pPanelDock->setObjectName(QStringLiteral("panelDock"));
    m_pPanelDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_pPanelDock->setAllowedAreas(Qt::RightDockWidgetArea);
    auto* noTitle = new QWidget(m_pPanelDock);
    // An empty layout gives the bar a zero size hint instead of an invalid one.
    new QHBoxLayout(noTitle);
    noTitle->layout()->setContentsMargins(0, 0, 0, 0);
    m_pPanelDock->setTitleBarWidget(noTitle);
    m_pPanelDock->setWidget(panel);
    addDockWidget(Qt::RightDockWidgetArea, m_pPanelDock);

    auto* undo = new QAction(this);
    undo->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace) });
    connect(undo, &QAction::triggered, this, &CMainFrame::OnEditUndo);
    addAction(undo);
}

QMenu* CMainFrame::createPopupMenu()
{
    return nullptr;
}

void CMainFrame::OnEditUndo() { }

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Told before the window goes, so the host finds the saved picture complete.
    if (!m_bHostNotified) {
        m_bHostNotified = true;
        m_notifier.notify(m_notification);
    }
    QMainWindow::closeEvent(event);
}

} // namespace hueset
