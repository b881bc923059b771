#include "imaging/transform.h"

#include "imaging/kernel_runtime.h"
#include "imaging/transform_detail.h"
#include "imaging/working_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace hueset {

namespace {

// A quarter turn reads the source across its rows: square tiles of this many pixels keep the
// rows a tile reads (64 x 256 bytes) in the first-level cache while it is written.
constexpr int kTile = 64;

struct Pixels {
    const uchar* bits;
    qsizetype stride;
    const std::uint32_t* row(int y) const
    {
        return reinterpret_cast<const std::uint32_t*>(bits + y * stride);
    }
};

struct Rows {
    uchar* bits;
    qsizetype stride;
    int width;
    int height;
    std::uint32_t* row(int y) const { return reinterpret_cast<std::uint32_t*>(bits + y * stride); }
};

// Destination rows [first, end) of a quarter turn: destination (x, y) is source (sourceX(y),
// sourceY(x)), with one of the two reversed.
void turnRows(const Pixels& src, const Rows& out, bool clockwise, int first, int end)
{
    const int width = out.width; // the source's height
    const int sourceWidth = out.height;
    for (int x0 = 0; x0 < width; x0 += kTile) {
        const int x1 = std::min(width, x0 + kTile);
        for (int y = first; y < end; ++y) {
            std::uint32_t* dst = out.row(y);
            if (clockwise) {
                // (i, j) goes to (H - 1 - j, i): row y holds source column y, bottom row first.
                for (int x = x0; x < x1; ++x)
                    dst[x] = src.row(width - 1 - x)[y];
            } else {
                // (i, j) goes to (j, W - 1 - i): row y holds source column W - 1 - y, top row first.
                const int column = sourceWidth - 1 - y;
                for (int x = x0; x < x1; ++x)
                    dst[x] = src.row(x)[column];
            }
        }
    }
}

} // namespace

QImage transformPicture(const QImage& picture, PictureTransform type)
{
    if (!isPictureTransform(type) || picture.isNull())
        return picture;
    const QImage working = toWorkingFormat(picture);
    const bool turns = type == RotateClockwise || type == RotateCounterClockwise;
    QImage out = newKernelImage(turns ? working.size().transposed() : working.size());
    if (out.isNull() || working.isNull())
        return picture; // no memory for the turned copy: the picture stays as it was
    const Pixels src { working.constBits(), working.bytesPerLine() };
    // Taken once, before the threads share the pixels.
    const Rows dst { out.bits(), out.bytesPerLine(), out.width(), out.height() };
    const int width = dst.width;
    const int height = dst.height;

    if (turns) {
        const bool clockwise = type == RotateClockwise;
        if (simdKernelsEnabled()) {
            // Taller bands: a tile then reads a kilobyte of each of its source rows, so the
            // address translations of those rows (a page each) serve four times as many pixels.
            constexpr int kBand = 4 * kTile;
            const int bands = (height + kBand - 1) / kBand;
            forEachRowChunk(bands, static_cast<std::int64_t>(kBand) * width, [&](int first, int end) {
                turnRowsSimd(src.bits, src.stride, dst.bits, dst.stride, width, height, clockwise,
                    first * kBand, std::min(height, end * kBand), kTile);
            });
            return out;
        }
        const int bands = (height + kTile - 1) / kTile;
        forEachRowChunk(bands, static_cast<std::int64_t>(kTile) * width, [&](int first, int end) {
            turnRows(src, dst, clockwise, first * kTile, std::min(height, end * kTile));
        });
        return out;
    }
    forEachRowChunk(height, width, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            if (type == FlipVertically) {
                std::memcpy(dst.row(y), src.row(height - 1 - y), static_cast<std::size_t>(width) * 4);
            } else {
                const std::uint32_t* row = src.row(y);
                std::reverse_copy(row, row + width, dst.row(y));
            }
        }
    });
    return out;
}

} // namespace hueset
