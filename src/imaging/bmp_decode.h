#pragma once

#include "imaging/picture_decoder.h"

#include <stop_token>

namespace hueset {

// BMP in every header version (OS/2 1.x and 2.x, Windows 3 to 5): palettes of 1 to 8 bits
// by the size the file gives them, 16- and 32-bit bit fields of any width scaled so that a
// field's full value is 255, 24-bit, RLE4 and RLE8, top-down rows, and the ICC profile a
// version 5 header embeds. Rows that never arrived stay grey and mark the picture damaged,
// as does run-length data that runs past its row or ends without its end mark. JPEG and PNG
// inside a BMP, OS/2 Huffman and 64-bit pixels are Unsupported.
DecodedPicture decodeBmp(const QByteArray& bytes, const DecodeBudget& budget, std::stop_token stop);

} // namespace hueset
