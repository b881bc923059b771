/*
 * Carries out the rectangle trackers and the drag that changes them. CRectTracker answers geometry
 * questions about m_rect: handle size and mask, handle squares, hit tests and the minimum-size
 * step. It mirrors handles while the frame is inverted. CCropTracker adds the size label,
 * placement and nudging. TrackDrag holds one drag: press saves the rect and the pointer's offset
 * from the dragged edges; each track moves those edges, keeps the aspect and the minimum size, and
 * relabels the frame; finish restores the rect or keeps it.
 */
#include "view/tracker.h"

#include "view/trunc.h"

#include <cstdlib>

namespace hueset {

namespace {

using Hit = CRectTracker::TrackerHit;
using enum CRectTracker::TrackerHit;

// At most one of left and right, and one of top and bottom, is set for any hit. This is why press
// and track can use else-if.
struct MovedEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// Which edges the pointer drags; the middle drags left and top and the aspect step brings
// the other two along.
MovedEdges movedEdges(Hit hit)
{
    switch (hit) {
    case hitTopLeft:
    case hitMiddle:
        return { .left = true, .top = true };
    case hitTopRight:
        return { .top = true, .right = true };
    case hitBottomRight:
        return { .right = true, .bottom = true };
    case hitBottomLeft:
        return { .left = true, .bottom = true };
    case hitTop:
        return { .top = true };
    case hitRight:
        return { .right = true };
    case hitBottom:
        return { .bottom = true };
    case hitLeft:
        return { .left = true };
    case hitNothing:
        break;
    }
    return {};
}

bool contains(const Rect& rect, QPoint p)
{
    return p.x() >= rect.left && p.x() < rect.right && p.y() >= rect.top && p.y() < rect.bottom;
}

Rect inflated(const Rect& rect, int by)
{
    return { satSub(rect.left, by), satSub(rect.top, by), satAdd(rect.right, by), satAdd(rect.bottom, by) };
}

bool isHandle(Hit hit)
{
    return hit >= hitTopLeft && hit <= hitLeft;
}

// The handle across the vertical axis, where an inverted frame shows it.
Hit mirrorLeftRight(Hit hit)
{
    switch (hit) {
    case hitTopLeft:
        return hitTopRight;
    case hitTopRight:
        return hitTopLeft;
    case hitBottomRight:
        return hitBottomLeft;
    case hitBottomLeft:
        return hitBottomRight;
    case hitRight:
        return hitLeft;
    case hitLeft:
        return hitRight;
    default:
        return hit;
    }
}

// The handle across the horizontal axis.
Hit mirrorTopBottom(Hit hit)
{
    switch (hit) {
    case hitTopLeft:
        return hitBottomLeft;
    case hitTopRight:
        return hitBottomRight;
    case hitBottomRight:
        return hitTopRight;
    case hitBottomLeft:
        return hitTopLeft;
    case hitTop:
        return hitBottom;
    case hitBottom:
        return hitTop;
    default:
        return hit;
    }
}

} // namespace

int CRectTracker::GetHandleSize() const
{
    // Handles drawn inside the frame shrink to half its smaller extent. Example: handle size 8 on
    // a 12×40 frame gives 6.
    if (m_nStyle & resizeOutside)
        return m_nHandleSize;
    const int extent = std::min(std::abs(m_rect.width()), std::abs(m_rect.height()));
    return 2 * m_nHandleSize > extent ? extent / 2 : m_nHandleSize;
}

int CRectTracker::GetHandleMask() const
{
    // The corners are always on; side handles appear only where the edge has room. Example: with
    // handle size 8, a width of 30 gives 30 - 24 = 6 > 4, so the top and bottom handles show,
    // while a width of 28 hides them.
    int mask = 0x0F;
    if (std::abs(m_rect.width()) - 3 * m_nHandleSize > 4)
        mask |= (1 << hitTop) | (1 << hitBottom);
    if (std::abs(m_rect.height()) - 3 * m_nHandleSize > 4)
        mask |= (1 << hitLeft) | (1 << hitRight);
    return mask;
}

CRectTracker::TrackerHit CRectTracker::mirroredHit(TrackerHit hit) const
{
    // Once a drag has carried an edge past its opposite, the handle drawn at a corner belongs to
    // the mirrored logical position.
    if (m_rect.right < m_rect.left)
        hit = mirrorLeftRight(hit);
    if (m_rect.bottom < m_rect.top)
        hit = mirrorTopBottom(hit);
    return hit;
}

Rect CRectTracker::handleRect(TrackerHit hit) const
{
    const int s = GetHandleSize();
    Rect r = m_rect.normalized();
    // A solid or dotted border adds a one-pixel ring, and the handles sit on it.
    if (m_nStyle & (solidLine | dottedLine))
        r = inflated(r, 1);
    if (m_nStyle & resizeOutside)
        r = inflated(r, s - 1);
    // midX centres a side handle along its edge: left + (width - s) / 2.
    const int midX = satAdd(r.left, satSub(r.width(), s) / 2);
    const int midY = satAdd(r.top, satSub(r.height(), s) / 2);
    int x = r.left;
    int y = r.top;
    switch (mirroredHit(hit)) {
    case hitTopLeft:
        break;
    case hitTopRight:
        x = satSub(r.right, s);
        break;
    case hitBottomRight:
        x = satSub(r.right, s);
        y = satSub(r.bottom, s);
        break;
    case hitBottomLeft:
        y = satSub(r.bottom, s);
        break;
    case hitTop:
        x = midX;
        break;
    case hitRight:
        x = satSub(r.right, s);
        y = midY;
        break;
    case hitBottom:
        x = midX;
        y = satSub(r.bottom, s);
        break;
    case hitLeft:
        y = midY;
        break;
    // The middle and nothing have no square; the empty Rect they get contains no point.
    default:
        return {};
    }
    return { x, y, satAdd(x, s), satAdd(y, s) };
}

Rect CRectTracker::outerRect() const
{
    Rect r = m_rect.normalized();
    if (m_nStyle & (resizeOutside | hatchedBorder))
        r = inflated(r, GetHandleSize() - 1);
    if (m_nStyle & (solidLine | dottedLine))
        r = inflated(r, 1);
    return r;
}

CRectTracker::TrackerHit CRectTracker::HitTest(QPoint point) const
{
    // The outer rectangle takes in any handles drawn outside, so one test rejects every point
    // beyond them.
    if (!contains(outerRect(), point))
        return hitNothing;
    const int mask = GetHandleMask();
    // Where squares overlap, the first handle in kHandles order that contains the point wins.
    for (const TrackerHit handle : kHandles) {
        if ((mask & (1 << handle)) && contains(handleRect(handle), point))
            return handle;
    }
    if (m_nStyle & hatchedBorder)
        return hitMiddle;
    // Without a hatched border, the middle is the frame grown by one pixel. Other points inside
    // the outer rectangle hit nothing.
    return contains(inflated(m_rect.normalized(), 1), point) ? hitMiddle : hitNothing;
}

void CRectTracker::AdjustRect(TrackerHit hit, Rect& rect) const
{
    if (!isHandle(hit))
        return;
    const MovedEdges edges = movedEdges(hit);
    // Only the dragged side gives way. Example: with a minimum width of 10, dragging the left edge
    // to a width of 4 sets left = right - 10.
    if (rect.width() < m_sizeMin.width()) {
        if (edges.left)
            rect.left = satSub(rect.right, m_sizeMin.width());
        else if (edges.right)
            rect.right = satAdd(rect.left, m_sizeMin.width());
    }
    if (rect.height() < m_sizeMin.height()) {
        if (edges.top)
            rect.top = satSub(rect.bottom, m_sizeMin.height());
        else if (edges.bottom)
            rect.bottom = satAdd(rect.top, m_sizeMin.height());
    }
}

QString CCropTracker::sizeLabel(int width, int height)
{
    // Example: a width of 640 and a height of 480 give the label 640X480.
    return QString::asprintf("%dX%d", width, height);
}

void CCropTracker::FitToTarget(int width, int height)
{
    // A zero width or height leaves the rect where it is but still sets the label. Otherwise the
    // frame is placed at (5, 5).
    if (width != 0 && height != 0)
        m_rect = { 5, 5, satAdd(5, width), satAdd(5, height) };
    m_strLabel = sizeLabel(width, height);
}

void CCropTracker::Nudge(int dx, int dy)
{
    // At the end of the coordinate range the frame stops rather than shrinks.
    const Rect& r = m_rect;
    // Both edges move by the same clamped amount, so the size never changes. Example: with right =
    // INT_MAX - 3 and dx = 10, dx becomes 3.
    dx = int(std::clamp<long long>(dx, -(long long)INT_MAX - std::min(r.left, r.right),
        (long long)INT_MAX - std::max(r.left, r.right)));
    dy = int(std::clamp<long long>(dy, -(long long)INT_MAX - std::min(r.top, r.bottom),
        (long long)INT_MAX - std::max(r.top, r.bottom)));
    m_rect = { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}

void CCropTracker::OnChangedRect()
{
    m_strLabel = sizeLabel(m_rect.width(), m_rect.height());
}

bool TrackDrag::press(CRectTracker& tracker, CRectTracker::TrackerHit hit, QPoint point, float aspect)
{
    if (active() || (!isHandle(hit) && hit != CRectTracker::hitMiddle))
        return false;
    m_tracker = &tracker;
    m_hit = hit;
    m_aspect = aspect;
    m_saved = tracker.m_rect;
    m_moved = false;
    const MovedEdges edges = movedEdges(hit);
    // The offset is taken from the edge being dragged. When a hit drags neither the left nor the
    // right edge, m_dx is never read.
    m_dx = satSub(point.x(), edges.left ? m_saved.left : edges.right ? m_saved.right : 0);
    m_dy = satSub(point.y(), edges.top ? m_saved.top : edges.bottom ? m_saved.bottom : 0);
    return true;
}

void TrackDrag::applyAspect(Rect& rect) const
{
    if (m_hit == CRectTracker::hitMiddle) {
        // A middle drag moves only left and top, then restores the saved size from them.
        rect.right = satAdd(rect.left, m_saved.width());
        rect.bottom = satAdd(rect.top, m_saved.height());
        return;
    }
    // A target that reports no width gives no proportion to keep.
    if (m_aspect == 0.0f)
        return;
    if (m_hit == CRectTracker::hitRight || m_hit == CRectTracker::hitLeft)
        rect.bottom = truncToInt(double(rect.top) + double(rect.width()) / double(m_aspect));
    else
        rect.right = truncToInt(double(rect.left) + double(rect.height()) * double(m_aspect));
}

DragUpdate TrackDrag::track(QPoint point, bool final)
{
    Rect& rect = m_tracker->m_rect;
    const Rect old = rect;
    const MovedEdges edges = movedEdges(m_hit);
    if (edges.left)
        rect.left = satSub(point.x(), m_dx);
    else if (edges.right)
        rect.right = satSub(point.x(), m_dx);
    if (edges.top)
        rect.top = satSub(point.y(), m_dy);
    else if (edges.bottom)
        rect.bottom = satSub(point.y(), m_dy);
    applyAspect(rect);
    // The order is the aspect first, then the minimum size, then the aspect again below if the
    // minimum step left a negative extent.
    m_tracker->AdjustRect(m_hit, rect);
    // Dragged past the opposite edge, the handle's own direction stops at the minimum but
    // the aspect step turned the other one inside out: size it again from the minimum.
    if (rect.width() < 0 || rect.height() < 0)
        applyAspect(rect);

    // On release, a drag that never moved puts the saved rect back. The change is measured against
    // the rect from before this last step.
    if (final)
        return finish(!m_moved, old);
    DragUpdate update;
    // The label is rebuilt only when this step really changed the rect.
    update.changed = rect != old;
    if (update.changed) {
        m_moved = true;
        m_tracker->OnChangedRect();
    }
    return update;
}

DragUpdate TrackDrag::finish(bool restore, Rect before)
{
    CRectTracker* tracker = m_tracker;
    // The drag lets go of the tracker here; restore puts back the rect saved at press.
    m_tracker = nullptr;
    if (restore)
        tracker->m_rect = m_saved;
    DragUpdate update;
    update.changed = tracker->m_rect != before;
    if (update.changed)
        tracker->OnChangedRect();
    return update;
}

DragUpdate TrackDrag::move(QPoint point)
{
    return active() ? track(point, false) : DragUpdate {};
}

DragUpdate TrackDrag::release(QPoint point)
{
    return active() ? track(point, true) : DragUpdate {};
}

DragUpdate TrackDrag::keyPress(int key)
{
    return key == Qt::Key_Escape ? escape() : DragUpdate {};
}

DragUpdate TrackDrag::escape()
{
    // Escape always restores the saved rect. Passing the current rect as before makes the result
    // say whether the drag had moved the frame.
    return active() ? finish(true, m_tracker->m_rect) : DragUpdate {};
}

DragUpdate TrackDrag::captureLost()
{
    // When capture is lost, a frame that moved stays where it is; only a drag that never moved is
    // restored.
    return active() ? finish(!m_moved, m_tracker->m_rect) : DragUpdate {};
}

} // namespace hueset
