#pragma once

#include <QByteArrayView>

namespace hueset {

// The formats told apart by their first bytes. Others may still be read by Qt's readers,
// which look at the content themselves.
enum class PictureFormat { Other, Jpeg, Png, Gif, Bmp, Tiff };

// Enough bytes from the start of a file for sniffFormat.
inline constexpr qsizetype kSniffBytes = 16;

PictureFormat sniffFormat(QByteArrayView head);

// How a file ends, found by walking its structure. Decoders take a file cut short for a
// whole one (libjpeg pads it with grey, the GIF and BMP readers leave the rest as it was,
// all without an error), so the structure itself is walked, never searched: an Exif
// thumbnail carries an end-of-image marker of its own, and cameras append data after the
// real one.
enum class Ending {
    Complete,
    Truncated, // the data stops before the format's closing mark
    Corrupt, // the structure contradicts itself (a run past the picture, a loop)
    Unknown, // not walked, or the walk lost its way
};

struct FileStructure {
    Ending ending = Ending::Unknown;
    qint64 jpegScans = 0; // start-of-scan markers seen, for JPEG
};

FileStructure walkStructure(PictureFormat format, QByteArrayView bytes);

} // namespace hueset
