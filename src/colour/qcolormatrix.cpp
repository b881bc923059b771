/*
 * Implements the colour matrix operations: each transform fills a fresh identity matrix X and
 * folds it into the receiver through Multiply, where order decides whether X acts first or last.
 * RotateHue wraps a plain two-channel rotation between two basis matrices that InitHue builds once
 * per process and every matrix shares. Angles use one lazily built pair of float constants.
 */
#include "colour/qcolormatrix.h"

#include <cmath>
#include <mutex>

namespace hueset {

namespace {

// Per-channel weights used by Saturate and, through InitHue, to derive the hue shear.
constexpr float kLumRed = 0.3086f;
constexpr float kLumGreen = 0.6094f;
constexpr float kLumBlue = 0.0820f;

struct AngleConstants {
    float pi;
    float degree;
};

// The factor is derived from the single-precision pi, so pi must exist first.
const AngleConstants& angleConstants()
{
    // A function-local static is built once, even with several threads, on the first call.
    static const AngleConstants constants = [] {
        const float pi = static_cast<float>(4.0 * std::atan(1.0 / 1.0));
        const float degree = pi * 0.0055555557f;
        return AngleConstants { pi, degree };
    }();
    return constants;
}

bool isChannel(int c)
{
    return c >= 0 && c < 5;
}

// Combines a freshly built matrix with the receiver; X starts as the identity.
int combine(QColorMatrix& receiver, const QColorMatrix& x, int order)
{
    return receiver.Multiply(&x, order);
}

} // namespace

QColorMatrix QColorMatrix::s_preHue;
QColorMatrix QColorMatrix::s_postHue;

float QColorMatrix::Pi()
{
    return angleConstants().pi;
}

float QColorMatrix::DegreeFactor()
{
    return angleConstants().degree;
}

int QColorMatrix::Reset()
{
    *this = QColorMatrix();
    return Ok;
}

int QColorMatrix::Multiply(const QColorMatrix* other, int order)
{
    if (!other)
        return InvalidParameter;
    // Append puts the receiver on the left: with row vectors, v x (this x X) applies this first,
    // then X.
    const QColorMatrix& left = order == Append ? *this : *other;
    const QColorMatrix& right = order == Append ? *other : *this;
    // Through a temporary block so that a matrix may be multiplied by itself.
    float product[5][4];
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 5; ++k)
                sum += static_cast<double>(left.m[i][k]) * static_cast<double>(right.m[k][j]);
            product[i][j] = static_cast<float>(sum);
        }
    }
    // Column 4 is not part of the product; every matrix built here keeps it (0, 0, 0, 0, 1).
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = product[i][j];
    return Ok;
}

int QColorMatrix::TransformVector(float* v) const
{
    if (!v)
        return InvalidParameter;
    float out[4];
    for (int j = 0; j < 4; ++j) {
        // Starts from row 4, the offsets, as if v had a fifth entry of 1; only v[0] to v[3] are
        // read and replaced.
        double sum = static_cast<double>(m[4][j]);
        for (int i = 0; i < 4; ++i)
            sum += static_cast<double>(v[i]) * static_cast<double>(m[i][j]);
        out[j] = static_cast<float>(sum);
    }
    for (int j = 0; j < 4; ++j)
        v[j] = out[j];
    return Ok;
}

int QColorMatrix::Scale(float r, float g, float b, float a, int order)
{
    QColorMatrix x;
    x.m[0][0] = r;
    x.m[1][1] = g;
    x.m[2][2] = b;
    x.m[3][3] = a;
    return combine(*this, x, order);
}

int QColorMatrix::Translate(float r, float g, float b, float a, int order)
{
    QColorMatrix x;
    x.m[4][0] = r;
    x.m[4][1] = g;
    x.m[4][2] = b;
    x.m[4][3] = a;
    return combine(*this, x, order);
}

int QColorMatrix::Saturate(float s, int order)
{
    // With t = 1 - s, entry [i][j] is t times row i's weight, plus s on the diagonal; s = 1 gives
    // the identity, s = 0 sends every channel to the same weighted sum.
    const double t = 1.0 - static_cast<double>(s);
    const double weights[3] = { t * kLumRed, t * kLumGreen, t * kLumBlue };
    QColorMatrix x;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            x.m[i][j] = static_cast<float>(weights[i] + (i == j ? static_cast<double>(s) : 0.0));
    return combine(*this, x, order);
}

int QColorMatrix::RotateColor(float degrees, int p, int q, int order)
{
    if (!isChannel(p) || !isChannel(q))
        return InvalidParameter;
    const double phi = static_cast<double>(degrees) * static_cast<double>(DegreeFactor());
    const float c = static_cast<float>(std::cos(phi));
    const float s = static_cast<float>(std::sin(phi));
    QColorMatrix x;
    // A turn in the p-q plane: for p = 1, q = 0 and 90 degrees, c is about 0 and s about 1, so red
    // output becomes minus green and green output becomes red.
    x.m[p][p] = c;
    x.m[q][q] = c;
    x.m[q][p] = s;
    x.m[p][q] = -s;
    return combine(*this, x, order);
}

int QColorMatrix::ShearColor(int t, int p, float kp, int q, float kq, int order)
{
    if (!isChannel(t) || !isChannel(p) || !isChannel(q))
        return InvalidParameter;
    QColorMatrix x;
    // Adds kp times channel p and kq times channel q to output channel t; the diagonal stays 1, so
    // t keeps its own value too.
    x.m[p][t] = kp;
    x.m[q][t] = kq;
    return combine(*this, x, order);
}

int QColorMatrix::RotateHue(float degrees)
{
    InitHue();
    // Pre-hue matrix, a turn in the green-red plane, then the post-hue matrix, all appended so
    // they act in that order.
    Multiply(&s_preHue, Append);
    RotateColor(degrees, 1, 0, Append);
    return Multiply(&s_postHue, Append);
}

void QColorMatrix::InitHue()
{
    // Built once; a lock-free flag would let a second thread read half-built matrices.
    static std::once_flag once;
    std::call_once(once, [] {
        s_preHue.RotateColor(45.0f, 2, 1, Prepend);
        s_preHue.RotateColor(-35.0f, 0, 2, Append);
        // The weight vector, sent through both rotations, gives kr and kg as its red and green
        // parts over its blue part; the shear adds them into blue, and s_postHue undoes shear and
        // rotations in reverse order.
        float v[4] = { kLumRed, kLumGreen, kLumBlue, 1.0f };
        s_preHue.TransformVector(v);
        const float f = 1.0f / v[2];
        const float kr = v[0] * f;
        const float kg = v[1] * f;
        s_preHue.ShearColor(2, 0, kr, 1, kg, Append);
        s_postHue.ShearColor(2, 0, -kr, 1, -kg, Prepend);
        s_postHue.RotateColor(35.0f, 0, 2, Append);
        s_postHue.RotateColor(-45.0f, 2, 1, Append);
    });
}

} // namespace hueset
