#include "view/hueset_view.h"
#include "view/wait_for_picture.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace hueset {
namespace {

// The result of a crop checked against a reference built here from first principles: the
// source rectangle worked out by hand from the placement and mapping rules, and a resample of
// that rectangle in double precision. It catches a result taken from the wrong place (a pixel
// off in the mapping or the resampler's sample positions) as well as a wrong filter.

constexpr int kPictureWidth = 1600;
constexpr int kPictureHeight = 1200;
constexpr int kTargetWidth = 400;
constexpr int kTargetHeight = 300;

// Smooth shapes of several sizes with fine grain on top: every pixel's place matters, yet a
// bicubic resample can follow it.
QImage referencePicture()
{
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-24, 24);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const double u = x / 37.0;
            const double v = y / 23.0;
            const int r = int(128 + 90 * std::sin(u) * std::cos(v / 3)) + grain(random);
            const int g = int(128 + 90 * std::sin(u / 5 + v)) + grain(random);
            const int b = int(128 + 90 * std::cos((x + 2 * y) / 11.0)) + grain(random);
            picture.setPixel(x, y, qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)));
        }
    }
    return picture;
}

double catmullRom(double x)
{
    x = std::abs(x);
    if (x < 1)
        return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2)
        return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// Weights of one axis: output pixel o has its centre at start + (o + 0.5) * length / count in
// source pixels; when shrinking, the kernel is stretched by the reduction. Taps beyond the
// picture read its edge pixel.
struct Taps {
    std::vector<std::vector<std::pair<int, double>>> of;
};

Taps axisTaps(double start, double length, int count, int size)
{
    Taps taps;
    const double step = length / count;
    const double stretch = std::max(step, 1.0);
    for (int o = 0; o < count; ++o) {
        const double centre = start + (o + 0.5) * step;
        std::vector<std::pair<int, double>> row;
        double sum = 0;
        for (int i = int(std::floor(centre - 2 * stretch)) - 1; i <= int(std::ceil(centre + 2 * stretch)); ++i) {
            const double w = catmullRom((i + 0.5 - centre) / stretch);
            if (w != 0) {
                row.emplace_back(std::clamp(i, 0, size - 1), w);
                sum += w;
            }
        }
        for (auto& tap : row)
            tap.second /= sum;
        taps.of.push_back(std::move(row));
    }
    return taps;
}

// The box (x, y, width, height) of the picture resampled to the target size, channels as doubles.
std::vector<double> referenceResample(const QImage& picture, int x, int y, int width, int height)
{
    const Taps across = axisTaps(x, width, kTargetWidth, picture.width());
    const Taps down = axisTaps(y, height, kTargetHeight, picture.height());
    std::vector<double> rows(size_t(picture.height()) * kTargetWidth * 3, 0.0);
    for (int sy = 0; sy < picture.height(); ++sy) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(sy));
        for (int o = 0; o < kTargetWidth; ++o) {
            double* out = &rows[(size_t(sy) * kTargetWidth + o) * 3];
            for (const auto& [i, w] : across.of[size_t(o)]) {
                out[0] += w * qRed(line[i]);
                out[1] += w * qGreen(line[i]);
                out[2] += w * qBlue(line[i]);
            }
        }
    }
    std::vector<double> result(size_t(kTargetWidth) * kTargetHeight * 3, 0.0);
    for (int o = 0; o < kTargetHeight; ++o) {
        for (const auto& [i, w] : down.of[size_t(o)]) {
            for (int c = 0; c < kTargetWidth * 3; ++c)
                result[size_t(o) * kTargetWidth * 3 + size_t(c)] += w * rows[size_t(i) * kTargetWidth * 3 + size_t(c)];
        }
    }
    return result;
}

double psnr(const QImage& result, const std::vector<double>& reference)
{
    double squares = 0;
    for (int y = 0; y < kTargetHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) {
            const QRgb p = result.pixel(x, y);
            const double* r = &reference[(size_t(y) * kTargetWidth + x) * 3];
            const double want[3] = { std::clamp(r[0], 0.0, 255.0), std::clamp(r[1], 0.0, 255.0),
                std::clamp(r[2], 0.0, 255.0) };
            squares += std::pow(qRed(p) - want[0], 2) + std::pow(qGreen(p) - want[1], 2)
                + std::pow(qBlue(p) - want[2], 2);
        }
    }
    const double mse = squares / (3.0 * kTargetWidth * kTargetHeight);
    return 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-12));
}

TEST(ResultReference, CropMatchesAnIndependentResampleAtBestFitAndAt200Percent)
{
    QTemporaryDir dir;
    const QImage picture = referencePicture();
    ASSERT_TRUE(picture.save(dir.filePath("source.png")));
    ASSERT_TRUE(QImage(kTargetWidth, kTargetHeight, QImage::Format_RGB32).save(dir.filePath("target.png")));

    struct Case {
        const char* name;
        int zoom; // 0: best fit
        Rect picture; // where the placement rules put the picture in a 1000 x 700 view
        int x, y, width, height; // the crop (105, 55, 505, 355) in picture pixels
    };
    const Case cases[] = {
        // Best fit: 980 / 1600 = 0.6125 makes the picture 735 high, more than 680, so the scale is
        // 680 / 1200 and the width trunc(1600 x 0.5666...) = 906, centred: (47, 10, 953, 690).
        // Back to picture pixels with the single-precision factors 1600 / 906 = 1.7660044 and
        // 1200 / 680 = 1.7647059: x trunc(58 x 1.7660044) = 102, y trunc(45 x 1.7647059) = 79,
        // width trunc(400 x 1.7660044) = 706, height trunc(300 x 1.7647059) = 529.
        { .name = "best fit", .zoom = 0, .picture = { 47, 10, 953, 690 }, .x = 102, .y = 79, .width = 706,
            .height = 529 },
        // 200 %: 3200 x 2400 centred in 1000 x 700 and 10 pixels down and right: left
        // (1000 - 3200) / 2 + 10 = -1090, top (700 - 2400) / 2 + 10 = -840. Factor 0.5 both
        // ways: x trunc(1195 x 0.5) = 597, y trunc(895 x 0.5) = 447, 200 by 150.
        { .name = "200 %", .zoom = 200, .picture = { -1090, -840, 2110, 1560 }, .x = 597, .y = 447,
            .width = 200, .height = 150 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHuesetView view(dir.filePath("target.png"), dir.filePath("source.png"));
        QImage shown;
        view.m_showPreview = [&shown](const QImage& result) { shown = result; };
        view.resize(1000, 700);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(waitForPicture(view));
        view.OnViewZoom(c.zoom);
        ASSERT_EQ(view.pictureFrame().m_rect, c.picture);
        // The frame starts at (5, 5); the arrow keys bring it to (105, 55).
        for (int i = 0; i < 100; ++i)
            QTest::keyClick(&view, Qt::Key_Right);
        for (int i = 0; i < 50; ++i)
            QTest::keyClick(&view, Qt::Key_Down);
        ASSERT_EQ(view.cropFrame().m_rect, (Rect { 105, 55, 505, 355 }));

        view.OnViewPreview();
        ASSERT_EQ(shown.size(), QSize(kTargetWidth, kTargetHeight));
        EXPECT_GE(psnr(shown, referenceResample(picture, c.x, c.y, c.width, c.height)), 45.0);

        // The reference tells a result one pixel off in any direction from the right one.
        const struct {
            int dx, dy;
        } slips[] = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } };
        for (const auto& slip : slips) {
            EXPECT_LT(psnr(shown, referenceResample(picture, c.x + slip.dx, c.y + slip.dy, c.width, c.height)), 45.0)
                << "slip " << slip.dx << ", " << slip.dy;
        }
    }
}

} // namespace
} // namespace hueset
