/*
 * Tests QColorMatrix, a 5x5 float matrix that acts on row vectors (r, g, b, a, 1). It covers
 * reset, multiplication in both orders, scale, translate, saturate, channel rotation and shear,
 * hue rotation through the shared pre- and post-hue matrices that InitHue sets up, and vector
 * transforms. Local helpers compute reference products in double and compare entry by entry.
 * busyMatrix supplies a start matrix with distinct entries, so an operation that changes nothing
 * can be told apart from one that merely acts on the identity. The status codes are checked as
 * well: 0 on success, and 2 with the matrix left untouched for a null argument or a bad channel.
 */
#include "colour/qcolormatrix.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace hueset {
namespace {

using Block = std::array<std::array<double, 3>, 3>;
using Full = std::array<std::array<double, 5>, 5>;

// Reference product left times right, taken over all five columns in double. With row vectors, v *
// left * right applies left first and right second.
Full product(const QColorMatrix& left, const QColorMatrix& right)
{
    Full out {};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 5; ++k)
                out[i][j] += double(left.m[i][k]) * double(right.m[k][j]);
    return out;
}

// A tolerance of 0.0 demands exact equality, which is how the identity tests use it.
void expectNear(const QColorMatrix& actual, const Full& expected, double tolerance, const std::string& what)
{
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_NEAR(actual.m[i][j], expected[i][j], tolerance)
                << what << " at [" << i << "][" << j << "]";
}

Full identity()
{
    Full out {};
    for (int i = 0; i < 5; ++i)
        out[i][i] = 1.0;
    return out;
}

Full asFull(const QColorMatrix& m)
{
    Full out {};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            out[i][j] = m.m[i][j];
    return out;
}

// A matrix with distinct values everywhere but column 4, which keeps (0, 0, 0, 0, 1).
QColorMatrix busyMatrix()
{
    // Relies on a new QColorMatrix being the identity, which is tested below, so column 4 keeps
    // that column's values. Examples: entry [0][0] is 0.1 + 1 = 1.1 and entry [4][3] is 0.5 - 0.21
    // = 0.29.
    QColorMatrix m;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = 0.1f * float(i + 1) - 0.07f * float(j) + (i == j ? 1.0f : 0.0f);
    return m;
}

double luminance(const float* v)
{
    // These are the same weights that saturation 0 produces as greys. A hue rotation must keep
    // this weighted sum.
    return 0.3086 * v[0] + 0.6094 * v[1] + 0.0820 * v[2];
}

TEST(QColorMatrixTest, AngleConstantsAreSinglePrecision)
{
    // Exact float equality, so both constants must be these single-precision values and not values
    // rounded from double.
    EXPECT_EQ(QColorMatrix::Pi(), 3.1415927f);
    EXPECT_EQ(QColorMatrix::DegreeFactor(), 0.017453294f);
}

TEST(QColorMatrixTest, NewMatrixIsIdentity)
{
    QColorMatrix m;
    expectNear(m, identity(), 0.0, "new");
    m = busyMatrix();
    // Reset must both report 0 and restore the exact identity over a busy matrix.
    EXPECT_EQ(m.Reset(), 0);
    expectNear(m, identity(), 0.0, "reset");
}

TEST(QColorMatrixTest, HueBasisBlocks)
{
    // InitHue must run before PreHue or PostHue is read. The second call at 197 must leave the
    // matrices as they are.
    QColorMatrix::InitHue();
    const Block pre
        = { { { 0.8192, 0.0000, 0.5344 }, { -0.4056, 0.7071, 1.0553 }, { -0.4056, -0.7071, 0.1420 } } };
    const Block post
        = { { { 0.8466, -0.3779, -0.3779 }, { -0.3704, 0.3331, -1.0812 }, { 0.5736, 0.5792, 0.5792 } } };
    const struct {
        const char* name;
        const QColorMatrix& matrix;
        const Block& block;
    } cases[] = { { "pre", QColorMatrix::PreHue(), pre }, { "post", QColorMatrix::PostHue(), post } };
    for (const auto& c : cases) {
        Full expected = identity();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                expected[i][j] = c.block[i][j];
        expectNear(c.matrix, expected, 1e-4, c.name);
    }
    const QColorMatrix before = QColorMatrix::PreHue();
    QColorMatrix::InitHue();
    EXPECT_TRUE(QColorMatrix::PreHue() == before) << "set-up runs once";
    // PreHue times PostHue must give the identity within 1e-6, so the post matrix undoes the pre
    // matrix.
    QColorMatrix roundTrip = QColorMatrix::PreHue();
    roundTrip.Multiply(&QColorMatrix::PostHue(), QColorMatrix::Append);
    expectNear(roundTrip, identity(), 1e-6, "post undoes pre");
}

TEST(QColorMatrixTest, OrderOneAppendsAnyOtherPrepends)
{
    QColorMatrix a;
    a.Scale(2.0f, 3.0f, 0.5f, 1.0f, QColorMatrix::Prepend);
    QColorMatrix b;
    b.Translate(0.25f, -0.5f, 0.125f, 0.0f, QColorMatrix::Prepend);
    // b mixes a translation with a red-green rotation so that it does not commute with the scaling
    // a, which makes the two orders give different results.
    b.RotateColor(30.0f, 0, 1, QColorMatrix::Append);
    // Only order 1 appends (m * b). The values 0, 2, -1 and 7 all prepend (b * m), so any value
    // other than 1 counts as prepend.
    for (int order : { 1, 0, 2, -1, 7 }) {
        QColorMatrix m = a;
        EXPECT_EQ(m.Multiply(&b, order), 0);
        expectNear(m, order == 1 ? product(a, b) : product(b, a), 1e-6, "order " + std::to_string(order));
    }
}

TEST(QColorMatrixTest, MultiplyKeepsColumnFourAndSquaresItself)
{
    QColorMatrix other = busyMatrix();
    // Gives the other matrix a junk column 4 (9 to 13). The result must still have exactly (0, 0,
    // 0, 0, 1) there in both orders, so Multiply must not take column 4 from the product.
    for (int i = 0; i < 5; ++i)
        other.m[i][4] = 9.0f + float(i);
    for (int order : { 0, 1 }) {
        QColorMatrix m = busyMatrix();
        m.Multiply(&other, order);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(m.m[i][4], i == 4 ? 1.0f : 0.0f) << "order " << order << " row " << i;
    }
    QColorMatrix square = busyMatrix();
    // Passing the matrix itself as the argument must give the true square. Multiply must therefore
    // not overwrite entries it still needs to read.
    EXPECT_EQ(square.Multiply(&square, QColorMatrix::Append), 0);
    expectNear(square, product(busyMatrix(), busyMatrix()), 1e-6, "self");
}

TEST(QColorMatrixTest, NeutralOperationsLeaveMatrixExactlyUnchanged)
{
    // Each neutral operation, in both orders, must return 0 and leave a busy matrix equal under
    // ==, so not even float rounding may change an entry.
    const std::pair<const char*, std::function<int(QColorMatrix&, int)>> operations[] = {
        { "saturate 1", [](QColorMatrix& m, int order) { return m.Saturate(1.0f, order); } },
        { "scale 1", [](QColorMatrix& m, int order) { return m.Scale(1.0f, 1.0f, 1.0f, 1.0f, order); } },
        { "translate 0",
            [](QColorMatrix& m, int order) { return m.Translate(0.0f, 0.0f, 0.0f, 0.0f, order); } },
        { "rotate 0", [](QColorMatrix& m, int order) { return m.RotateColor(0.0f, 0, 2, order); } },
        { "shear 0", [](QColorMatrix& m, int order) { return m.ShearColor(1, 0, 0.0f, 2, 0.0f, order); } },
    };
    for (const auto& [name, operation] : operations) {
        for (int order : { 0, 1 }) {
            QColorMatrix m = busyMatrix();
            EXPECT_EQ(operation(m, order), 0) << name;
            EXPECT_TRUE(m == busyMatrix()) << name << " order " << order;
        }
    }
}

// Traced: rotate 90 on red-green gives red = 0.7 * 1 = 0.7 and green = -0.2 * 1 = -0.2. A shear of
// blue by 0.5 red and -0.25 green gives 0.4 + 0.1 - 0.2 = 0.3. The scale case also scales alpha to
// 0.25. Each case starts from the identity, so the order argument does not affect these results.
TEST(QColorMatrixTest, RotateAndShearActOnTheNamedChannels)
{
    const struct {
        const char* name;
        std::function<void(QColorMatrix&)> build;
        std::array<float, 4> in;
        std::array<float, 4> out;
    } cases[] = {
        // out[p] = in[p] cos + in[q] sin; out[q] = -in[p] sin + in[q] cos
        { "rotate 90 red-green", [](QColorMatrix& m) { m.RotateColor(90.0f, 0, 1, 0); },
            { 0.2f, 0.7f, 0.4f, 1 }, { 0.7f, -0.2f, 0.4f, 1 } },
        { "rotate -90 blue-red", [](QColorMatrix& m) { m.RotateColor(-90.0f, 2, 0, 0); },
            { 0.2f, 0.7f, 0.4f, 1 }, { 0.4f, 0.7f, -0.2f, 1 } },
        { "shear blue", [](QColorMatrix& m) { m.ShearColor(2, 0, 0.5f, 1, -0.25f, 0); },
            { 0.2f, 0.8f, 0.4f, 1 }, { 0.2f, 0.8f, 0.3f, 1 } },
        { "scale", [](QColorMatrix& m) { m.Scale(2.0f, 0.5f, 1.0f, 0.25f, 1); }, { 0.2f, 0.8f, 0.4f, 1 },
            { 0.4f, 0.4f, 0.4f, 0.25f } },
        { "translate", [](QColorMatrix& m) { m.Translate(0.1f, -0.2f, 0.3f, 0.0f, 1); },
            { 0.2f, 0.8f, 0.4f, 1 }, { 0.3f, 0.6f, 0.7f, 1 } },
    };
    for (const auto& c : cases) {
        QColorMatrix m;
        c.build(m);
        float v[4] = { c.in[0], c.in[1], c.in[2], c.in[3] };
        // TransformVector works on v in place and returns 0 on success.
        EXPECT_EQ(m.TransformVector(v), 0);
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(v[j], c.out[j], 1e-6) << c.name << " channel " << j;
    }
}

TEST(QColorMatrixTest, HueTurnsKeepIdentityAndLuminance)
{
    // Turns of 0 and 360 degrees must both return the identity within 1e-6, and a turn of 180 must
    // equal a turn of -180.
    for (float degrees : { 0.0f, 360.0f }) {
        QColorMatrix m;
        m.RotateHue(degrees);
        expectNear(m, identity(), 1e-6, "hue " + std::to_string(degrees));
    }
    QColorMatrix plus;
    plus.RotateHue(180.0f);
    QColorMatrix minus;
    minus.RotateHue(-180.0f);
    expectNear(plus, asFull(minus), 1e-6, "180 against -180");

    const float colours[][4] = { { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 0, 0, 1, 1 }, { 0.5f, 0.5f, 0.5f, 1 },
        { 0.9f, 0.3f, 0.6f, 1 }, { 0.05f, 0.8f, 0.2f, 1 } };
    for (float degrees : { -180.0f, -97.5f, -45.0f, 10.0f, 60.0f, 133.0f, 180.0f }) {
        QColorMatrix m;
        EXPECT_EQ(m.RotateHue(degrees), 0);
        for (const auto& colour : colours) {
            float v[4] = { colour[0], colour[1], colour[2], colour[3] };
            // Hue turns can push channels below 0, so the luminance is compared on the unclamped
            // vector.
            m.TransformVector(v);
            EXPECT_NEAR(luminance(v), luminance(colour), 1e-6) << "hue " << degrees;
        }
    }
}

// Each call must return status 2 and leave a busy matrix equal under ==. The null matrix, the null
// vector and channels 5 and -1 are all refused before anything is written.
TEST(QColorMatrixTest, MissingArgumentOrChannelGivesStatusTwoAndNoChange)
{
    const std::pair<const char*, std::function<int(QColorMatrix&)>> calls[] = {
        { "multiply append", [](QColorMatrix& m) { return m.Multiply(nullptr, 1); } },
        { "multiply prepend", [](QColorMatrix& m) { return m.Multiply(nullptr, 0); } },
        { "transform", [](QColorMatrix& m) { return m.TransformVector(nullptr); } },
        { "rotate channel 5", [](QColorMatrix& m) { return m.RotateColor(30.0f, 5, 1, 0); } },
        { "shear channel -1", [](QColorMatrix& m) { return m.ShearColor(-1, 0, 1.0f, 1, 1.0f, 0); } },
    };
    for (const auto& [name, call] : calls) {
        QColorMatrix m = busyMatrix();
        EXPECT_EQ(call(m), 2) << name;
        EXPECT_TRUE(m == busyMatrix()) << name;
    }
}

} // namespace
} // namespace hueset
