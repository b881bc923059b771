/*
 * Turns a decoded picture into the opaque 32-bit working picture by converting it to sRGB when
 * needed, laying transparency onto white, and turning it upright by its Exif orientation.
 * makeWorkingPicture runs these steps in that order and moves the image through each one, so that
 * steps able to reuse the buffer can do so. The rvalue toWorkingFormat flattens an unshared 32-bit
 * image in place and otherwise falls back to the copying overload. workingStepsBytes estimates the
 * peak memory of the same steps.
 */
#include "imaging/working_picture.h"

#include "imaging/srgb_conversion.h"
#include "imaging/transform.h"

namespace hueset {

namespace {

// Formats that become the working format in place, in their own buffer.
bool flattensInPlace(QImage::Format format)
{
    // All three formats use four bytes per pixel, so the RGB32 result fits in the same buffer.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Over white, a premultiplied channel c with alpha a becomes c + (255 - a): exact,
// and never above 255 because c <= a.
void flattenPremultipliedRows(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = row[x];
            // Example: premultiplied (100, 50, 0) with alpha 128 gives under = 127, so the pixel
            // becomes (227, 177, 127).
            const int under = 255 - qAlpha(pixel);
            // qRgb sets alpha to 255, so the reinterpretation to RGB32 that follows is exact.
            row[x] = qRgb(qRed(pixel) + under, qGreen(pixel) + under, qBlue(pixel) + under);
        }
    }
}

// An Exif orientation: mirrors and half turns in place, quarter turns through the picture
// buttons' own turn, which runs on every core.
QImage upright(QImage image, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone)
        return image;
    // Qt's Rotate270 sets the mirror, flip and Rotate90 bits together, so one counter-clockwise
    // turn replaces a half turn followed by a clockwise turn.
    if (orientation == QImageIOHandler::TransformationRotate270)
        return transformPicture(image, RotateCounterClockwise);
    image = std::move(image).mirrored(orientation & QImageIOHandler::TransformationMirror,
        orientation & QImageIOHandler::TransformationFlip);
    if (orientation & QImageIOHandler::TransformationRotate90)
        image = transformPicture(image, RotateClockwise);
    return image;
}

} // namespace

bool exceedsWorkingLimit(QSize size)
{
    // The product is taken in 64 bits: 40000 × 40000 × 4 would overflow int. 16384 × 16384 × 4
    // equals 2^30 exactly and is not over the limit.
    return qint64(size.width()) * size.height() * 4 > kMaxWorkingBytes;
}

QImage toWorkingFormat(const QImage& image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // Premultiplying first lets the c + (255 - a) rule apply.
    QImage flat = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    flattenPremultipliedRows(flat);
    flat.reinterpretAsFormat(QImage::Format_RGB32);
    return flat;
}

QImage toWorkingFormat(QImage&& image)
{
    // A shared buffer would be copied on scanLine anyway, so the copying overload handles that
    // case.
    if (image.isNull() || image.format() == QImage::Format_RGB32 || !image.isDetached()
        || !flattensInPlace(image.format()))
        return toWorkingFormat(std::as_const(image));
    // Straight alpha is premultiplied pixel by pixel before flattening.
    if (image.format() == QImage::Format_ARGB32) {
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qPremultiply(row[x]);
        }
    }
    flattenPremultipliedRows(image);
    image.reinterpretAsFormat(QImage::Format_RGB32);
    // image is a reference, so it must be moved for the buffer to leave without a copy.
    return std::move(image);
}

qint64 workingStepsBytes(QSize decodedSize, QImage::Format decodedFormat,
    QImageIOHandler::Transformations orientation)
{
    const qint64 pixels = qint64(decodedSize.width()) * decodedSize.height();
    const qint64 bits = QImage::toPixelFormat(decodedFormat).bitsPerPixel();
    // A format whose bits per pixel are not positive is costed at 8 bytes per pixel. Example: 1000
    // × 1000 RGB888 gives decoded 3,000,000 and working 4,000,000, so converting is 7,000,000;
    // with Rotate90, turning is 8,000,000, and that is the result.
    const qint64 decoded = pixels * (bits > 0 ? bits : 64) / 8;
    const qint64 working = pixels * 4;
    const qint64 converting = decoded + (flattensInPlace(decodedFormat) ? 0 : working);
    // A quarter turn holds the working picture and its turned copy at once.
    const qint64 turning = (orientation & QImageIOHandler::TransformationRotate90) ? 2 * working : 0;
    return std::max(converting, turning);
}

QImage makeWorkingPicture(DecodedPicture&& decoded, bool& profileIgnored)
{
    profileIgnored = false;
    QImage image = std::move(decoded.image);
    if (!isSrgbAlready(decoded.model, decoded.iccProfile)) {
        SrgbPicture srgb = convertToSrgb(std::move(image), decoded.model, decoded.iccProfile);
        image = std::move(srgb.image);
        profileIgnored = srgb.profileIgnored;
    }
    image = toWorkingFormat(std::move(image));
    // Turning after flattening lets transformPicture's own toWorkingFormat share the image instead
    // of copying it.
    return upright(std::move(image), decoded.orientation);
}

} // namespace hueset
