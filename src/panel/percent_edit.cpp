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

} // namespace

CPercentEdit::CPercentEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setInputMethodHints(Qt::ImhDigitsOnly);
}

void CPercentEdit::keyPressEvent(QKeyEvent* event)
{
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
