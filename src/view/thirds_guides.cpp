#include "view/thirds_guides.h"

#include <QPainter>

namespace hueset {

std::array<QLine, 4> thirdsGuides(const Rect& frame)
{
    const Rect r = frame.normalized();
    // Integer thirds of the extent, so the two strips beside a guide differ by a pixel at most.
    const int x1 = r.left + r.width() / 3;
    const int x2 = r.left + r.width() * 2 / 3;
    const int y1 = r.top + r.height() / 3;
    const int y2 = r.top + r.height() * 2 / 3;
    const int lastX = r.right - 1;
    const int lastY = r.bottom - 1;
    return { QLine(x1, r.top, x1, lastY), QLine(x2, r.top, x2, lastY), QLine(r.left, y1, lastX, y1),
        QLine(r.left, y2, lastX, y2) };
}

void drawThirdsGuides(QPainter& painter, const Rect& frame)
{
    const Rect r = frame.normalized();
    if (r.width() < 3 || r.height() < 3)
        return;
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const std::array<QLine, 4> guides = thirdsGuides(frame);
    // The shadow lies one pixel right of a column and one pixel below a row.
    painter.setPen(QPen(QColor(0, 0, 0, 110), 0));
    for (int i = 0; i < 4; ++i)
        painter.drawLine(guides[i].translated(i < 2 ? QPoint(1, 0) : QPoint(0, 1)));
    painter.setPen(QPen(QColor(255, 255, 255, 220), 0));
    for (const QLine& guide : guides)
        painter.drawLine(guide);
    painter.restore();
}

} // namespace hueset
