/*
 * Times saving a 1920x1080 synthetic photograph through saveResult, once with a .gif name and once
 * with a .jpg name, which is all that differs between the two benchmarks. saveBench builds the
 * picture and the path before the timed loop, so each iteration measures only the save to that
 * same path.
 */
#include "imaging/encode.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>

namespace {

// Full-HD content with what makes photographs hard to encode: smooth gradients, soft shapes
// of many hues and fine grain.
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // A linear congruential step from a fixed seed, so every run draws the same grain;
            // seed >> 28 keeps the top four bits, 0..15, and subtracting 8 puts grain in -8..7.
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            const double u = double(x) / width;
            const double v = double(y) / height;
            const double blob = std::sin(u * 9.0) * std::cos(v * 7.0);
            // Each channel is clamped after grain is added; at u=1, v=0, blob is sin(9), about
            // 0.41, so red is int(60+150+16.5)=226 before grain.
            row[x] = qRgb(std::clamp(int(60 + 150 * u + 40 * blob) + grain, 0, 255),
                std::clamp(int(90 + 100 * v - 50 * blob) + grain, 0, 255),
                std::clamp(int(180 - 120 * u * v + 60 * std::sin(u * v * 20.0)) + grain, 0, 255));
        }
    }
    return image;
}

void saveBench(benchmark::State& state, const char* fileName)
{
    const QImage picture = photoLike(1920, 1080);
    // The directory and the saved file are removed when dir goes out of scope at the end of
    // saveBench.
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    for (auto _ : state) {
        const hueset::SaveOutcome outcome = hueset::saveResult(picture, path);
        // A failed save ends the run with saveResult's own message instead of timing failures.
        if (!outcome.ok) {
            state.SkipWithError(outcome.message.toStdString().c_str());
            break;
        }
    }
}

void BM_SaveGif1920x1080(benchmark::State& state)
{
    saveBench(state, "result.gif");
}
void BM_SaveJpeg1920x1080(benchmark::State& state)
{
    saveBench(state, "result.jpg");
}

} // namespace

// UseRealTime reports wall-clock time, which includes waiting on file writes as well as CPU time.
BENCHMARK(BM_SaveGif1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveJpeg1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();
