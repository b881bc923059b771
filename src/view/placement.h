#pragma once

#include "view/tracker.h"

namespace hueset {

// The picture frame: where the picture stands in the view (m_rect), its pixel size, the client
// size last accepted and the display scale (screen pixels per picture pixel). Best fit is not a
// mode: it computes a scale once, and later layouts keep that scale. The frame draws nothing,
// yet its handle squares resize it and its middle moves it.
class CPictureTracker : public CCropTracker {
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
    void Resize(int cx, int cy, bool& firstSize);

    // Re-centres the picture at the current scale.
    void LayoutAtCurrentScale();
    // Fits the picture into the client less a 10-pixel margin on every side and keeps that
    // scale. Ignored without a picture.
    void LayoutBestFit();

    void SetScale(float scale);

    // A zoom request: a percentage, or 0 for best fit. Ignored without a picture.
    void Zoom(int percent);

    // The picture frame has no label.
    void OnChangedRect() override { }

    // A hand over the middle; over a handle square the cursor is left as it is.
    CursorChoice SetPictureCursor(QPoint point) const;
};

// The scale for a zoom percentage, formed as percent x 0.01 in single precision
// (10 per cent gives 0.099999994).
float scaleForPercent(int percent);

} // namespace hueset
