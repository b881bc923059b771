// The view's helpers beside the editing itself: zoom at the pointer, the comparison with the
// picture as opened, and the crop frame's enlargement warning and tooltip.
#include "view/hueset_view.h"
#include "view/upscale_warning.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QWheelEvent>

namespace hueset {

std::optional<SourceBox> CHuesetView::CropInPicture() const
{
    if (m_image.isNull())
        return std::nullopt;
    return mapCropToPicture(m_crop.m_rect, m_picture.m_rect, m_image.width(), m_image.height());
}

QString CHuesetView::cropToolTip() const
{
    const std::optional<SourceBox> box = CropInPicture();
    return box ? cropToolTipText(*box, targetSize()) : QString();
}

QString CHuesetView::upscaleWarning() const
{
    const std::optional<SourceBox> box = CropInPicture();
    return box ? upscaleWarningText(*box, targetSize()) : QString();
}

void CHuesetView::ZoomStepAt(bool up, QPoint anchor)
{
    if (m_drag.active())
        return;
    if (const std::optional<int> percent = zoomStepAt(m_picture, anchor, up, m_zoomStepRule)) {
        update();
        Q_EMIT zoomTaken(*percent);
    }
}

void CHuesetView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int steps = m_wheelSteps.add(event->angleDelta().y());
    const QPoint anchor = event->position().toPoint();
    for (int i = 0; i < std::abs(steps); ++i)
        ZoomStepAt(steps > 0, anchor);
}

bool CHuesetView::ZoomKeyPress(QKeyEvent* event)
{
    // Plus is shifted on many keyboards, so "=" counts too; with Ctrl or Alt the key is left
    // to whoever else wants it.
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    bool up = false;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        up = true;
        break;
    case Qt::Key_Minus:
        break;
    default:
        return false;
    }
    // About the pointer when it is over the view, as the wheel does; else about the middle.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    ZoomStepAt(up, rect().contains(pointer) ? pointer : rect().center());
    return true;
}

void CHuesetView::ShowOriginal(bool show)
{
    if (m_bShowOriginal == show)
        return;
    m_bShowOriginal = show;
    update();
}

void CHuesetView::keyReleaseEvent(QKeyEvent* event)
{
    // Holding the key repeats press and release; only the real release ends the comparison.
    if (event->key() == kCompareKey && !event->isAutoRepeat()) {
        ShowOriginal(false);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool CHuesetView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = m_crop.HitTest(help->pos()) != CRectTracker::hitNothing ? cropToolTip() : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace hueset
