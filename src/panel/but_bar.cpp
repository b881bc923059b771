/*
 * A fixed-size strip of picture buttons, each drawn with a bevelled edge. The press and hover
 * logic lives in m_state; this widget feeds it the pointer's x position from Qt mouse events and
 * repaints when it reports a change. A release on a pressed button emits clicked with that
 * button's index through a queued call. Hovering starts a short single-shot timer whose ShowTip
 * shows the tip of the button still under the pointer. Qt's ToolTip events are handled here so
 * that a tip stays bound to its button's cell.
 */
#include "panel/but_bar.h"

#include "panel/button_pictures.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace hueset {

namespace {

// The classic one-pixel inner bevel: light above and left, dark below and right; reversed
// and deeper when the button is down.
void DrawCellEdge(QPainter& painter, const QRect& cell, const QPalette& palette, bool bSunken)
{
    const QColor topLeft = bSunken ? palette.color(QPalette::Shadow) : palette.color(QPalette::Light);
    const QColor bottomRight = bSunken ? palette.color(QPalette::Midlight) : palette.color(QPalette::Dark);
    const int l = cell.left(), t = cell.top(), r = cell.right(), b = cell.bottom();
    painter.setPen(topLeft);
    // The top and left lines stop one pixel short, so the bottom-right colour owns the bottom-left
    // and top-right corners.
    painter.drawLine(l, t, r - 1, t);
    painter.drawLine(l, t, l, b - 1);
    painter.setPen(bottomRight);
    painter.drawLine(l, b, r, b);
    painter.drawLine(r, t, r, b);
}

} // namespace

ButBar::ButBar(QWidget* parent)
    : ButBar(ButtonPictureDirs(), parent)
{
}

ButBar::ButBar(const QStringList& pictureDirs, QWidget* parent)
    : QWidget(parent)
    , m_pictures(LoadButtonPictures(pictureDirs))
{
    setFixedSize(ButBarState::kBarWidth, ButBarState::kBarHeight);
    // Tracking delivers move events with no button held, which hover tips need.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("图片按钮"));
    // Qt's own tooltip wake-up waits much longer than these buttons want.
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(kTipDelayMs);
    connect(&m_tipTimer, &QTimer::timeout, this, &ButBar::ShowTip);
}

QSize ButBar::sizeHint() const
{
    return { ButBarState::kBarWidth, ButBarState::kBarHeight };
}

void ButBar::Click(int nIndex)
{
    // Queued, so the signal's slots run only after the release handler has finished updating state
    // and requesting the repaint.
    QMetaObject::invokeMethod(
        this, [this, nIndex] { Q_EMIT clicked(nIndex); }, Qt::QueuedConnection);
}

bool ButBar::event(QEvent* event)
{
    // The tip belongs to the button under the pointer and disappears when the pointer leaves
    // that button's cell.
    if (event->type() == QEvent::ToolTip) {
        const auto* helpEvent = static_cast<QHelpEvent*>(event);
        const int nIndex = ButBarState::IndexAt(helpEvent->pos().x());
        // A negative index, or no tip text yet, hides any tip instead.
        if (nIndex >= 0 && !toolTip().isEmpty())
            QToolTip::showText(helpEvent->globalPos(), toolTip(), this, ButBarState::CellRect(nIndex));
        else
            QToolTip::hideText();
        // The event is consumed so that QWidget does not show its own tip as well.
        return true;
    }
    return QWidget::event(event);
}

void ButBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < ButBarState::kButtonCount; ++i) {
        DrawCellEdge(painter, ButBarState::CellRect(i), palette(), m_state.IsSunken(i));
        // Cells beyond the loaded pictures get only their edge.
        if (i < m_pictures.size())
            painter.drawImage(ButBarState::PicturePos(i), m_pictures[i]);
    }
}

void ButBar::mousePressEvent(QMouseEvent* event)
{
    // Any press cancels a pending tip.
    m_tipTimer.stop();
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (m_state.Press(event->position().toPoint().x()))
        update();
}

void ButBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Read before Release, so that the repaint reflects whether a button was down when the release
    // came.
    const bool bWasPressed = m_state.Pressed() >= 0;
    // A release outside the bar passes false; Click runs only when Release gives an index.
    const std::optional<int> clickedIndex = m_state.Release(rect().contains(event->position().toPoint()));
    if (clickedIndex)
        Click(*clickedIndex);
    if (bWasPressed)
        update();
}

void ButBar::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<int> hoverIndex = m_state.Move(event->position().toPoint().x());
    if (hoverIndex) {
        setToolTip(ButBarState::TipText(*hoverIndex));
        // When a tip is already showing it follows straight to the new button; otherwise the delay
        // starts only while no mouse button is held.
        if (QToolTip::isVisible()) {
            QToolTip::showText(
                event->globalPosition().toPoint(), toolTip(), this, ButBarState::CellRect(*hoverIndex));
        } else if (event->buttons() == Qt::NoButton) {
            // The timer carries no event, so ShowTip needs the position kept here.
            m_tipPos = event->globalPosition().toPoint();
            // start restarts a running timer, so the delay counts from the last move that gives an
            // index.
            m_tipTimer.start();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void ButBar::ShowTip()
{
    // Hover is read when the timer fires, not when it was started.
    const int nIndex = m_state.Hover();
    // The hovered button is forgotten when the pointer leaves the bar.
    if (nIndex >= 0)
        QToolTip::showText(m_tipPos, ButBarState::TipText(nIndex), this, ButBarState::CellRect(nIndex));
}

void ButBar::leaveEvent(QEvent* event)
{
    m_tipTimer.stop();
    // Leave clears the hover, so a timer already fired during the leave shows nothing.
    m_state.Leave();
    QWidget::leaveEvent(event);
}

} // namespace hueset
