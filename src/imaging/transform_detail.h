#pragma once

#include <cstddef>
#include <cstdint>

namespace hueset {

// Destination rows [first, end) of a quarter turn, four by four pixels at a time, on the SIMD
// target dispatch chooses, in tiles `tile` columns wide. width and height are the destination's.
// The scalar form is transform.cpp's own turnRows.
void turnRowsSimd(const std::uint8_t* src, std::ptrdiff_t srcStride, std::uint8_t* dst,
    std::ptrdiff_t dstStride, int width, int height, bool clockwise, int first, int end, int tile);

} // namespace hueset
