#pragma once

#include "view/rect.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <Qt>
#include <optional>

class QPainter;

namespace hueset {

class CPictureTracker;

// A rectangle the user moves and resizes with handles: the geometry of handles, hit codes
// and the minimum size. No drawing and no events here; TrackDrag runs a drag on it.
class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };

    // Hit codes: the four corners, the four edge midpoints, the middle (a move).
    enum TrackerHit : int {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };
    // The handles in code order, the order in which a press looks for them.
    static constexpr TrackerHit kHandles[] = {
        hitTopLeft, hitTopRight, hitBottomRight, hitBottomLeft, hitTop, hitRight, hitBottom, hitLeft,
    };

    virtual ~CRectTracker() = default;

    int m_nStyle = 0;
    Rect m_rect;
    int m_nHandleSize = 4;
    QSize m_sizeMin { 2 * 4, 2 * 4 };

    // Handle size: full size outside the frame; inside, at most half the smaller extent.
    int GetHandleSize() const;
    // Bit n set when handle n is shown: the corners always, the edge midpoints only when
    // the edge is long enough to hold them apart from the corners.
    int GetHandleMask() const;
    // Handle n's square. On an inverted frame the code is mirrored first, so that code n
    // always sits at the edges that code n moves.
    Rect handleRect(TrackerHit hit) const;
    // The frame with its border and outside handles.
    Rect outerRect() const;
    // Nothing outside, a handle, or the middle for the frame itself and its border.
    TrackerHit HitTest(QPoint point) const;
    // The code as it appears on screen: mirrored for a frame inverted in either direction.
    TrackerHit mirroredHit(TrackerHit hit) const;
    // The minimum step after a resize: an edge the handle moves is pushed back so the frame
    // keeps at least m_sizeMin in that direction. A move is never corrected.
    void AdjustRect(TrackerHit hit, Rect& rect) const;

    // Called after a drag changed m_rect.
    virtual void OnChangedRect() { }
};

// The crop frame: a dotted border, outside handles and a size label above its corner.
class CCropTracker : public CRectTracker {
public:
    QString m_strLabel;

    // "%dX%d"
    static QString sizeLabel(int width, int height);

    // The frame for a target of this size: at (5, 5) with the target's size when both are
    // known, else as it stands; the label always names the target's size (0X0 unknown).
    void FitToTarget(int width, int height);
    // Moves the frame by whole pixels; its size and label stay.
    void Nudge(int dx, int dy);

    // Draws the label, the border and the handles in view pixels; the inside of the frame
    // is left alone.
    void DrawFrame(QPainter& painter) const;

    // The label follows the frame while it is dragged.
    void OnChangedRect() override;
};

// What the view does with the cursor at a point.
struct CursorChoice {
    // false: the frames have nothing here; the view shows its own cursor.
    bool handled = false;
    // Empty when handled: the cursor stays as it is.
    std::optional<Qt::CursorShape> shape;
};

// The cursor of an on-screen (mirrored) hit code, nothing for hitNothing.
std::optional<Qt::CursorShape> cursorForHit(CRectTracker::TrackerHit mirroredHit);

// The cursor at a point of the view: the crop frame's first, else the picture's.
CursorChoice viewCursor(const CCropTracker& crop, const CPictureTracker& picture, QPoint point);

// Which frame a left-button press acts on. A press on the crop frame drags only the crop
// frame, even when the drag ends with the frame unchanged.
struct PressTarget {
    CRectTracker* tracker = nullptr; // null: the press hits neither frame
    CRectTracker::TrackerHit hit = CRectTracker::hitNothing;
};
PressTarget pressTarget(CCropTracker& crop, CPictureTracker& picture, QPoint point);

// What one event of a drag did.
struct DragUpdate {
    bool changed = false; // the frame moved or was resized: repaint
};

// A drag of a tracker's handle or middle, fed with the pointer and key events the view
// receives while it holds the mouse. Resizing follows the aspect ratio (width / height)
// given at the press: the left and right handles set the height from the width, every other
// handle the width from the height, the left and top edges staying. An aspect of 0 resizes
// freely. The frame never gets below the minimum size in a direction the handle moves and
// never turns inside out.
class TrackDrag {
public:
    // Starts a drag; false when one is running already or the code hits nothing.
    bool press(CRectTracker& tracker, CRectTracker::TrackerHit hit, QPoint point, float aspect);
    DragUpdate move(QPoint point);
    // Ends the drag. Without a move since the press the frame stays where it was, even when
    // the release point differs.
    DragUpdate release(QPoint point);
    // Escape cancels; every other key is swallowed while dragging.
    DragUpdate keyPress(int key);
    // Cancels: the frame goes back to where the drag started.
    DragUpdate escape();
    DragUpdate rightButton() { return escape(); }
    // The mouse went elsewhere: the frame stays as tracked, unless it never moved.
    DragUpdate captureLost();

    // Until the release, a cancel or the loss of the mouse.
    bool active() const { return m_tracker != nullptr; }
    CRectTracker* tracker() const { return m_tracker; }

private:
    DragUpdate track(QPoint point, bool final);
    DragUpdate finish(bool restore, Rect before);
    void applyAspect(Rect& rect) const;

    CRectTracker* m_tracker = nullptr;
    CRectTracker::TrackerHit m_hit = CRectTracker::hitNothing;
    float m_aspect = 1.0f;
    Rect m_saved;
    int m_dx = 0;
    int m_dy = 0;
    bool m_moved = false;
};

} // namespace hueset
