#pragma once

#include <QImage>

namespace hueset {

// The picture at half its size, each pixel the rounded mean of a 2 x 2 block (an odd last
// column or row pairs with itself): a level to shrink from when the screen shows the picture
// at a third of its size or less, so that a zoom change reads a quarter of the pixels.
// Format_RGB32 in and out; a null picture gives a null one.
QImage halfSize(const QImage& picture);

} // namespace hueset
