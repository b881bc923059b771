#pragma once

#include <QImage>

namespace hueset {

// The quarter turns and flips the picture buttons ask for, by their codes.
enum PictureTransform : int {
    RotateClockwise = 1, // pixel (i, j) goes to (H - 1 - j, i); the size becomes H × W
    RotateCounterClockwise = 2, // pixel (i, j) goes to (j, W - 1 - i); the size becomes H × W
    FlipVertically = 3, // pixel (i, j) goes to (i, H - 1 - j)
    FlipHorizontally = 4, // pixel (i, j) goes to (W - 1 - i, j)
};

// Whether a code is one of the four above.
inline bool isPictureTransform(int value)
{
    return value >= RotateClockwise && value <= FlipHorizontally;
}

// An exact pixel permutation of the picture for the types above, in the working format
// (transparency laid onto white); any other value gives the picture back unchanged.
QImage transformPicture(const QImage& picture, PictureTransform type);

} // namespace hueset
