/*
 * Maps bar x positions to button cells and tracks which button is pressed and which is hovered, as
 * plain state that the widget feeds pointer events into.
 */
#include "panel/but_bar_state.h"

namespace hueset {

int ButBarState::IndexAt(int x)
{
    if (x < 0)
        return -1;
    // Cells are 18 pixels wide: x = 40 gives 2; x = 108 or 109 gives 6, which is past the last
    // button and so yields -1.
    const int nIndex = x / kCellSize;
    return nIndex < kButtonCount ? nIndex : -1;
}

QRect ButBarState::CellRect(int nIndex)
{
    return { nIndex * kCellSize, 0, kCellSize, kCellSize };
}

QString ButBarState::TipText(int nIndex)
{
    if (nIndex < 0 || nIndex >= kButtonCount)
        return {};
    return QString::fromUtf8(g_pictureButtons[static_cast<size_t>(nIndex)].pszTip);
}

bool ButBarState::Press(int x)
{
    const int nIndex = IndexAt(x);
    if (nIndex < 0)
        return false;
    m_nPressed = nIndex;
    return true;
}

std::optional<int> ButBarState::Release(bool bInsideBar)
{
    if (m_nPressed < 0)
        return std::nullopt;
    const int nClicked = m_nPressed;
    // The press is cleared before the inside test, so a release outside the bar still raises the
    // button.
    m_nPressed = -1;
    if (!bInsideBar)
        return std::nullopt;
    return nClicked;
}

std::optional<int> ButBarState::Move(int x)
{
    const int nIndex = IndexAt(x);
    // Moving into the gap keeps the old hover, so nothing is reported when the pointer comes back
    // onto it.
    if (nIndex < 0 || nIndex == m_nHover)
        return std::nullopt;
    m_nHover = nIndex;
    return nIndex;
}

} // namespace hueset
