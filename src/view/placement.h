#pragma once

#include "view/rect.h"

namespace hueset {

// Where the picture stands in the view: its pixel size, the client size last accepted,
// and the display scale (screen pixels per picture pixel). Best fit is not a mode: it
// computes a scale once, and later layouts keep that scale.
class PicturePlacement {
public:
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    float m_fScale = 1.0f;

    bool hasPicture() const { return m_nImageWidth >= 1 && m_nImageHeight >= 1; }

    // The picture centred at a scale, 10 pixels right of and below the exact centre.
    Rect centredAt(float scale) const;

    // A size notification. Ignored while the client or the picture is empty; the first
    // accepted one (firstSize set) resets the scale to 100 per cent and clears the flag.
    void Resize(int cx, int cy, bool& firstSize, Rect& rect);

    // keepScale: re-centre at the current scale; otherwise fit the picture into the
    // client less a 10-pixel margin on every side.
    void Layout(bool keepScale, Rect& rect);

    void SetScale(float scale, Rect& rect);

    // A zoom request: a percentage, or 0 for best fit. Ignored without a picture.
    void Zoom(int percent, Rect& rect);
};

// The scale for a zoom percentage, formed as percent x 0.01 in single precision
// (10 per cent gives 0.099999994).
float scaleForPercent(int percent);

} // namespace hueset
