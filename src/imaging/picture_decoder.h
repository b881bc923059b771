#pragma once

#include "imaging/picture_load.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>

namespace hueset {

// The most one load may hold at once: the file's bytes, the decoder's own buffers, the
// decoded picture and the copies that make it the working picture. Half as much again as
// the working limit, less room for the program itself.
inline constexpr qint64 kMaxLoadBytes = (qint64(3) << 29) - (qint64(128) << 20);

// What a decoder may allocate. A decoder asks before it allocates any pixel, giving what it
// knows from the header; the budget adds what the loader will need afterwards to make the
// working picture (a converted copy, a turned copy) and refuses what would not fit.
class DecodeBudget {
public:
    // heldBytes: what the loader holds while the decoder runs (the file's bytes).
    explicit DecodeBudget(qint64 heldBytes)
        : m_heldBytes(heldBytes)
    {
    }

    // PictureTooLarge (with the size and the bytes needed) when a picture of that size,
    // decoded into that format with scratchBytes of the decoder's own beside it, and then
    // turned into the working picture, would not fit; no failure otherwise.
    LoadFailure admit(QSize size, QImage::Format decodedFormat, qint64 scratchBytes,
        QImageIOHandler::Transformations orientation) const;

private:
    qint64 m_heldBytes;
};

// What the numbers of a decoded picture stand for. QImage knows RGB and grey only, so ink
// and Lab samples travel in its four-channel formats with this tag beside them.
enum class SampleModel {
    Rgb, // the QImage format says it all: any RGB or grey format, 8 or 16 bits
    Cmyk, // C, M, Y, K in Format_RGBA8888 or Format_RGBA64; 0 is no ink
    InvertedCmyk, // as Cmyk, but 0 is full ink (Adobe's CMYK and YCCK JPEGs)
    Lab, // L, a, b in Format_RGBX8888 or Format_RGBX64, in the ICC encoding (a, b offset
         // by half scale) and relative to the D50 white of the profile connection space
};

// What a decoder gives the loader: the picture as the file holds it, before colour
// conversion, orientation and the working format.
struct DecodedPicture {
    QImage image; // any format; null exactly when failure is set
    SampleModel model = SampleModel::Rgb;
    QByteArray iccProfile; // the embedded colour profile, empty for sRGB or none
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone;
    bool damaged = false; // cut short or corrupt: image holds what could be read
    LoadFailure failure;
};

// A decoder is a function of this shape: the whole file's bytes (already bounded), the
// budget, and a stop request that makes it give up soon with Cancelled.
//     DecodedPicture decodeXxx(const QByteArray& bytes, const DecodeBudget& budget, std::stop_token stop);

// A failure with only a kind and the decoder's words.
LoadFailure decodeFailure(LoadFailureKind kind, const char* decoderText = nullptr);

// The turn an Exif or TIFF orientation code (1 to 8) asks for; none for any other value.
QImageIOHandler::Transformations transformationOf(int orientation);

// A picture buffer for a decoder to fill: one allocation, aligned to 2 MiB and backed by
// huge pages where the kernel offers them, so that filling it takes few page faults.
// Null when the memory is not there.
QImage allocatePicture(QSize size, QImage::Format format);

} // namespace hueset
