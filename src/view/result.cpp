#include "view/result.h"

#include "imaging/resample.h"
#include "view/crop_mapping.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace hueset {

namespace {

QImage whiteResult(const QSize& target)
{
    QImage white(target, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

// The destination pixels [first, last) whose centres fall on the picture: the resampler's own
// rule for which pixels it takes from the picture and which it leaves white.
std::pair<int, int> pixelsOnPicture(double boxStart, double boxLength, int outCount, int sourceCount)
{
    const double scale = boxLength / outCount;
    int first = outCount;
    int last = 0;
    for (int o = 0; o < outCount; ++o) {
        const double centre = boxStart + (o + 0.5) * scale;
        if (centre >= 0.0 && centre < sourceCount) {
            first = std::min(first, o);
            last = o + 1;
        }
    }
    return { first, last };
}

// Colour belongs to the picture: the white around it stays white whatever the colour values,
// as the screen shows it.
void whitenAroundPicture(QImage& result, const SourceBox& box, const QSize& pictureSize)
{
    const auto [left, right] = pixelsOnPicture(box.x, box.width, result.width(), pictureSize.width());
    const auto [top, bottom] = pixelsOnPicture(box.y, box.height, result.height(), pictureSize.height());
    QRegion around(result.rect());
    if (left < right && top < bottom)
        around -= QRegion(left, top, right - left, bottom - top);
    if (around.isEmpty())
        return;
    QPainter painter(&result);
    for (const QRect& r : around)
        painter.fillRect(r, Qt::white);
}

} // namespace

QImage renderCrop(const QImage& picture, const Rect& crop, const Rect& pictureRect, const QSize& target,
    const ColourParams& colour)
{
    if (target.isEmpty())
        return {};
    if (picture.isNull())
        return whiteResult(target);
    const SourceBox box = mapCropToPicture(crop, pictureRect, picture.width(), picture.height());
    if (box.width <= 0 || box.height <= 0)
        return whiteResult(target);
    const QImage scaled = resampleBox(picture, QRectF(box.x, box.y, box.width, box.height), target);
    QImage result = applyColour(scaled, colour);
    if (!result.isNull())
        whitenAroundPicture(result, box, picture.size());
    return result;
}

QImage renderWhole(const QImage& picture, const QSize& target, const ColourParams& colour)
{
    if (target.isEmpty())
        return {};
    if (picture.isNull())
        return whiteResult(target);
    const QImage scaled = resampleBox(picture, QRectF(QPointF(0, 0), QSizeF(picture.size())), target);
    return applyColour(scaled, colour);
}

void paintFittedToPage(QPainter& painter, const QRect& page, const QImage& result)
{
    if (result.isNull() || page.isEmpty())
        return;
    QSize size = result.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(page.topLeft(), size), result);
    painter.restore();
}

} // namespace hueset
