#include "view/wheel_zoom.h"

#include <algorithm>
#include <cmath>

namespace hueset {

int zoomStepBase(float scale)
{
    // Held well inside int so that any scale gives a defined percentage.
    return static_cast<int>(std::lround(std::clamp(double(scale) * 100.0, -1e6, 1e6)));
}

Rect zoomAround(const Rect& picture, QPoint anchor, int newWidth, int newHeight)
{
    const Rect r = picture.normalized();
    // Where the anchor falls on the picture, as a fraction of its width and height.
    const double fx = r.width() > 0 ? (anchor.x() - r.left) / double(r.width()) : 0.5;
    const double fy = r.height() > 0 ? (anchor.y() - r.top) / double(r.height()) : 0.5;
    const int left = anchor.x() - static_cast<int>(std::lround(fx * newWidth));
    const int top = anchor.y() - static_cast<int>(std::lround(fy * newHeight));
    return { left, top, left + newWidth, top + newHeight };
}

std::optional<int> zoomStepAt(CPictureTracker& picture, QPoint anchor, bool up, const ZoomStepRule& nextStep)
{
    if (!picture.hasPicture() || !nextStep)
        return std::nullopt;
    const std::optional<int> percent = nextStep(zoomStepBase(picture.m_fScale), up);
    if (!percent)
        return std::nullopt;
    const float scale = scaleForPercent(*percent);
    // The same size as a zoom to that percentage from the zoom box gives.
    const Rect centred = picture.centredAt(scale);
    picture.m_rect = zoomAround(picture.m_rect, anchor, centred.width(), centred.height());
    picture.m_fScale = scale;
    return percent;
}

int WheelSteps::add(int angleDelta)
{
    if ((angleDelta > 0 && m_nGathered < 0) || (angleDelta < 0 && m_nGathered > 0))
        m_nGathered = 0;
    m_nGathered += angleDelta;
    const int steps = m_nGathered / kNotch;
    m_nGathered -= steps * kNotch;
    return steps;
}

} // namespace hueset
