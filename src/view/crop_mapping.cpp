#include "view/crop_mapping.h"

#include "view/trunc.h"

namespace hueset {

SourceBox mapCropToPicture(const Rect& crop, const Rect& pictureRect, int imageWidth, int imageHeight)
{
    // The screen shows an inverted picture rectangle upright, so the result reads it so too.
    const Rect picture = pictureRect.normalized();
    if (picture.width() == 0 || picture.height() == 0)
        return {};
    const float sx = float(double(imageWidth) / picture.width());
    const float sy = float(double(imageHeight) / picture.height());
    return {
        truncToInt((double(crop.left) - picture.left) * sx),
        truncToInt((double(crop.top) - picture.top) * sy),
        truncToInt(double(crop.width()) * sx),
        truncToInt(double(crop.height()) * sy),
    };
}

} // namespace hueset
