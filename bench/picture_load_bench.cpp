/*
 * Times the loader on a 24-megapixel JPEG, both untagged and tagged Adobe RGB. It also times
 * reading only the target size, converting an ARGB picture to the working format, and the picture
 * transforms. The generated picture and its two JPEG files are made once, on first use, through
 * function-local statics, so their cost stays outside every timed loop. The files share one
 * temporary directory that lasts for the whole run. load checks each decoded size against kWidth x
 * kHeight and reports pixels as items processed.
 */
#include "imaging/picture_load.h"
#include "imaging/transform.h"
#include "imaging/working_picture.h"

#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace hueset {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A 24-megapixel photo stand-in: smooth gradients with grain, so the JPEG is about
// as costly to decode as a real photo.
QImage photo()
{
    static const QImage picture = [] {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        std::mt19937 random(1);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                // random() % 32 - 16 puts grain in -16..15; red's gradient x*255/kWidth runs
                // 0..254, so at x=3000 it is 127 before grain.
                const int grain = int(random() % 32) - 16;
                row[x] = qRgb(qBound(0, x * 255 / kWidth + grain, 255),
                    qBound(0, y * 255 / kHeight + grain, 255), qBound(0, 128 + grain, 255));
            }
        }
        return image;
    }();
    return picture;
}

struct PhotoFiles {
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir exists before plain and adobe take
    // paths inside it; declaring dir after them would break this.
    QString plain = dir.filePath(QStringLiteral("photo.jpg"));
    QString adobe = dir.filePath(QStringLiteral("photo-adobe-rgb.jpg"));

    PhotoFiles()
    {
        QImage picture = photo();
        picture.save(plain, "JPEG", 90);
        // setColorSpace only tags the picture, so both files hold the same pixels and differ only
        // in their colour-space tag.
        picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        picture.save(adobe, "JPEG", 90);
    }
};

const PhotoFiles& photoFiles()
{
    static const PhotoFiles files;
    return files;
}

void load(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        const SourcePicture loaded = loadSourcePicture(QFile::encodeName(path));
        if (loaded.image.size() != QSize(kWidth, kHeight))
            state.SkipWithError("the photo did not load");
        benchmark::DoNotOptimize(loaded.image.constBits());
    }
    // Items are pixels, so the report gives a pixel rate alongside the time.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_LoadJpeg24Mp(benchmark::State& state)
{
    load(state, photoFiles().plain);
}
BENCHMARK(BM_LoadJpeg24Mp)->Unit(benchmark::kMillisecond);

// The same photo tagged Adobe RGB: decoding plus the conversion to sRGB.
void BM_LoadJpeg24MpAdobeRgb(benchmark::State& state)
{
    load(state, photoFiles().adobe);
}
BENCHMARK(BM_LoadJpeg24MpAdobeRgb)->Unit(benchmark::kMillisecond);

void BM_ReadTargetSize(benchmark::State& state)
{
    const QString& path = photoFiles().plain;
    // Only the size field is kept; DoNotOptimize stops the call from being dropped as unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(readTargetSize(QFile::encodeName(path)).size);
}
BENCHMARK(BM_ReadTargetSize)->Unit(benchmark::kMicrosecond);

// A transparent picture laid onto white.
void BM_ToWorkingFormatFromArgb24Mp(benchmark::State& state)
{
    // The ARGB copy is made once, before timing, so the loop measures toWorkingFormat alone.
    const QImage argb = photo().convertToFormat(QImage::Format_ARGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(toWorkingFormat(argb).constBits());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ToWorkingFormatFromArgb24Mp)->Unit(benchmark::kMillisecond);

void BM_TransformPicture24Mp(benchmark::State& state)
{
    const QImage picture = photo();
    const auto type = static_cast<PictureTransform>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(transformPicture(picture, type).constBits());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
// DenseRange(1, 4) runs one benchmark for each PictureTransform value from 1 to 4, cast from the
// argument.
BENCHMARK(BM_TransformPicture24Mp)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace hueset
