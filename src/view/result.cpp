/*
 * Makes the result that is saved or printed. renderCrop and renderWhole resample the picture with
 * the colour parameters into an image of exactly the target size. Both give a white image when
 * there is no picture, and renderCrop also does so when the crop covers no pixels.
 * paintFittedToPage draws a finished result onto a page.
 */
#include "view/result.h"

#include "imaging/resample.h"
#include "view/crop_mapping.h"

#include <QPainter>

namespace hueset {

namespace {

QImage whiteResult(const QSize& target)
{
    QImage white(target, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

} // namespace

QImage renderCrop(const QImage& picture, const Rect& crop, const Rect& pictureRect, const QSize& target,
    const ColourParams& colour)
{
    // An empty target gives a null image rather than a white one.
    if (target.isEmpty())
        return {};
    if (picture.isNull())
        return whiteResult(target);
    const SourceBox box = mapCropToPicture(crop, pictureRect, picture.width(), picture.height());
    if (box.width <= 0 || box.height <= 0)
        return whiteResult(target);
    return resampleBox(picture, QRectF(box.x, box.y, box.width, box.height), target, colour);
}

QImage renderWhole(const QImage& picture, const QSize& target, const ColourParams& colour)
{
    if (target.isEmpty())
        return {};
    if (picture.isNull())
        return whiteResult(target);
    return resampleBox(picture, QRectF(QPointF(0, 0), QSizeF(picture.size())), target, colour);
}

void paintFittedToPage(QPainter& painter, const QRect& page, const QImage& result)
{
    if (result.isNull() || page.isEmpty())
        return;
    QSize size = result.size();
    // Example: a 400×200 result on a 1000×800 page is drawn at 1000×500.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(page.topLeft(), size), result);
    painter.restore();
}

} // namespace hueset
