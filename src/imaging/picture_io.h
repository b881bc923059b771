#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace hueset {

// The most memory one picture may take once decoded: width × height × 4 bytes.
inline constexpr qint64 kMaxWorkingBytes = qint64(1) << 30;

// Whether a picture of that size would take more than kMaxWorkingBytes.
bool exceedsWorkingLimit(QSize size);

// The pixel size of a picture, read from its header only.
struct PictureSize {
    bool exists = false; // false: no file at the path, the caller keeps its defaults
    QSize size; // 0 × 0 when the file exists but cannot be read, invalid when there is none
    QString problem; // what went wrong, for the user; empty when the size is known
};

// The stored size, as written in the file: an Exif orientation is not applied.
PictureSize readPictureSize(const QString& path);

// A decoded picture in the working format (see toWorkingFormat), upright and in sRGB.
struct LoadedPicture {
    bool exists = false; // false: no file at the path
    QImage image; // null when nothing could be decoded
    QString problem; // what went wrong, for the user; empty on a clean load
    bool damaged = false; // the file is cut short or corrupt; image holds what could be read
};

LoadedPicture loadPicture(const QString& path);

// Any QImage as opaque QImage::Format_RGB32 (0xffRRGGBB), transparency laid onto white.
// An image already in that format is returned shared, without a copy.
QImage toWorkingFormat(const QImage& image);

} // namespace hueset
