#pragma once

#include "imaging/picture_decoder.h"

#include <stop_token>

namespace hueset {

// The most scans a progressive JPEG may have. Cameras write one; libjpeg's progressive
// script writes ten (six for grey), and the most elaborate optimised scripts of other
// encoders stay near twenty. Every scan makes the decoder walk all of the picture's
// coefficients again, so a few kilobytes of empty scans cost minutes on a large picture;
// fuzzers of JPEG decoders stop at a few hundred. A hundred is five times anything real
// and bounds the worst picture within the working limit to seconds, not minutes.
inline constexpr int kMaxJpegScans = 100;

// Decodes a JPEG with libjpeg-turbo straight into the working layout (32-bit, 0xffRRGGBB),
// with the Exif orientation and the embedded ICC profile handed on. Pictures in colour
// models the fast path does not take give Unsupported, for another decoder to try.
DecodedPicture decodeJpeg(const QByteArray& bytes, const DecodeBudget& budget, std::stop_token stop);

} // namespace hueset
