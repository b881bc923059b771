#pragma once

#include "panel/slider_table.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace hueset {

// What the picture button bar knows without a window: which cell a point is in, which
// button is down, which one the pointer is over.
class ButBarState {
public:
    static constexpr int kButtonCount = int(g_pictureButtons.size());
    static constexpr int kCellSize = 18;
    static constexpr int kPictureSize = 16;
    static constexpr int kBarWidth = 110;
    static constexpr int kBarHeight = 20;

    // The button under x (y does not matter: the strip below the cells belongs to the cell
    // above it), or -1 left of the bar and in the strip right of the last cell.
    static int IndexAt(int x);
    static QRect CellRect(int nIndex);
    static QPoint PicturePos(int nIndex) { return { nIndex * kCellSize, 0 }; }
    static QString TipText(int nIndex);

    // A press on a button sinks it; returns true when the bar must be repainted.
    bool Press(int x);
    // The release reports the pressed button wherever in the bar it happens; a release
    // outside the bar raises the button without a click, so it never stays sunken.
    std::optional<int> Release(bool bInsideBar);
    // Returns the newly hovered button when the pointer moved onto another button.
    std::optional<int> Move(int x);
    // Leaving forgets the hovered button, so coming back onto it shows its tip again.
    void Leave() { m_nHover = -1; }

    int Pressed() const { return m_nPressed; }
    int Hover() const { return m_nHover; }
    bool IsSunken(int nIndex) const { return nIndex == m_nPressed; }

private:
    int m_nPressed = -1;
    int m_nHover = -1;
};

} // namespace hueset
