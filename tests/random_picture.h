#pragma once

#include <QImage>
#include <cstdint>
#include <random>

namespace hueset {

// An opaque picture of random colours, the same for the same seed.
inline QImage randomPicture(int width, int height, unsigned seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return picture;
}

} // namespace hueset
