#include "panel/but_bar_state.h"

#include <array>

namespace hueset {

int ButBarState::IndexAt(int x)
{
    if (x < 0)
        return -1;
    const int nIndex = x / kCellSize;
    return nIndex < kButtonCount ? nIndex : -1;
}

QRect ButBarState::CellRect(int nIndex)
{
    return { nIndex * kCellSize, 0, kCellSize, kCellSize };
}

QString ButBarState::TipText(int nIndex)
{
    static const std::array<const char*, kButtonCount> tips {
        "水平翻转",
        "垂直翻转",
        "顺时针旋转",
        "逆时针旋转",
        "放大",
        "缩小",
    };
    if (nIndex < 0 || nIndex >= kButtonCount)
        return {};
    return QString::fromUtf8(tips[static_cast<size_t>(nIndex)]);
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
    m_nPressed = -1;
    if (!bInsideBar)
        return std::nullopt;
    return nClicked;
}

std::optional<int> ButBarState::Move(int x)
{
    const int nIndex = IndexAt(x);
    if (nIndex < 0 || nIndex == m_nHover)
        return std::nullopt;
    m_nHover = nIndex;
    return nIndex;
}

} // namespace hueset
