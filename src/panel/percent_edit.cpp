#include "panel/percent_edit.h"

#include "panel/zoom_logic.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace hueset {

namespace {

bool IsDigitText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Typed characters other than digits are refused; control keys (editing, moving, shortcuts)
// carry no printable text and pass.
bool IsRefusedTyping(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return !IsDigitText(text);
}

// Ctrl+Z and Alt+Backspace do nothing anywhere in the window, this edit included.
bool IsUndoKey(const QKeyEvent* event)
{
    const QKeyCombination keys = event->keyCombination();
    return keys == QKeyCombination(Qt::ControlModifier, Qt::Key_Z)
        || keys == QKeyCombination(Qt::AltModifier, Qt::Key_Backspace) || event->matches(QKeySequence::Undo);
}

} // namespace

CPercentEdit::CPercentEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setInputMethodHints(Qt::ImhDigitsOnly);
}

bool CPercentEdit::event(QEvent* event)
{
    // Left unclaimed, the keys go to the window's own (empty) undo command.
    if (event->type() == QEvent::ShortcutOverride && IsUndoKey(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void CPercentEdit::keyPressEvent(QKeyEvent* event)
{
    if (IsUndoKey(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        const int nPercent = ConfirmedZoomPercent(text());
        setText(ZoomText(nPercent));
        Q_EMIT percentEntered(nPercent);
        // Enter ends here: no dialog around the panel may take it for its default button.
        event->accept();
        return;
    }
    if (IsRefusedTyping(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CPercentEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!IsDigitText(event->commitString())) {
        QInputMethodEvent digitsOnly(event->preeditString(), event->attributes());
        QString digits = event->commitString();
        digits.removeIf([](QChar c) { return !(c >= u'0' && c <= u'9'); });
        digitsOnly.setCommitString(digits, event->replacementStart(), event->replacementLength());
        return QLineEdit::inputMethodEvent(&digitsOnly);
    }
    QLineEdit::inputMethodEvent(event);
}

} // namespace hueset
