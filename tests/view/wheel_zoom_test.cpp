/*
 * Tests the wheel-zoom helpers against tables of cases. zoomStepAt picks the next zoom percentage
 * from the picture's shown scale and applies it to the tracker. zoomAround resizes a picture
 * rectangle so the point under an anchor keeps its place. WheelSteps turns raw wheel deltas into
 * whole steps. Each table entry carries a name that goes into its failure message.
 */
#include "view/wheel_zoom.h"

#include "panel/zoom_logic.h"

#include <QSize>
#include <gtest/gtest.h>
#include <vector>

namespace hueset {
namespace {

// Every case is a 400×300 picture in a 1000×700 client area, anchored at (500, 350). The expected
// numbers show steps of 25 up to 200, with 10 as the step below 25. A scale between steps is taken
// at its rounded percentage: 56.67 % becomes 57, and one step up gives 82.
TEST(WheelZoom, StepsFromTheShownScaleByTheZoomBoxRules)
{
    struct Case {
        const char* name;
        float scale;
        bool up;
        std::optional<int> percent;
    };
    const std::vector<Case> cases = {
        { .name = "100 up", .scale = 1.0f, .up = true, .percent = 125 },
        { .name = "100 down", .scale = 1.0f, .up = false, .percent = 75 },
        { .name = "10 per cent in single precision goes up to 25",
            .scale = 0.099999994f,
            .up = true,
            .percent = 25 },
        { .name = "25 down goes to 10", .scale = 0.25f, .up = false, .percent = 10 },
        { .name = "at 10 nothing further down", .scale = 0.099999994f, .up = false, .percent = std::nullopt },
        { .name = "at 200 nothing further up", .scale = 2.0f, .up = true, .percent = std::nullopt },
        { .name = "190 up stops at 200", .scale = 1.9f, .up = true, .percent = 200 },
        { .name = "a best fit of 56.67 % steps on from 57", .scale = 0.5666667f, .up = true, .percent = 82 },
        // A best fit outside the range steps from its end.
        { .name = "a fit at 4 % steps up from 10", .scale = 0.04f, .up = true, .percent = 25 },
        { .name = "a fit at 4 % goes no lower", .scale = 0.04f, .up = false, .percent = std::nullopt },
        { .name = "a fit at 800 % steps down from 200", .scale = 8.0f, .up = false, .percent = 175 },
        { .name = "a fit at 800 % goes no higher", .scale = 8.0f, .up = true, .percent = std::nullopt },
    };
    for (const Case& c : cases) {
        CPictureTracker picture;
        picture.m_nImageWidth = 400;
        picture.m_nImageHeight = 300;
        picture.m_nClientWidth = 1000;
        picture.m_nClientHeight = 700;
        picture.m_fScale = c.scale;
        picture.m_rect = picture.centredAt(c.scale);
        // This snapshot is what a refused step must leave untouched.
        const Rect before = picture.m_rect;
        EXPECT_EQ(zoomStepAt(picture, { 500, 350 }, c.up, NextZoomStep), c.percent) << c.name;
        // Only a refused step is checked for unchanged state; where a taken step leaves the rect
        // and scale is checked in a later test.
        if (!c.percent) {
            EXPECT_EQ(picture.m_rect, before) << c.name << ": the picture stays";
            EXPECT_EQ(picture.m_fScale, c.scale) << c.name << ": the scale stays";
        }
    }
}

// The anchor's fraction across the old rectangle is kept in the new one. For "a point a quarter
// in", (100, 300) lies at 1/4 across and 3/4 down a 400 square. At size 500 that gives left 100 −
// 125 = −25 and top 300 − 375 = −75. For the stretched picture, the top works out to 100 − 150/4 =
// 62.5 and comes out as 62.
TEST(WheelZoom, KeepsThePicturePointUnderTheAnchor)
{
    struct Case {
        const char* name;
        Rect picture;
        QPoint anchor;
        QSize size;
        Rect expected;
    };
    const std::vector<Case> cases = {
        { .name = "the picture's top-left corner stays",
            .picture = { 100, 50, 500, 350 },
            .anchor = { 100, 50 },
            .size = { 500, 375 },
            .expected = { 100, 50, 600, 425 } },
        { .name = "the bottom-right corner stays",
            .picture = { 100, 50, 500, 350 },
            .anchor = { 500, 350 },
            .size = { 300, 225 },
            .expected = { 200, 125, 500, 350 } },
        { .name = "the middle stays",
            .picture = { 100, 50, 500, 350 },
            .anchor = { 300, 200 },
            .size = { 800, 600 },
            .expected = { -100, -100, 700, 500 } },
        { .name = "a point a quarter in",
            .picture = { 0, 0, 400, 400 },
            .anchor = { 100, 300 },
            .size = { 500, 500 },
            .expected = { -25, -75, 475, 425 } },
        { .name = "a point left of the picture keeps its place on the picture's line",
            .picture = { 100, 100, 300, 200 },
            .anchor = { 0, 150 },
            .size = { 400, 200 },
            .expected = { 200, 50, 600, 250 } },
        { .name = "a picture stretched by the user comes back to its proportions",
            .picture = { 0, 0, 200, 400 },
            .anchor = { 100, 100 },
            .size = { 300, 150 },
            .expected = { -50, 62, 250, 212 } },
        { .name = "an inside-out rectangle is taken upright",
            .picture = { 500, 350, 100, 50 },
            .anchor = { 100, 50 },
            .size = { 500, 375 },
            .expected = { 100, 50, 600, 425 } },
    };
    for (const Case& c : cases) {
        // The new size goes in as separate width and height, not as a QSize.
        const Rect got = zoomAround(c.picture, c.anchor, c.size.width(), c.size.height());
        EXPECT_EQ(got, c.expected) << c.name << ": got (" << got.left << ", " << got.top << ", " << got.right
                                   << ", " << got.bottom << ")";
    }
}

TEST(WheelZoom, TakesTheSizeAZoomToThatPercentageGives)
{
    CPictureTracker picture;
    picture.m_nImageWidth = 1000;
    picture.m_nImageHeight = 700;
    picture.m_nClientWidth = 1200;
    picture.m_nClientHeight = 900;
    picture.m_fScale = 0.25f;
    picture.m_rect = picture.centredAt(0.25f);
    // From 25 % a step down lands on 10, the lowest step. The anchor is the client's top-left
    // corner.
    ASSERT_EQ(zoomStepAt(picture, { 0, 0 }, false, NextZoomStep), 10);
    // 10 per cent is 0.099999994: 1000 pixels show 99 wide, as a zoom from the box does.
    EXPECT_EQ(picture.m_rect.width(), 99);
    // 700 × 0.099999994 is just under 70, so the height comes out as 69, like the width.
    EXPECT_EQ(picture.m_rect.height(), 69);
    // The stored scale must be the very float the zoom box uses for 10 %, so the next wheel step
    // starts from a known value.
    EXPECT_EQ(picture.m_fScale, scaleForPercent(10));
}

TEST(WheelZoom, NothingWithoutAPicture)
{
    // No image size is set, so there is no picture to zoom. The step is refused, and the rect and
    // the default 1.0 scale stay as they were.
    CPictureTracker picture;
    picture.m_nClientWidth = 1000;
    picture.m_nClientHeight = 700;
    EXPECT_EQ(zoomStepAt(picture, { 10, 10 }, true, NextZoomStep), std::nullopt);
    EXPECT_EQ(picture.m_rect, Rect {});
    EXPECT_EQ(picture.m_fScale, 1.0f);
}

// A step is a whole 120 of delta, gathered across calls. 40 + 40 + 30 makes 110, still no step.
// Adding 20 makes 130, which gives one step and keeps 10. Adding 120 then makes 130 again and
// gives another step. A turn the other way drops the gathered amount: 100 then −30 leaves −30, and
// −90 more reaches −120 for one step down.
TEST(WheelZoom, WheelTurnsBecomeWholeSteps)
{
    struct Case {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        { .name = "a mouse notch each way", .deltas = { 120, -120 }, .steps = { 1, -1 } },
        { .name = "a fast turn of three notches", .deltas = { 360 }, .steps = { 3 } },
        { .name = "a touchpad's small parts add up",
            .deltas = { 40, 40, 30, 20, 120 },
            .steps = { 0, 0, 0, 1, 1 } },
        { .name = "turning back drops what was gathered",
            .deltas = { 100, -30, -90 },
            .steps = { 0, 0, -1 } },
        { .name = "a sideways turn does nothing", .deltas = { 0, 0 }, .steps = { 0, 0 } },
    };
    for (const Case& c : cases) {
        // Each case gets a fresh WheelSteps, so no remainder carries over from an earlier case.
        WheelSteps wheel;
        for (size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(wheel.add(c.deltas[i]), c.steps[i]) << c.name << ", turn " << i;
    }
}

} // namespace
} // namespace hueset
