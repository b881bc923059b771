#pragma once

#include "imaging/picture_decoder.h"

#include <QByteArray>
#include <QImage>

namespace hueset {

struct SrgbPicture {
    QImage image; // Format_RGB32, or Format_ARGB32 when the picture has transparency
    bool profileIgnored = false; // the embedded profile could not be read or does not fit
};

// Brings decoded samples into 8-bit sRGB through Little CMS, with the embedded ICC profile
// when there is one.
//
// One rendering intent for every profile: relative colorimetric with black point
// compensation. In-gamut colours stay as measured, which is what someone placing a picture
// on a page expects; perceptual tables differ from one profile maker to the next and matrix
// profiles have none, so perceptual would give no single behaviour. Compensation maps a
// press profile's ink-limited black to sRGB black, so shadows do not come out washed grey.
//
// Without a profile, RGB and grey are taken as sRGB, CMYK gets the plain conversion
// (each channel times the absence of black) and Lab is taken relative to D50; the white of
// the connection space is adapted to sRGB's D65 white, so Lab white shows white.
//
// A 32-bit picture handed over unshared is converted in its own buffer.
SrgbPicture convertToSrgb(QImage image, SampleModel model, const QByteArray& iccProfile);

// Whether the picture's numbers are sRGB already: RGB or grey samples with no profile, or
// with one that describes sRGB itself (as most cameras embed), so that no conversion is due.
bool isSrgbAlready(SampleModel model, const QByteArray& iccProfile);

// An ICC profile for Lab samples relative to the white of chromaticity (x, y), for a decoder
// whose file names a white other than D50.
QByteArray labProfile(double whiteX, double whiteY);

} // namespace hueset
