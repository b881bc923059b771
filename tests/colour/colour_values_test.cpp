/*
 * Checks that buildColourParams turns ColourValues into a 5x5 row-vector colour matrix with a
 * separate gamma. The helper transformed applies such a matrix to one RGBA colour, so the worked
 * examples can compare whole colours, while the block tests read matrix entries directly. The
 * defaults must give the identity with gamma 1, and gamma must leave the matrix untouched.
 */
#include "colour/colour_values.h"

#include <array>
#include <gtest/gtest.h>

namespace hueset {
namespace {

using Colour = std::array<float, 4>;

// (r, g, b, a, 1) times the matrix, as the row-vector convention has it.
Colour transformed(const ColourParams& params, const Colour& in)
{
    Colour out {};
    // Column j of the matrix yields output channel j. Sums are kept in double so that the helper's
    // own rounding stays far below the 1e-4 tolerance the tests allow.
    for (int j = 0; j < 4; ++j) {
        // Row 4 is the offset row that the implicit fifth input component 1 multiplies, so it
        // seeds the sum. Column 4 is never read, so only four outputs come out.
        double v = params.m[4][j];
        for (int i = 0; i < 4; ++i)
            v += double(in[i]) * params.m[i][j];
        out[j] = float(v);
    }
    return out;
}

TEST(ColourValuesTest, DefaultsGiveIdentityAndGammaOne)
{
    const ColourParams params = buildColourParams(ColourValues {});
    // Checks all 25 entries, including column 4 and the offset row, so the defaults may add no
    // offset anywhere.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_NEAR(params.m[i][j], i == j ? 1.0 : 0.0, 1e-7) << i << "," << j;
    EXPECT_EQ(params.gamma, 1.0f);
}

TEST(ColourValuesTest, WorkedExamples)
{
    // Traced examples: saturation 0 maps pure red, green and blue to greys of 0.3086, 0.6094 and
    // 0.0820, which sum to 1, so grey stays grey. Saturation 0.5 on red gives 0.5 + 0.5 * 0.3086 =
    // 0.6543 and 0.1543. Saturation 2 on (0.2, 0.4, 0.6) has luminance 0.35468 and gives 2 * in -
    // 0.35468. Contrast 1.5 then brightness 0.25 gives 0.2 * 1.5 + 0.25 = 0.55, and 1.15 for blue,
    // since the matrix does not clamp.
    const struct {
        const char* name;
        ColourValues values;
        Colour in;
        Colour out;
    } cases[] = {
        { "saturation 0 red", { .saturation = 0.0 }, { 1, 0, 0, 1 }, { 0.3086f, 0.3086f, 0.3086f, 1 } },
        { "saturation 0 green", { .saturation = 0.0 }, { 0, 1, 0, 1 }, { 0.6094f, 0.6094f, 0.6094f, 1 } },
        { "saturation 0 blue", { .saturation = 0.0 }, { 0, 0, 1, 1 }, { 0.0820f, 0.0820f, 0.0820f, 1 } },
        { "saturation 0.5 red", { .saturation = 0.5 }, { 1, 0, 0, 1 }, { 0.6543f, 0.1543f, 0.1543f, 1 } },
        { "saturation 2", { .saturation = 2.0 }, { 0.2f, 0.4f, 0.6f, 1 }, { 0.0453f, 0.4453f, 0.8453f, 1 } },
        { "contrast then brightness", { .contrast = 1.5, .brightness = 0.25 }, { 0.2f, 0.4f, 0.6f, 1 },
            { 0.55f, 0.85f, 1.15f, 1 } },
        { "hue 60 red", { .hue = 60.0 }, { 1, 0, 0, 1 }, { 0.3905f, 0.3910f, -0.6122f, 1 } },
        { "hue 60 grey", { .hue = 60.0 }, { 0.5f, 0.5f, 0.5f, 1 }, { 0.4970f, 0.5019f, 0.4970f, 1 } },
        { "hue 180 red", { .hue = 180.0 }, { 1, 0, 0, 1 }, { -0.3870f, 0.6191f, 0.6191f, 1 } },
        { "hue -180 red", { .hue = -180.0 }, { 1, 0, 0, 1 }, { -0.3870f, 0.6191f, 0.6191f, 1 } },
    };
    for (const auto& c : cases) {
        const Colour v = transformed(buildColourParams(c.values), c.in);
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(v[j], c.out[j], 1e-4) << c.name << " channel " << j;
    }
}

// Compares the first four columns of every row to a block and requires column 4 to be exactly (0,
// 0, 0, 0, 1). In the contrast case, contrast scales only the diagonal and brightness only fills
// the offset row.
TEST(ColourValuesTest, MatrixBlocks)
{
    const struct {
        const char* name;
        ColourValues values;
        float block[5][4];
    } cases[] = {
        { "hue 60", { .hue = 60.0 },
            { { 0.3905f, 0.3910f, -0.6122f, 0 }, { -0.0857f, 0.9200f, 0.9168f, 0 },
                { 0.6893f, -0.3073f, 0.6895f, 0 }, { 0, 0, 0, 1 }, { 0, 0, 0, 0 } } },
        { "contrast 1.5 brightness 0.25", { .contrast = 1.5, .brightness = 0.25 },
            { { 1.5f, 0, 0, 0 }, { 0, 1.5f, 0, 0 }, { 0, 0, 1.5f, 0 }, { 0, 0, 0, 1 },
                { 0.25f, 0.25f, 0.25f, 0 } } },
    };
    for (const auto& c : cases) {
        const ColourParams params = buildColourParams(c.values);
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(params.m[i][j], c.block[i][j], 1e-4) << c.name << " [" << i << "][" << j << "]";
            EXPECT_EQ(params.m[i][4], i == 4 ? 1.0f : 0.0f) << c.name;
        }
    }
}

TEST(ColourValuesTest, GammaIsPassedOnSeparately)
{
    // Gamma 2.2 arrives as the float 2.2f. The matrix must be bit-identical to the neutral one,
    // which is why EXPECT_EQ is used and not a tolerance.
    const ColourParams params = buildColourParams({ .gamma = 2.2 });
    const ColourParams neutral = buildColourParams({});
    EXPECT_EQ(params.gamma, 2.2f);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(params.m[i][j], neutral.m[i][j])
                << "gamma does not enter the matrix: " << i << "," << j;
}

} // namespace
} // namespace hueset
