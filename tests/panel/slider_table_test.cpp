/*
 * Checks g_sliderTable's five rows field by field and shows that FindSliderInfo matches only
 * slider IDs. It also checks how SliderValue and SliderLabel turn a slider position into a value
 * (position times the row's scale) and into a label with the row's number of decimals.
 */
#include "panel/slider_table.h"

#include <gtest/gtest.h>

namespace hueset {
namespace {

TEST(SliderTable, RowsHoldTheDesignedSliders)
{
    // Lists the same fields as SliderInfo, in the same order, so each row can be compared field by
    // field.
    struct Row {
        int nSliderID, nLabelID, nMin, nMax, nDefault;
        float fScale;
        int nDecimals;
        const char* pszCaption;
    };
    const Row expected[] = {
        { 1001, 1002, 4, 80, 20, 0.05f, 2, "对比度" },
        { 1003, 1004, -20, 20, 0, 0.05f, 2, "亮度" },
        { 1005, 1006, 0, 60, 20, 0.05f, 2, "饱和度" },
        { 1007, 1008, -45, 45, 0, 4.0f, 0, "色调" },
        { 1010, 1011, 4, 80, 20, 0.05f, 2, "Gamma" },
    };
    // The counts are compared first so that the loop cannot index past the end of expected.
    ASSERT_EQ(g_sliderTable.size(), std::size(expected));
    for (size_t i = 0; i < g_sliderTable.size(); ++i) {
        const SliderInfo& row = g_sliderTable[i];
        SCOPED_TRACE(row.nSliderID);
        EXPECT_EQ(row.nSliderID, expected[i].nSliderID);
        EXPECT_EQ(row.nLabelID, expected[i].nLabelID);
        EXPECT_EQ(row.nMin, expected[i].nMin);
        EXPECT_EQ(row.nMax, expected[i].nMax);
        EXPECT_EQ(row.nDefault, expected[i].nDefault);
        // An exact float comparison holds here because both sides come from the same 0.05f or 4.0f
        // literal.
        EXPECT_EQ(row.fScale, expected[i].fScale);
        EXPECT_EQ(row.nDecimals, expected[i].nDecimals);
        EXPECT_STREQ(row.pszCaption, expected[i].pszCaption);
    }
}

TEST(SliderTable, FindsRowsByIdAndNothingElse)
{
    for (const SliderInfo& row : g_sliderTable)
        EXPECT_EQ(FindSliderInfo(row.nSliderID), &row);
    // Label IDs, the reset button ID and a negated slider ID all find no row.
    for (int nId : { 0, 1002, 1008, kResetButtonID, 1011, -1001 })
        EXPECT_EQ(FindSliderInfo(nId), nullptr) << nId;
}

TEST(SliderTable, ValueIsPositionTimesSinglePrecisionScale)
{
    const SliderInfo& contrast = *FindSliderInfo(1001);
    // 0.05 is held as 0.0500000007f; the product keeps that in double precision.
    EXPECT_EQ(SliderValue(contrast, 20), 20.0 * static_cast<double>(0.05f));
    EXPECT_NE(SliderValue(contrast, 20), 1.0);
    // Hue's scale, 4.0f, is exact, so 45 × 4 is exactly 180.
    EXPECT_EQ(SliderValue(*FindSliderInfo(1007), 45), 180.0);
}

TEST(SliderTable, LabelsAtDefaultsAndEnds)
{
    struct Case {
        int nSliderID;
        int nPosition;
        const char* pszLabel;
    };
    // Worked cases: 1003 at -7 gives -7 × 0.05 = "-0.35". 1007 at 1 gives "4", because hue has no
    // decimals. 1001 at 25 gives "1.25".
    const Case cases[] = {
        { 1001, 20, "1.00" },
        { 1003, 0, "0.00" },
        { 1005, 20, "1.00" },
        { 1007, 0, "0" },
        { 1010, 20, "1.00" },
        { 1001, 4, "0.20" },
        { 1001, 80, "4.00" },
        { 1003, -20, "-1.00" },
        { 1003, 20, "1.00" },
        { 1003, -7, "-0.35" },
        { 1005, 0, "0.00" },
        { 1005, 60, "3.00" },
        { 1007, 1, "4" },
        { 1007, -45, "-180" },
        { 1007, 45, "180" },
        { 1010, 4, "0.20" },
        { 1010, 80, "4.00" },
        { 1001, 25, "1.25" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SliderLabel(*FindSliderInfo(c.nSliderID), c.nPosition), QString::fromUtf8(c.pszLabel))
            << c.nSliderID << " at " << c.nPosition;
    }
}

} // namespace
} // namespace hueset
