#pragma once

#include "imaging/picture_decoder.h"

#include <stop_token>

namespace hueset {

// The first page of a TIFF through libtiff. Grey, RGB, CMYK and Lab samples of 1 to 16 bits,
// in strips or tiles, interleaved or in separate planes, are read as they are stored (16-bit
// kept for the colour conversion); every other kind libtiff's RGBA interface reads (palettes,
// YCbCr, LogLuv, old-style JPEG...) comes through that interface as 8-bit RGBA. A kind
// neither reads is Unsupported; an error libtiff reports marks the picture damaged.
DecodedPicture decodeTiff(const QByteArray& bytes, const DecodeBudget& budget, std::stop_token stop);

} // namespace hueset
