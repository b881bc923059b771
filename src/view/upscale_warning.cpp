#include "view/upscale_warning.h"

#include "view/tracker.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace hueset {

namespace {

// Amber with black text: it stands out on the picture and next to the black size label.
const QColor kWarningBackground(255, 193, 7);

// The box of a frame dragged inside out has negative extents; it still covers the pixels.
QSize coveredSize(const SourceBox& box)
{
    return { std::abs(box.width), std::abs(box.height) };
}

} // namespace

std::optional<double> upscaleFactor(const SourceBox& box, QSize target)
{
    const QSize covered = coveredSize(box);
    if (covered.isEmpty() || target.isEmpty())
        return std::nullopt;
    const double factor
        = std::max(double(target.width()) / covered.width(), double(target.height()) / covered.height());
    if (factor <= 1.0)
        return std::nullopt;
    return factor;
}

QString upscaleWarningText(const SourceBox& box, QSize target)
{
    const std::optional<double> factor = upscaleFactor(box, target);
    if (!factor)
        return {};
    // The small allowance keeps an exact 3.0 from reading 3.1 through rounding noise.
    const double tenths = std::ceil(*factor * 10.0 - 1e-9);
    return QStringLiteral("放大 %1 倍").arg(tenths / 10.0, 0, 'f', 1);
}

QString cropToolTipText(const SourceBox& box, QSize target)
{
    const QSize covered = coveredSize(box);
    if (covered.isEmpty() || target.isEmpty())
        return {};
    return QStringLiteral("原图 %1 x %2 → %3 x %4")
        .arg(covered.width())
        .arg(covered.height())
        .arg(target.width())
        .arg(target.height());
}

void drawUpscaleWarning(QPainter& painter, const CCropTracker& crop, const QString& text)
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.resetTransform();
    // The size label's box starts 20 pixels above the frame and is one line high; this line
    // goes straight under it, in the same font.
    const QFontMetrics metrics(painter.font());
    const QRect box(crop.m_rect.left, crop.m_rect.top - 20 + metrics.height(),
        metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(box, kWarningBackground);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(box.left(), box.top() + metrics.ascent()), text);
    painter.restore();
}

} // namespace hueset
