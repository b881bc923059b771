/*
 * Times how long the view takes to repaint after a colour change, after a crop move by arrow key
 * and after a zoom change. The pictures are written once per process into a temporary folder and
 * shared by all three benchmarks. Each benchmark builds a view on them, waits until its loading
 * ends, sizes it and sets zoom 0. It then renders into an offscreen image on each iteration.
 */
#include "view/hueset_view.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace hueset {
namespace {

// A 24-megapixel photo-like source and an 800 x 600 target, written once.
struct Pictures {
    QTemporaryDir dir;
    QString target;
    QString source;

    Pictures()
    {
        QImage picture(6000, 4000, QImage::Format_RGB32);
        // A fixed seed writes the same grain on every run, so timings from different runs compare.
        std::mt19937 random(7);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            // Red and green ramp from 0 to 249 across the width and height. The random term adds
            // grain, so the JPEG does not compress to almost nothing.
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb(x / 24, y / 16, (x + y) / 40 + int(random() % 24));
        }
        source = dir.filePath(QStringLiteral("source.jpg"));
        picture.save(source, "JPEG", 90);
        target = dir.filePath(QStringLiteral("target.png"));
        QImage(800, 600, QImage::Format_RGB32).save(target, "PNG");
    }
};

const Pictures& pictures()
{
    // A function-local static is built on the first call and kept until exit, so the temporary
    // folder and its files outlive every benchmark.
    static const Pictures shared;
    return shared;
}

// The view as the user sees it on a large screen: 1600 x 1000 client, picture at best fit.
std::unique_ptr<CHuesetView> fittedView()
{
    auto view = std::make_unique<CHuesetView>(pictures().target, pictures().source);
    // WaitForMoreEvents blocks for up to 50 ms until an event comes, so this loop waits for
    // loading to end without spinning.
    while (view->isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    view->resize(1600, 1000);
    view->OnViewZoom(0);
    return view;
}

void paint(CHuesetView& view, QImage& screen)
{
    view.render(&screen);
    // Keeps the compiler from dropping the render as unused work.
    benchmark::DoNotOptimize(screen.constBits());
}

void BM_RepaintAfterColourChange(benchmark::State& state)
{
    auto view = fittedView();
    QImage screen(view->size(), QImage::Format_RGB32);
    // The first paint happens before timing starts, so its one-time work is not counted.
    paint(*view, screen);
    int step = 0;
    for (auto _ : state) {
        ColourValues values;
        // step % 20 runs 0..19, so saturation cycles from 0.5 to 1.45 in steps of 0.05 and differs
        // on every iteration.
        values.saturation = 0.5 + (step++ % 20) * 0.05;
        view->OnColorChange(values);
        paint(*view, screen);
    }
}
// Wall-clock time in milliseconds, not the CPU time of this thread.
BENCHMARK(BM_RepaintAfterColourChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RepaintAfterCropMove(benchmark::State& state)
{
    auto view = fittedView();
    QImage screen(view->size(), QImage::Format_RGB32);
    paint(*view, screen);
    int step = 0;
    for (auto _ : state) {
        // Right and Left alternate, so the crop returns to where it started instead of drifting to
        // an edge.
        QKeyEvent key(QEvent::KeyPress, (step++ % 2) ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &key);
        paint(*view, screen);
    }
}
BENCHMARK(BM_RepaintAfterCropMove)->Unit(benchmark::kMillisecond)->UseRealTime();

// A zoom change resamples the visible part of the 24-megapixel picture afresh.
void BM_RepaintAfterZoom(benchmark::State& state)
{
    auto view = fittedView();
    QImage screen(view->size(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        // Alternating 25 and 0 makes every iteration a real change of zoom.
        view->OnViewZoom((step++ % 2) ? 25 : 0);
        paint(*view, screen);
    }
}
BENCHMARK(BM_RepaintAfterZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace hueset
