#pragma once

namespace hueset {

// A 5x5 colour matrix in the row-vector convention: a colour (r, g, b, a, 1) is multiplied
// from the left, so row i is the contribution of input channel i and column j is output
// channel j; row 4 holds the offsets. Channels: 0 red, 1 green, 2 blue, 3 alpha, 4 the constant.
//
// The memory image is exactly 25 row-major floats, so a renderer can take the array as is.
// Operations with an `order` argument combine their own matrix X with this one: order 1
// appends (this becomes this x X, X acts last), any other value prepends (X x this, X acts
// first). Every operation returns 0, or 2 when a required argument is missing or a channel
// index is out of range; the matrix is then left unchanged.
class QColorMatrix {
public:
    static constexpr int Ok = 0;
    static constexpr int InvalidParameter = 2;
    static constexpr int Prepend = 0;
    static constexpr int Append = 1;

    constexpr QColorMatrix()
        : m { { 1, 0, 0, 0, 0 }, { 0, 1, 0, 0, 0 }, { 0, 0, 1, 0, 0 }, { 0, 0, 0, 1, 0 }, { 0, 0, 0, 0, 1 } }
    {
    }

    int Reset();
    int Multiply(const QColorMatrix* other, int order);
    int TransformVector(float* v) const;
    int Scale(float r, float g, float b, float a, int order);
    int Translate(float r, float g, float b, float a, int order);
    int Saturate(float s, int order);
    int RotateColor(float degrees, int p, int q, int order);
    int ShearColor(int t, int p, float kp, int q, float kq, int order);
    int RotateHue(float degrees);

    // Builds the hue basis change once per process; RotateHue calls it on first use.
    static void InitHue();
    static const QColorMatrix& PreHue() { return s_preHue; }
    static const QColorMatrix& PostHue() { return s_postHue; }

    // Single-precision pi and degree-to-radian factor the rotations use.
    static float Pi();
    static float DegreeFactor();

    friend bool operator==(const QColorMatrix&, const QColorMatrix&) = default;

    float m[5][5];

private:
    static QColorMatrix s_preHue;
    static QColorMatrix s_postHue;
};

static_assert(sizeof(QColorMatrix) == 25 * sizeof(float), "the matrix must be exactly 25 floats");

} // namespace hueset
