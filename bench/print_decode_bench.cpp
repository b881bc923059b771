/*
 * Compares loading a 24-megapixel CMYK JPEG that carries a press ICC profile with loading the RGB
 * JPEG that profile produces from the same inks. It also times the CMYK-to-sRGB conversion on its
 * own. inkPicture generates four-channel samples, and encode writes them into memory with libjpeg.
 * PrintFiles builds both JPEGs once, through a function-local static. load runs decodeJpeg and
 * then makeWorkingPicture on the in-memory bytes, so no file reading is timed.
 */
#include "imaging/jpeg_decode.h"
#include "imaging/srgb_conversion.h"
#include "imaging/working_picture.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <random>
#include <vector>

namespace hueset {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Gradients with grain in four inks, so the JPEG costs about what a scanned photo does.
std::vector<uchar> inkPicture()
{
    std::vector<uchar> inks(size_t(kWidth) * kHeight * 4);
    std::mt19937 random(7);
    uchar* at = inks.data();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // grain is -12..11; the fourth ink rises from 0 to just under 60 along the diagonal,
            // for example 30 where x+y is 5000.
            const int grain = int(random() % 24) - 12;
            *at++ = uchar(qBound(0, x * 255 / kWidth + grain, 255));
            *at++ = uchar(qBound(0, y * 255 / kHeight + grain, 255));
            *at++ = uchar(qBound(0, 90 + grain, 255));
            *at++ = uchar(qBound(0, (x + y) * 60 / (kWidth + kHeight) + grain, 255));
        }
    }
    return inks;
}

// Encodes 4- or 3-sample rows with libjpeg; inks are stored inverted as Photoshop does.
QByteArray encode(const uchar* samples, int components, const QByteArray& profile)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outBytes = 0;
    // libjpeg allocates the output buffer and updates out and outBytes; they are final only after
    // jpeg_finish_compress, and the buffer is released with std::free below.
    jpeg_mem_dest(&info, &out, &outBytes);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = components;
    // in_color_space must be set before jpeg_set_defaults, which chooses the JPEG colour space
    // from it.
    info.in_color_space = components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // The ICC marker is written after jpeg_start_compress and before the first scanline, where
    // libjpeg requires extra markers; an empty profile writes no marker.
    jpeg_start_compress(&info, TRUE);
    if (!profile.isEmpty())
        jpeg_write_icc_profile(
            &info, reinterpret_cast<const JOCTET*>(profile.constData()), unsigned(profile.size()));
    std::vector<uchar> row(size_t(kWidth) * components);
    while (info.next_scanline < info.image_height) {
        const uchar* in = samples + size_t(info.next_scanline) * kWidth * components;
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = components == 4 ? uchar(255 - in[i]) : in[i];
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied into the QByteArray before the libjpeg buffer is freed.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outBytes));
    std::free(out);
    return bytes;
}

// The same picture as a CMYK JPEG with the test press profile, and as the RGB JPEG that
// profile turns it into.
struct PrintFiles {
    QByteArray cmyk;
    QByteArray rgb;

    PrintFiles()
    {
        QFile file(QStringLiteral(HUESET_SOURCE_DIR "/tests/fixtures/print/press.icc"));
        // If the profile cannot be opened, profile stays empty and the CMYK file is written
        // without an ICC marker.
        const QByteArray profile = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const std::vector<uchar> inks = inkPicture();
        cmyk = encode(inks.data(), 4, profile);
        // QImage wraps inks without copying, and RGBA8888 serves only to carry four bytes per
        // pixel; inks outlives samples because both end with the constructor.
        QImage samples(inks.data(), kWidth, kHeight, QImage::Format_RGBA8888);
        const QImage shown
            = convertToSrgb(samples, SampleModel::Cmyk, profile).image.convertToFormat(QImage::Format_RGB888);
        // RGB888 rows are 6000*3 = 18000 bytes, a multiple of 4, so QImage adds no row padding and
        // encode's contiguous row arithmetic over constBits holds.
        rgb = encode(shown.constBits(), 3, {});
    }
};

const PrintFiles& printFiles()
{
    static const PrintFiles files;
    return files;
}

// Decoding, colour conversion and the working format, as the loader runs them once the
// file is read.
void load(benchmark::State& state, const QByteArray& file)
{
    for (auto _ : state) {
        bool profileIgnored = false;
        // A wrong size, or a profile reported as ignored by makeWorkingPicture, marks the load as
        // failed.
        const QImage shown
            = makeWorkingPicture(decodeJpeg(file, DecodeBudget(file.size()), {}), profileIgnored);
        if (shown.size() != QSize(kWidth, kHeight) || profileIgnored)
            state.SkipWithError("the picture did not load");
        benchmark::DoNotOptimize(shown.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_LoadCmykJpegWithPressProfile24Mp(benchmark::State& state)
{
    load(state, printFiles().cmyk);
}
BENCHMARK(BM_LoadCmykJpegWithPressProfile24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSameJpegInRgb24Mp(benchmark::State& state)
{
    load(state, printFiles().rgb);
}
BENCHMARK(BM_LoadSameJpegInRgb24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The conversion alone, to tell its share from the decoder's.
void BM_ConvertCmykWithPressProfile24Mp(benchmark::State& state)
{
    const QByteArray& file = printFiles().cmyk;
    // Decoding happens once, outside the loop, so only convertToSrgb is timed.
    const DecodedPicture decoded = decodeJpeg(file, DecodeBudget(file.size()), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            convertToSrgb(decoded.image, decoded.model, decoded.iccProfile).image.constBits());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ConvertCmykWithPressProfile24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace hueset
