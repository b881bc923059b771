#pragma once

#include "imaging/picture_load.h"

#include <QByteArray>
#include <QImage>
#include <span>
#include <stop_token>

namespace hueset {

// What the numbers of a decoded picture stand for. QImage knows RGB and grey only, so ink
// and Lab samples travel in its four-channel formats with this tag beside them.
enum class SampleModel {
    Rgb, // the QImage format says it all: any RGB or grey format, 8 or 16 bits
    Cmyk, // C, M, Y, K in Format_RGBA8888 or Format_RGBA64; 0 is no ink
    InvertedCmyk, // as Cmyk, but 0 is full ink (Adobe's CMYK and YCCK JPEGs)
    Lab, // L, a, b in Format_RGBX8888 or Format_RGBX64, in the ICC encoding (a, b offset
         // by half scale) and relative to the D50 white of the profile connection space
};

// The samples of a picture as its decoder read it, before orientation, colour conversion and the working
// format: the loader applies those, whatever the decoder.
struct DecodedSamples {
    QImage image; // null exactly when failure is set
    SampleModel model = SampleModel::Rgb;
    QByteArray iccProfile; // the embedded colour profile, empty when there is none
    int orientation = 1; // how the stored rows are to be turned, in the Exif/TIFF codes 1..8
    bool damaged = false; // the decoder met broken or missing data; image holds what it read
    LoadFailure failure;
};

// The whole file, already read and bounded in size by the caller. Every decoder takes it with
// the bytes it may allocate for the picture it returns and a stop token it checks between rows.
using PictureBytes = std::span<const uchar>;

// A failure with only a kind and the decoder's words.
LoadFailure decodeFailure(LoadFailureKind kind, const char* decoderText = nullptr);

// The PictureTooLarge failure when bytesPerPixel × size exceeds the budget, else none.
LoadFailure budgetFailure(QSize size, qint64 bytesPerPixel, qint64 memoryBytes);

} // namespace hueset
