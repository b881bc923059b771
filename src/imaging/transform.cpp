#include "imaging/transform.h"

#include "imaging/working_picture.h"

#include <QTransform>

namespace hueset {

QImage transformPicture(const QImage& picture, int type)
{
    if (type < RotateClockwise || type > FlipHorizontally || picture.isNull())
        return picture;
    const QImage working = toWorkingFormat(picture);
    // Qt turns a transform that is exactly a quarter turn into a pixel rotation and
    // mirrors by copying rows and pixels, so none of these resample.
    switch (type) {
    case RotateClockwise:
        return working.transformed(QTransform().rotate(90));
    case RotateCounterClockwise:
        return working.transformed(QTransform().rotate(-90));
    case FlipVertically:
        return working.mirrored(false, true);
    default:
        return working.mirrored(true, false);
    }
}

} // namespace hueset
