#pragma once

#include "view/rect.h"

namespace hueset {

// A box in picture pixels; it may reach beyond the picture on any side.
struct SourceBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const SourceBox&, const SourceBox&) = default;
};

// The part of the picture under the crop frame. The picture of imageWidth x imageHeight
// pixels is shown stretched over the picture rectangle; both rectangles are in view pixels.
// The scale factors are kept in single precision, as the result has always been computed.
// An empty picture rectangle maps to an empty box; an inverted one is read as the screen
// shows it, upright.
SourceBox mapCropToPicture(const Rect& crop, const Rect& picture, int imageWidth, int imageHeight);

} // namespace hueset
