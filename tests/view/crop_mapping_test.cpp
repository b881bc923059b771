/*
 * Checks mapCropToPicture, which turns a crop frame and the screen rectangle the picture is drawn
 * in, both given as left, top, right and bottom, into an x, y, width and height box in the
 * picture's own pixels. The scale on each axis is the image size over the drawn size, so the two
 * axes can differ.
 */
#include "view/crop_mapping.h"

#include <gtest/gtest.h>
#include <vector>

namespace hueset {
namespace {

TEST(CropMapping, CropFrameToPicturePixels)
{
    struct Case {
        const char* name;
        Rect crop;
        Rect picture;
        int imageWidth;
        int imageHeight;
        SourceBox expected;
    };
    // In the second case the scale is 2, so x = (5 − 110) × 2 = −210 and y = (5 − 60) × 2 = −110.
    // In the stretched case a 200 × 100 drawing of an 800 × 600 image gives scales of 4 and 6, so
    // a 100 × 100 crop covers 400 × 600. With offsets of −3 at scale 10/3, −9.99 truncates to −9.
    // A picture rectangle with zero width or height gives a default box.
    const std::vector<Case> cases = {
        { "half scale, crop over the picture", { 110, 60, 910, 660 }, { 110, 60, 910, 660 }, 1600, 1200,
            { 0, 0, 1600, 1200 } },
        { "half scale, crop beyond the picture's top-left", { 5, 5, 805, 605 }, { 110, 60, 910, 660 }, 1600,
            1200, { -210, -110, 1600, 1200 } },
        { "full scale, part of the picture", { 100, 50, 500, 350 }, { 0, 0, 800, 600 }, 800, 600,
            { 100, 50, 400, 300 } },
        { "picture stretched to other proportions", { 0, 0, 100, 100 }, { 0, 0, 200, 100 }, 800, 600,
            { 0, 0, 400, 600 } },
        // 10 / 3 in single precision is a little under 10/3, so three pixels map to 9.
        { "scale kept in single precision", { 0, 0, 3, 3 }, { 0, 0, 3, 3 }, 10, 10, { 0, 0, 9, 9 } },
        { "negative offsets truncate toward zero", { 0, 0, 3, 3 }, { 3, 3, 6, 6 }, 10, 10, { -9, -9, 9, 9 } },
        // A negative zoom placed the picture inside out; the screen draws it upright.
        { "inverted picture rectangle", { 110, 60, 910, 660 }, { 910, 660, 110, 60 }, 1600, 1200,
            { 0, 0, 1600, 1200 } },
        { "empty picture rectangle", { 0, 0, 100, 100 }, { 50, 50, 50, 90 }, 800, 600, {} },
        { "flat picture rectangle", { 0, 0, 100, 100 }, { 50, 50, 90, 50 }, 800, 600, {} },
    };
    for (const Case& c : cases) {
        const SourceBox box = mapCropToPicture(c.crop, c.picture, c.imageWidth, c.imageHeight);
        EXPECT_EQ(box, c.expected) << c.name << ": got (" << box.x << ", " << box.y << ", " << box.width
                                   << ", " << box.height << ")";
    }
}

} // namespace
} // namespace hueset
