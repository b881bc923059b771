#include "colour/colour_values.h"
#include "imaging/colour_kernel.h"
#include "imaging/kernel_runtime.h"
#include "imaging/resample.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>

namespace hueset {
namespace {

QImage noisePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    std::mt19937 random(42);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return picture;
}

const QImage& photo24Mpx()
{
    static const QImage picture = noisePicture(6000, 4000);
    return picture;
}

// Arg 0: scalar reference, 1: SIMD. Every slider away from its default, gamma included.
void BM_ColourPass1600x1000(benchmark::State& state)
{
    const QImage picture = noisePicture(1600, 1000);
    const ColourParams params = buildColourParams(
        { .contrast = 1.3, .brightness = -0.1, .saturation = 1.4, .hue = 25.0, .gamma = 1.8 });
    setSimdKernelsEnabled(state.range(0) != 0);
    state.SetLabel(kernelPath());
    QImage out;
    for (auto _ : state) {
        applyColour(picture, out, params);
        benchmark::DoNotOptimize(out.constBits());
    }
    setSimdKernelsEnabled(true);
    state.SetItemsProcessed(state.iterations() * picture.width() * picture.height());
}
BENCHMARK(BM_ColourPass1600x1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0: scalar reference, 1: SIMD, as for the colour pass.
void BM_ResampleWhole6000x4000To1600x1067(benchmark::State& state)
{
    const QImage& picture = photo24Mpx();
    setSimdKernelsEnabled(state.range(0) != 0);
    state.SetLabel(kernelPath());
    for (auto _ : state) {
        QImage out = resampleBox(picture, QRectF(0, 0, 6000, 4000), QSize(1600, 1067));
        benchmark::DoNotOptimize(out.constBits());
    }
    setSimdKernelsEnabled(true);
}
BENCHMARK(BM_ResampleWhole6000x4000To1600x1067)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Zoomed to 50%, the view shows a 1600x1000 window onto the middle of the picture.
void BM_ResampleVisible1600x1000At50Percent(benchmark::State& state)
{
    const QImage& picture = photo24Mpx();
    setSimdKernelsEnabled(state.range(0) != 0);
    state.SetLabel(kernelPath());
    for (auto _ : state) {
        QImage out = resampleBox(picture, QRectF(1400.5, 1000.25, 3200, 2000), QSize(1600, 1000));
        benchmark::DoNotOptimize(out.constBits());
    }
    setSimdKernelsEnabled(true);
}
BENCHMARK(BM_ResampleVisible1600x1000At50Percent)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The result render: a crop of the 24-megapixel picture to the target's size, coloured, on
// every core (threads 0) or on one. Every slider away from its default, gamma included.
void BM_RenderCropColoured(benchmark::State& state)
{
    const QImage& picture = photo24Mpx();
    const QSize target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The crop keeps the target's shape at 2.5 (1920 wide) or 6 (800 wide) source pixels per pixel.
    const double scale = target.width() == 1920 ? 2.5 : 6.0;
    const QRectF crop(600.5, 650.25, target.width() * scale, target.height() * scale);
    const ColourParams params = buildColourParams(
        { .contrast = 1.3, .brightness = -0.1, .saturation = 1.4, .hue = 25.0, .gamma = 1.8 });
    setKernelThreadLimit(static_cast<int>(state.range(2)));
    state.SetLabel(std::string(kernelPath()) + ", " + std::to_string(kernelThreads()) + " threads");
    for (auto _ : state) {
        QImage out = resampleBox(picture, crop, target, params);
        benchmark::DoNotOptimize(out.constBits());
    }
    setKernelThreadLimit(0);
}
BENCHMARK(BM_RenderCropColoured)
    ->Args({ 1920, 1080, 0 })
    ->Args({ 1920, 1080, 1 })
    ->Args({ 800, 600, 0 })
    ->Args({ 800, 600, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace hueset
