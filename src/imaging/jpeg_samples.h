#pragma once

#include "imaging/decoded_picture.h"

namespace hueset {

// A JPEG through libjpeg with its samples as stored and its ICC profile: grey as
// Format_Grayscale8, YCbCr and RGB as Format_RGB888, CMYK and YCCK as CMYK in
// Format_RGBA8888, inverted when an Adobe marker says the writer stored it so (Photoshop and
// every libjpeg-based writer do). Colour conversion and the Exif orientation are left to the
// caller. A warning from libjpeg (data cut short, a corrupt segment) marks the picture damaged.
DecodedSamples decodeJpegSamples(PictureBytes bytes, qint64 memoryBytes, std::stop_token stop);

} // namespace hueset
