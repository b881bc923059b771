#pragma once

#include <QLineEdit>

namespace hueset {

// The zoom box's edit field: only digits can be typed (a "%" already there stays until the
// user deletes it), and Enter confirms the typed percentage. Ctrl+Z and Alt+Backspace undo
// nothing here, as everywhere in the window.
class CPercentEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CPercentEdit(QWidget* parent = nullptr);

Q_SIGNALS:
    // The confirmed zoom, 10 to 200. Connect it queued: the zoom is applied after the key
    // handling has finished.
    void percentEntered(int nPercent);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

} // namespace hueset
