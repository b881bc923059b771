#pragma once

#include "imaging/colour_kernel.h"
#include "view/rect.h"

#include <QImage>
#include <QRect>

namespace hueset {

// The screen path in two stages. The scaled stage (the visible part of the picture
// rectangle, resampled from the picture) is rebuilt only when the picture, the
// rectangle or the visible region changes; the coloured stage (the scaled pixels through
// the colour kernel) only when the scaled stage or the colour changes. A crop-frame drag
// therefore repaints without resampling, and a slider move recolours screen-sized pixels.
// Colour that changes nothing skips the coloured stage: the screen shows the scaled one.
// Where the screen shows the picture at a third of its size or less, the scaled stage shrinks
// from the picture's half-size level, made once per picture, so a zoom change reads a quarter
// of the pixels; the result always shrinks from the picture itself.
class DisplayCache {
public:
    struct Screen {
        const QImage* image = nullptr; // null when nothing of the picture is visible
        QPoint topLeft;
    };

    Screen render(
        const QImage& picture, const Rect& pictureRect, const QRect& client, const ColourParams& colour);
    // The scaled stage as it is, without the colour: the picture as it was opened, for a
    // comparison. The coloured stage is kept, so going back costs nothing either.
    Screen renderUncoloured(const QImage& picture, const Rect& pictureRect, const QRect& client);

    int scaledBuilds() const { return m_nScaledBuilds; }
    int colouredBuilds() const { return m_nColouredBuilds; }
    int halfSizeBuilds() const { return m_nHalfSizeBuilds; }

private:
    // Brings the scaled stage up to date; the visible part of the view, empty when nothing
    // of the picture shows.
    QRect updateScaled(const QImage& picture, const Rect& pictureRect, const QRect& client);

    qint64 m_pictureKey = 0;
    Rect m_pictureRect;
    QRect m_visible;
    QImage m_scaled;
    bool m_bColouredValid = false;
    ColourParams m_colour;
    QImage m_coloured;
    qint64 m_halfKey = 0;
    QImage m_half;
    int m_nScaledBuilds = 0;
    int m_nHalfSizeBuilds = 0;
    int m_nColouredBuilds = 0;
};

// The part of the picture, in picture pixels, that the view pixels `area` show when the
// picture is stretched over `pictureRect`.
QRectF pictureBoxFor(const QRect& area, const Rect& pictureRect, const QSize& pictureSize);

} // namespace hueset
