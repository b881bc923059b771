/*
 * Paints the crop frame and decides which tracker owns the pointer. DrawFrame paints the label,
 * then the border, then the handles, in view pixels. viewCursor and pressTarget both ask the crop
 * frame before the picture tracker, so the frame wins wherever the two overlap. cursorForHit turns
 * a hit code into a resize cursor.
 */
#include "view/placement.h"
#include "view/tracker.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace hueset {

namespace {

const QColor kFramePenColour(40, 152, 174);

} // namespace

void CCropTracker::DrawFrame(QPainter& painter) const
{
    painter.save();
    // Resetting the transform makes the drawing use view pixels whatever transform the caller set;
    // save and restore hand the caller's state back unchanged.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The label box's top-left corner sits 20 pixels above the frame's own corner.
    const QFontMetrics metrics(painter.font());
    // The box is as wide as the label's advance and one line high; the text baseline sits at top
    // plus ascent.
    const QRect box(drawable(m_rect.left), drawable(m_rect.top) - 20, metrics.horizontalAdvance(m_strLabel),
        metrics.height());
    painter.fillRect(box, Qt::black);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(box.left(), box.top() + metrics.ascent()), m_strLabel);

    if (m_nStyle & (solidLine | dottedLine)) {
        // The gaps of the dotted line are white so that the border shows on any picture.
        painter.setPen(m_nStyle & dottedLine ? QPen(kFramePenColour, 0, Qt::DotLine) : QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);
        // A one-pixel outline one pixel outside the frame: columns left - 1 and right.
        painter.drawRect(toQRect(m_rect).adjusted(-1, -1, 0, 0));
    }

    if (m_nStyle & (resizeInside | resizeOutside)) {
        // A handle is drawn only when the mask bit at its enum value is set.
        const int mask = GetHandleMask();
        for (const TrackerHit handle : kHandles) {
            if (mask & (1 << handle))
                painter.fillRect(toQRect(handleRect(handle)), Qt::black);
        }
    }
    painter.restore();
}

std::optional<Qt::CursorShape> cursorForHit(CRectTracker::TrackerHit mirroredHit)
{
    // Top-left and bottom-right share the falling diagonal cursor, while the other two corners
    // share the rising one. Any other hit gives no shape.
    switch (mirroredHit) {
    case CRectTracker::hitTopLeft:
    case CRectTracker::hitBottomRight:
        return Qt::SizeFDiagCursor;
    case CRectTracker::hitTopRight:
    case CRectTracker::hitBottomLeft:
        return Qt::SizeBDiagCursor;
    case CRectTracker::hitTop:
    case CRectTracker::hitBottom:
        return Qt::SizeVerCursor;
    case CRectTracker::hitRight:
    case CRectTracker::hitLeft:
        return Qt::SizeHorCursor;
    case CRectTracker::hitMiddle:
        return Qt::SizeAllCursor;
    default:
        return std::nullopt;
    }
}

CursorChoice viewCursor(const CCropTracker& crop, const CPictureTracker& picture, QPoint point)
{
    const CRectTracker::TrackerHit hit = crop.HitTest(point);
    // The frame is tested first, so a point on both the frame and the picture gets the frame's
    // cursor.
    if (hit != CRectTracker::hitNothing)
        return { true, cursorForHit(crop.mirroredHit(hit)) };
    return picture.SetPictureCursor(point);
}

PressTarget pressTarget(CCropTracker& crop, CPictureTracker& picture, QPoint point)
{
    // Presses follow the same priority; when neither tracker is hit, the result has a null
    // tracker.
    if (const CRectTracker::TrackerHit hit = crop.HitTest(point); hit != CRectTracker::hitNothing)
        return { &crop, hit };
    if (const CRectTracker::TrackerHit hit = picture.HitTest(point); hit != CRectTracker::hitNothing)
        return { &picture, hit };
    return {};
}

} // namespace hueset
