/*
 * Checks ButBarState, the state of a bar of six 18-pixel cells from x 0 to 107. It covers how an x
 * maps to a button, cell geometry and tips, press and release giving at most one click, which
 * button is sunken, and hover changes that report only a new button. Each test drives a fresh
 * state through its public calls.
 */
#include "panel/but_bar_state.h"

#include <gtest/gtest.h>

namespace hueset {
namespace {

// Each cell is 18 wide: x 0 to 17 is button 0 and 90 to 107 is button 5, while 108 and beyond, and
// any negative x, give -1.
TEST(ButBarState, IndexOfPoint)
{
    struct Case {
        int x;
        int nIndex;
    };
    const Case cases[] = {
        { 0, 0 },
        { 17, 0 },
        { 18, 1 },
        { 53, 2 },
        { 54, 3 },
        { 89, 4 },
        { 90, 5 },
        { 107, 5 },
        { 108, -1 },
        { 109, -1 },
        { 200, -1 },
        { -1, -1 },
        { -17, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButBarState::IndexAt(c.x), c.nIndex) << c.x;
}

TEST(ButBarState, CellsAndTips)
{
    // Cell 5 starts at 5 x 18 = 90, and picture 3 at 3 x 18 = 54.
    EXPECT_EQ(ButBarState::CellRect(5), QRect(90, 0, 18, 18));
    EXPECT_EQ(ButBarState::PicturePos(3), QPoint(54, 0));
    const char* const tips[] = { "水平翻转", "垂直翻转", "顺时针旋转", "逆时针旋转", "放大", "缩小" };
    for (int i = 0; i < ButBarState::kButtonCount; ++i)
        EXPECT_EQ(ButBarState::TipText(i), QString::fromUtf8(tips[i])) << i;
    // Index 6, one past the last button, has no tip.
    EXPECT_TRUE(ButBarState::TipText(6).isEmpty());
}

// The click names the pressed button wherever inside the bar the release falls; afterwards nothing
// is pressed.
TEST(ButBarState, ClickReportsThePressedButton)
{
    struct Case {
        int nPressX;
        bool bReleaseInside;
        std::optional<int> clicked;
    };
    const Case cases[] = {
        { 0, true, 0 }, { 95, true, 5 }, { 40, true, 2 }, // wherever in the bar the release happens
        { 108, true, std::nullopt }, // the strip right of the cells is no button
        { 40, false, std::nullopt }, // released outside: raised without a click
    };
    for (const Case& c : cases) {
        ButBarState state;
        const bool bSunk = state.Press(c.nPressX);
        EXPECT_EQ(bSunk, ButBarState::IndexAt(c.nPressX) >= 0) << c.nPressX;
        EXPECT_EQ(state.Release(c.bReleaseInside), c.clicked) << c.nPressX;
        EXPECT_EQ(state.Pressed(), -1);
        EXPECT_EQ(state.Release(true), std::nullopt) << "a second release clicks nothing";
    }
}

TEST(ButBarState, OnlyThePressedButtonIsSunken)
{
    ButBarState state;
    state.Press(40);
    for (int i = 0; i < ButBarState::kButtonCount; ++i)
        EXPECT_EQ(state.IsSunken(i), i == 2) << i;
    state.Press(108); // a press in the strip leaves the sunken button as it is
    EXPECT_EQ(state.Pressed(), 2);
}

// Move returns an index only when the hovered button changes; Leave clears the hover, so the same
// button reports again.
TEST(ButBarState, HoverChangesOnlyBetweenButtons)
{
    ButBarState state;
    EXPECT_EQ(state.Move(20), 1);
    EXPECT_EQ(state.Move(30), std::nullopt) << "within one button";
    EXPECT_EQ(state.Move(60), 3);
    EXPECT_EQ(state.Move(108), std::nullopt) << "the strip keeps the last button";
    EXPECT_EQ(state.Hover(), 3);
    EXPECT_EQ(state.Move(55), std::nullopt);
    state.Leave();
    EXPECT_EQ(state.Hover(), -1);
    EXPECT_EQ(state.Move(55), 3) << "coming back onto the same button shows its tip again";
}

} // namespace
} // namespace hueset
