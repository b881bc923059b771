#pragma once

#include "imaging/picture_decoder.h"

#include <QImage>
#include <QSize>

namespace hueset {

// The most memory one picture may take once decoded: width × height × 4 bytes.
inline constexpr qint64 kMaxWorkingBytes = qint64(1) << 30;

// Whether a picture of that size would take more than kMaxWorkingBytes.
bool exceedsWorkingLimit(QSize size);

// Any QImage as opaque QImage::Format_RGB32 (0xffRRGGBB), transparency laid onto white.
// An image already in that format is returned shared, without a copy; a 32-bit image
// handed over unshared is flattened in place.
QImage toWorkingFormat(const QImage& image);
QImage toWorkingFormat(QImage&& image);

// The most bytes held at once while a decoded picture becomes the working picture
// (makeWorkingPicture), counting the decoded picture itself.
qint64 workingStepsBytes(QSize decodedSize, QImage::Format decodedFormat,
    QImageIOHandler::Transformations orientation);

// The decoded picture in sRGB, in the working format and upright. Steps that can work in
// place do, so that the decoded buffer becomes the working one. profileIgnored tells that
// the embedded colour profile could not be used and the numbers were taken as sRGB.
QImage makeWorkingPicture(DecodedPicture&& decoded, bool& profileIgnored);

} // namespace hueset
