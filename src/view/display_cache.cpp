/*
 * Builds and caches the screen image of the picture. Both render and renderUncoloured first call
 * updateScaled. Whenever that call rebuilds the scaled stage it clears m_bColouredValid, so the
 * next coloured render recolours. The three counters count actual rebuilds of each image.
 */
#include "view/display_cache.h"

#include "imaging/half_size.h"
#include "imaging/resample.h"

#include <cstring>

namespace hueset {

namespace {

bool sameColour(const ColourParams& a, const ColourParams& b)
{
    // The matrices are compared bytewise, so any change in bits, even 0.0 against -0.0, counts as
    // a new colour and only costs a recolour.
    return std::memcmp(a.m, b.m, sizeof a.m) == 0 && a.gamma == b.gamma;
}

} // namespace

QRectF pictureBoxFor(const QRect& area, const Rect& pictureRect, const QSize& pictureSize)
{
    const Rect r = pictureRect.normalized();
    // A zero-width or zero-height rectangle would divide by zero here; updateScaled rejects those
    // before calling. For example, area left 50, rectangle left 0 and width 400 over a 1600-wide
    // picture give sx 4 and x 200.
    const double sx = pictureSize.width() / static_cast<double>(r.width());
    const double sy = pictureSize.height() / static_cast<double>(r.height());
    return QRectF(
        (area.left() - r.left) * sx, (area.top() - r.top) * sy, area.width() * sx, area.height() * sy);
}

QRect DisplayCache::updateScaled(const QImage& picture, const Rect& pictureRect, const QRect& client)
{
    const Rect r = pictureRect.normalized();
    const QRect visible
        = picture.isNull() || r.width() <= 0 || r.height() <= 0 ? QRect() : toQRect(r).intersected(client);
    if (visible.isEmpty())
        return {};

    // cacheKey changes when a QImage's data is replaced or modified, so a transformed picture
    // forces a rebuild.
    if (m_scaled.isNull() || picture.cacheKey() != m_pictureKey || !(pictureRect == m_pictureRect)
        || visible != m_visible) {
        const QRectF box = pictureBoxFor(visible, pictureRect, picture.size());
        // Three picture pixels or more per screen pixel: the half-size level has all the detail
        // the screen can show.
        constexpr double kHalfSizeFrom = 3.0;
        // A 3000-pixel-wide picture shown 1000 wide takes the half-size path; shown 1001 wide it
        // is resampled directly.
        if (picture.width() >= kHalfSizeFrom * r.width() && picture.height() >= kHalfSizeFrom * r.height()) {
            if (m_half.isNull() || m_halfKey != picture.cacheKey()) {
                m_half = halfSize(picture);
                m_halfKey = picture.cacheKey();
                ++m_nHalfSizeBuilds;
            }
            // The half-size level has half the coordinates, so the box is halved with it.
            const QRectF halfBox(box.x() / 2, box.y() / 2, box.width() / 2, box.height() / 2);
            m_scaled = resampleBox(m_half, halfBox, visible.size());
        } else {
            // The level is kept while the same picture is shown, so zooming back out reuses it.
            if (m_halfKey != picture.cacheKey())
                m_half = QImage(); // a level of a picture no longer shown
            m_scaled = resampleBox(picture, box, visible.size());
        }
        m_pictureKey = picture.cacheKey();
        m_pictureRect = pictureRect;
        m_visible = visible;
        m_bColouredValid = false;
        ++m_nScaledBuilds;
    }
    return visible;
}

DisplayCache::Screen DisplayCache::render(
    const QImage& picture, const Rect& pictureRect, const QRect& client, const ColourParams& colour)
{
    const QRect visible = updateScaled(picture, pictureRect, client);
    if (visible.isEmpty())
        return {};
    // Colour that changes nothing (a picture just opened, or the sliders back at their
    // defaults): the scaled stage is what the screen shows, so a zoom change resamples only.
    if (isIdentityColour(colour))
        return { &m_scaled, visible.topLeft() };
    // The recolour runs only when the scaled stage was rebuilt or the colour differs from the last
    // one applied.
    if (!m_bColouredValid || !sameColour(colour, m_colour)) {
        applyColour(m_scaled, m_coloured, colour);
        m_colour = colour;
        m_bColouredValid = true;
        ++m_nColouredBuilds;
    }
    return { &m_coloured, visible.topLeft() };
}

DisplayCache::Screen DisplayCache::renderUncoloured(
    const QImage& picture, const Rect& pictureRect, const QRect& client)
{
    const QRect visible = updateScaled(picture, pictureRect, client);
    if (visible.isEmpty())
        return {};
    // The coloured stage is left as it was.
    return { &m_scaled, visible.topLeft() };
}

} // namespace hueset
