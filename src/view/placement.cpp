/*
 * Places the picture in the view by writing the picture frame's rectangle from the image size, the
 * client size and the scale. The rectangle is either centred at a kept scale or fitted inside a
 * margin. Resize, Zoom, SetScale and LayoutAtCurrentScale all end in centredAt or LayoutBestFit.
 * The scale changes only in SetScale, in LayoutBestFit and on the first accepted Resize.
 */
#include "view/placement.h"

#include "view/trunc.h"

namespace hueset {

namespace {

constexpr int kOffset = 10;
constexpr int kMargin = 10;

int truncScaled(int extent, double scale)
{
    // The product is formed in double and then cut to an int by truncToInt.
    return truncToInt(extent * scale);
}

} // namespace

float scaleForPercent(int percent)
{
    return static_cast<float>(percent * static_cast<double>(0.01f));
}

Rect CPictureTracker::centredAt(float scale) const
{
    const int w = truncScaled(m_nImageWidth, scale);
    const int h = truncScaled(m_nImageHeight, scale);
    // Example: an 800-pixel client with a 400-pixel picture at scale 1 gives left = 200 + 10 = 210
    // and right = 610. A picture wider than the client gets a negative left.
    const int left = (m_nClientWidth - w) / 2 + kOffset;
    const int top = (m_nClientHeight - h) / 2 + kOffset;
    return { left, top, left + w, top + h };
}

void CPictureTracker::Resize(int cx, int cy, bool& firstSize)
{
    // Ignored notifications leave the last accepted client size in place.
    if (cx < 1 || cy < 1 || !hasPicture())
        return;
    m_nClientWidth = cx;
    m_nClientHeight = cy;
    if (firstSize) {
        firstSize = false;
        m_fScale = 1.0f;
    }
    m_rect = centredAt(m_fScale);
}

void CPictureTracker::LayoutAtCurrentScale()
{
    m_rect = centredAt(m_fScale);
}

void CPictureTracker::LayoutBestFit()
{
    if (!hasPicture())
        return;
    // Example: a client of 820×620 leaves 800×600. A 1600×1000 picture gives q = 0.5, h = 500 and
    // w = 800, so the rectangle runs from (10, 60) to (810, 560).
    const int availableWidth = m_nClientWidth - 2 * kMargin;
    const int availableHeight = m_nClientHeight - 2 * kMargin;
    double q = availableWidth / static_cast<double>(static_cast<float>(m_nImageWidth));
    int w = availableWidth;
    int h = truncScaled(m_nImageHeight, q);
    // When the picture is too tall for the width-based fit, height limits the scale and the width
    // follows from it.
    if (h > availableHeight) {
        h = availableHeight;
        q = availableHeight / static_cast<double>(static_cast<float>(m_nImageHeight));
        w = truncScaled(m_nImageWidth, q);
    }
    m_fScale = static_cast<float>(q);
    const int left = (availableWidth - w) / 2 + kMargin;
    const int top = (availableHeight - h) / 2 + kMargin;
    m_rect = { left, top, left + w, top + h };
}

void CPictureTracker::SetScale(float scale)
{
    m_rect = centredAt(scale);
    m_fScale = scale;
}

void CPictureTracker::Zoom(int percent)
{
    // A picture of no size has no defined best fit; leave its rectangle alone.
    if (!hasPicture())
        return;
    const float scale = scaleForPercent(percent);
    // A percentage of 0 gives scale 0, which means best fit.
    if (scale != 0.0f)
        SetScale(scale);
    else
        LayoutBestFit();
}

CursorChoice CPictureTracker::SetPictureCursor(QPoint point) const
{
    const TrackerHit hit = HitTest(point);
    if (hit == hitNothing)
        return {};
    // Every hit on the frame is reported; only the middle names a cursor, and a handle leaves the
    // cursor unchanged.
    if (mirroredHit(hit) == hitMiddle)
        return { true, Qt::PointingHandCursor };
    return { true, std::nullopt };
}

} // namespace hueset
