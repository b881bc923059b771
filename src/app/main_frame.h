#pragma once

#include "app/host_notify.h"

#include <QMainWindow>

class QDockWidget;

namespace hueset {

// The tool's only top-level window: the picture view fills it, the adjustment panel stands
// against its right edge, and closing it, whichever way, tells the host once.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Takes ownership of view and panel. The notifier must outlive the frame.
    CMainFrame(QWidget* view, QWidget* panel, HostNotifier& notifier, HostNotification notification,
        QWidget* parent = nullptr);

    QDockWidget* panelDock() const { return m_pPanelDock; }

    // No context menu: it would offer to hide the panel.
    QMenu* createPopupMenu() override;

public Q_SLOTS:
    // Ctrl+Z and Alt+Backspace land here; there is nothing to undo yet.
    void OnEditUndo();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    HostNotifier& m_notifier;
    HostNotification m_notification;
    bool m_bHostNotified = false;
    QDockWidget* m_pPanelDock = nullptr;
};

} // namespace hueset
