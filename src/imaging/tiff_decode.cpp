#include "imaging/tiff_decode.h"

#include "imaging/srgb_conversion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <tiffio.h>
#include <vector>

namespace hueset {

namespace {

// libtiff reads the bytes in memory through these; the picture is never written.
struct MemoryFile {
    std::span<const uchar> bytes;
    toff_t at = 0;
    bool failed = false; // libtiff reported an error: the picture is damaged
    bool readingPixels = false;
    std::string firstError;
};

void noteProblem(MemoryFile* file, const char* module, const char* format, va_list args)
{
    if (!file->failed) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        file->firstError = std::string(module ? module : "") + ": " + text;
    }
    file->failed = true;
}

tmsize_t readBytes(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->at >= file->bytes.size())
        return 0;
    const size_t count = std::min<size_t>(size_t(size), file->bytes.size() - size_t(file->at));
    std::memcpy(buffer, file->bytes.data() + file->at, count);
    file->at += count;
    return tmsize_t(count);
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? toff_t(file->bytes.size()) : 0;
    if (offset > std::numeric_limits<toff_t>::max() - base)
        return toff_t(-1);
    file->at = base + offset;
    return file->at;
}

int closeFile(thandle_t)
{
    return 0;
}

toff_t fileSize(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile*>(handle)->bytes.size());
}

// Lets libtiff read strips straight from the bytes instead of copying them.
int mapFile(thandle_t handle, void** base, toff_t* size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<uchar*>(file->bytes.data());
    *size = toff_t(file->bytes.size());
    return 1;
}

void unmapFile(thandle_t, void*, toff_t) { }

int noteError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* file = static_cast<MemoryFile*>(user);
    noteProblem(file, module, format, args);
    return 1; // handled: nothing reaches the process-wide handler
}

// Warnings about tags are harmless, except a tag whose data lies past the end of the file (a
// profile lost that way would change the colours unnoticed). Once pixels are read, a warning
// is a codec's complaint about its data (libjpeg's "premature end of data" arrives as one).
int noteWarning(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* file = static_cast<MemoryFile*>(user);
    if (file->readingPixels || std::strstr(format, "IO error") || std::strstr(format, "Read error"))
        noteProblem(file, module, format, args);
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

template <typename T> T tag(TIFF* tiff, ttag_t name)
{
    T value {};
    TIFFGetFieldDefaulted(tiff, name, &value);
    return value;
}

// How the stored samples land in a QImage: which channel each stored sample goes to.
struct Samples {
    int bits = 8; // per stored sample, 1 to 16
    int stored = 1; // samples per pixel in the file
    bool planes = false; // one plane per sample
    int channels = 1; // colour channels read
    int alphaSample = -1; // the stored sample that is alpha, if any
    int pixelChannels = 1; // channels in the QImage
    QImage::Format format = QImage::Format_Grayscale8;
    SampleModel model = SampleModel::Rgb;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;

    bool deep() const { return bits > 8; }
    int destination(int sample) const
    {
        if (sample < channels)
            return sample;
        return sample == alphaSample ? 3 : -1;
    }
};

// The kinds read sample by sample; everything else goes through the RGBA interface.
std::optional<Samples> storedSamples(TIFF* tiff)
{
    Samples samples;
    samples.bits = tag<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE);
    samples.stored = tag<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL);
    samples.planes = tag<uint16_t>(tiff, TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE;
    samples.photometric = tag<uint16_t>(tiff, TIFFTAG_PHOTOMETRIC);
    const uint16_t format = tag<uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT);
    const uint16_t compression = tag<uint16_t>(tiff, TIFFTAG_COMPRESSION);
    if (samples.bits < 1 || samples.bits > 16 || compression == COMPRESSION_OJPEG)
        return std::nullopt;
    // CIELab's a and b are signed whatever the sample format says.
    if (format != SAMPLEFORMAT_UINT && samples.photometric != PHOTOMETRIC_CIELAB)
        return std::nullopt;

    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    const bool deep = samples.deep();
    switch (samples.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        if (extraCount > 0)
            return std::nullopt; // grey with alpha: the RGBA interface
        samples.channels = 1;
        samples.pixelChannels = 1;
        samples.format = deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8;
        break;
    case PHOTOMETRIC_RGB: {
        samples.channels = 3;
        const int firstExtra = samples.stored - extraCount;
        if (firstExtra >= 3 && extraCount > 0 && extraKinds
            && (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA)) {
            samples.alphaSample = firstExtra;
            const bool associated = extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
            samples.format = deep
                ? (associated ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA64)
                : (associated ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
            samples.pixelChannels = 4;
        } else {
            samples.format = deep ? QImage::Format_RGBX64 : QImage::Format_RGB888;
            samples.pixelChannels = deep ? 4 : 3;
        }
        break;
    }
    case PHOTOMETRIC_SEPARATED:
        if (tag<uint16_t>(tiff, TIFFTAG_INKSET) != INKSET_CMYK)
            return std::nullopt;
        samples.channels = 4;
        samples.pixelChannels = 4;
        samples.format = deep ? QImage::Format_RGBA64 : QImage::Format_RGBA8888;
        samples.model = SampleModel::Cmyk;
        break;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
        samples.channels = 3;
        samples.pixelChannels = 4;
        samples.format = deep ? QImage::Format_RGBX64 : QImage::Format_RGBX8888;
        samples.model = SampleModel::Lab;
        break;
    default:
        return std::nullopt;
    }
    if (samples.stored < samples.channels)
        return std::nullopt;
    return samples;
}

// Reads one stored sample of `bits` bits at a sample index within a row, MSB first.
quint32 sampleAt(const uchar* row, qint64 index, int bits)
{
    if (bits == 8)
        return row[index];
    if (bits == 16)
        return reinterpret_cast<const quint16*>(row)[index]; // libtiff has swapped it to native order
    const qint64 bit = index * bits;
    quint32 value = 0;
    for (int i = 0; i < bits; ++i) {
        const qint64 at = bit + i;
        value = value << 1 | ((row[at >> 3] >> (7 - (at & 7))) & 1u);
    }
    return value;
}

// Lab samples in the ICC encoding: CIELab stores a and b as signed numbers, the ICC Lab
// of TIFF the 16-bit version 2 encoding (0xff00 is full scale).
quint32 labSample(quint32 value, int channel, const Samples& samples)
{
    if (samples.photometric == PHOTOMETRIC_ICCLAB)
        return samples.deep() ? std::min<quint32>((value * 65535 + 32640) / 65280, 65535) : value;
    if (channel == 0)
        return value;
    if (!samples.deep())
        return value ^ 0x80;
    const qint64 offset = qint64(qint16(quint16(value))) + 32768;
    return quint32(std::min<qint64>((offset * 257 + 128) / 256, 65535));
}

class SampleWriter {
public:
    SampleWriter(QImage& image, const Samples& samples)
        : m_image(image)
        , m_samples(samples)
        , m_max((1u << samples.bits) - 1)
        , m_full(samples.deep() ? 65535u : 255u)
    {
    }

    // One row of one tile or strip: `count` pixels from column x, the samples `first` onward
    // (all of them when interleaved, one when in planes).
    void put(const uchar* stored, int y, int x, int count, int first, int perPixel)
    {
        uchar* line = m_image.scanLine(y);
        for (int s = 0; s < perPixel; ++s) {
            const int channel = m_samples.destination(first + s);
            if (channel < 0)
                continue;
            for (int i = 0; i < count; ++i) {
                quint32 value = sampleAt(stored, qint64(i) * perPixel + s, m_samples.bits);
                if (m_max != m_full)
                    value = (value * m_full + m_max / 2) / m_max;
                if (m_samples.photometric == PHOTOMETRIC_MINISWHITE)
                    value = m_full - value;
                else if (m_samples.model == SampleModel::Lab)
                    value = labSample(value, channel, m_samples);
                const qint64 at = qint64(x + i) * m_samples.pixelChannels + channel;
                if (m_samples.deep())
                    reinterpret_cast<quint16*>(line)[at] = quint16(value);
                else
                    line[at] = uchar(value);
            }
        }
    }

private:
    QImage& m_image;
    const Samples& m_samples;
    quint32 m_max;
    quint32 m_full;
};

// Grey where nothing arrives; an unused fourth channel or a missing alpha is full.
void fillMissing(QImage& image, const Samples& samples)
{
    const bool fourthFull = samples.pixelChannels == 4 && samples.model != SampleModel::Cmyk;
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            for (int c = 0; c < samples.pixelChannels; ++c) {
                const bool full = c == 3 && fourthFull;
                if (samples.deep())
                    reinterpret_cast<quint16*>(line)[x * samples.pixelChannels + c] = full ? 0xffff : 0x8000;
                else
                    line[x * samples.pixelChannels + c] = full ? 0xff : 0x80;
            }
        }
    }
}

// Strips are tiles as wide as the picture; both are walked the same way.
struct Blocks {
    bool tiled = false;
    uint32_t width = 0;
    uint32_t height = 0;
    tmsize_t bytes = 0;
    tmsize_t rowBytes = 0;
};

Blocks blocksOf(TIFF* tiff, uint32_t pictureWidth, uint32_t pictureHeight)
{
    Blocks blocks;
    blocks.tiled = TIFFIsTiled(tiff);
    if (blocks.tiled) {
        blocks.width = tag<uint32_t>(tiff, TIFFTAG_TILEWIDTH);
        blocks.height = tag<uint32_t>(tiff, TIFFTAG_TILELENGTH);
        blocks.bytes = TIFFTileSize(tiff);
        blocks.rowBytes = TIFFTileRowSize(tiff);
    } else {
        blocks.width = pictureWidth;
        blocks.height = std::min(tag<uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP), pictureHeight);
        blocks.bytes = TIFFStripSize(tiff);
        blocks.rowBytes = TIFFScanlineSize(tiff);
    }
    return blocks;
}

void readSamples(TIFF* tiff, const Samples& samples, DecodedPicture& result, const DecodeBudget& budget,
    std::stop_token stop)
{
    QImage& image = result.image;
    const int width = image.width();
    const int height = image.height();
    const Blocks blocks = blocksOf(tiff, uint32_t(width), uint32_t(height));
    if (blocks.width == 0 || blocks.height == 0 || blocks.bytes <= 0 || blocks.rowBytes <= 0) {
        result.failure = decodeFailure(LoadFailureKind::Corrupt, "no strip or tile layout");
        return;
    }
    // A tile may be far larger than the picture it belongs to.
    result.failure = budget.admit(image.size(), image.format(), qint64(blocks.bytes), result.orientation);
    if (result.failure)
        return;
    std::vector<uchar> buffer(size_t(blocks.bytes));
    SampleWriter writer(image, samples);
    const int planes = samples.planes ? samples.stored : 1;
    const int perPixel = samples.planes ? 1 : samples.stored;
    bool anyRead = false;
    for (int plane = 0; plane < planes; ++plane) {
        if (samples.planes && samples.destination(plane) < 0)
            continue;
        for (uint32_t top = 0; top < uint32_t(height); top += blocks.height) {
            if (stop.stop_requested()) {
                result.failure = decodeFailure(LoadFailureKind::Cancelled);
                return;
            }
            for (uint32_t left = 0; left < uint32_t(width); left += blocks.width) {
                const tmsize_t read = blocks.tiled
                    ? TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, uint16_t(plane)),
                        buffer.data(), blocks.bytes)
                    : TIFFReadEncodedStrip(
                        tiff, TIFFComputeStrip(tiff, top, uint16_t(plane)), buffer.data(), blocks.bytes);
                if (read < 0) {
                    result.damaged = true;
                    continue;
                }
                anyRead = true;
                const uint32_t rows = std::min(blocks.height, uint32_t(height) - top);
                const uint32_t columns = std::min(blocks.width, uint32_t(width) - left);
                // A short strip (the last one, or a cut file) fills what it holds.
                const uint32_t delivered = std::min<uint32_t>(rows, uint32_t(read / blocks.rowBytes));
                if (delivered < rows)
                    result.damaged = true;
                for (uint32_t r = 0; r < delivered; ++r)
                    writer.put(buffer.data() + tmsize_t(r) * blocks.rowBytes, int(top + r), int(left),
                        int(columns), plane, perPixel);
            }
        }
    }
    if (!anyRead)
        result.failure = decodeFailure(LoadFailureKind::Corrupt, "no strip or tile could be read");
}

void readRgba(TIFF* tiff, DecodedPicture& result, std::stop_token stop)
{
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message)) {
        result.failure = decodeFailure(LoadFailureKind::Unsupported, message);
        return;
    }
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tiff, 0, message)) {
        result.failure = decodeFailure(LoadFailureKind::Unsupported, message);
        return;
    }
    // Rows come as stored; the loader turns them by the orientation, as for every format.
    reader.req_orientation = reader.orientation;
    QImage& image = result.image;
    image.fill(0xff808080u);
    const int band = 64;
    for (int top = 0; top < image.height(); top += band) {
        if (stop.stop_requested()) {
            result.failure = decodeFailure(LoadFailureKind::Cancelled);
            break;
        }
        const int rows = std::min(band, image.height() - top);
        reader.row_offset = top;
        reader.col_offset = 0;
        // Pixels come as 0xAABBGGRR words, which is RGBA bytes in memory, alpha premultiplied.
        if (!TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(image.scanLine(top)),
                uint32_t(image.width()), uint32_t(rows)))
            result.damaged = true;
    }
    TIFFRGBAImageEnd(&reader);
}

// Writers put the directory after the pixels: a file cut short loses it first.
bool directoryPastTheEnd(std::span<const uchar> bytes)
{
    if (bytes.size() < 8 || bytes[0] != bytes[1] || (bytes[0] != 'I' && bytes[0] != 'M'))
        return false;
    const bool little = bytes[0] == 'I';
    quint64 offset = 0;
    for (int i = 0; i < 4; ++i)
        offset |= quint64(bytes[size_t(little ? 4 + i : 7 - i)]) << (8 * i);
    const quint32 version
        = little ? quint32(bytes[2]) | quint32(bytes[3]) << 8 : quint32(bytes[3]) | quint32(bytes[2]) << 8;
    return version == 42 && offset >= bytes.size();
}

} // namespace

DecodedPicture decodeTiff(const QByteArray& data, const DecodeBudget& budget, std::stop_token stop)
{
    const std::span<const uchar> bytes(reinterpret_cast<const uchar*>(data.constData()), size_t(data.size()));
    DecodedPicture result;
    MemoryFile file;
    file.bytes = bytes;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxLoadBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options, noteError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, noteWarning, &file);
    const Tiff tiff(TIFFClientOpenExt("picture", "r", &file, readBytes, refuseWrite, seekTo, closeFile,
        fileSize, mapFile, unmapFile, options));
    TIFFOpenOptionsFree(options);
    if (!tiff) {
        result.failure = decodeFailure(
            directoryPastTheEnd(bytes) ? LoadFailureKind::Truncated : LoadFailureKind::Corrupt,
            file.firstError.c_str());
        return result;
    }

    const uint32_t width = tag<uint32_t>(tiff.get(), TIFFTAG_IMAGEWIDTH);
    const uint32_t height = tag<uint32_t>(tiff.get(), TIFFTAG_IMAGELENGTH);
    if (width == 0 || height == 0 || width > uint32_t(std::numeric_limits<int>::max())
        || height > uint32_t(std::numeric_limits<int>::max())) {
        result.failure = decodeFailure(LoadFailureKind::Corrupt, "no picture size");
        result.failure.pictureSize
            = QSize(int(std::min<uint32_t>(width, INT_MAX)), int(std::min<uint32_t>(height, INT_MAX)));
        return result;
    }
    const QSize size { int(width), int(height) };
    const std::optional<Samples> samples = storedSamples(tiff.get());
    const QImage::Format format = samples ? samples->format : QImage::Format_RGBA8888_Premultiplied;
    result.orientation = transformationOf(tag<uint16_t>(tiff.get(), TIFFTAG_ORIENTATION));
    result.failure = budget.admit(size, format, 0, result.orientation);
    if (result.failure)
        return result;
    result.image = QImage(size, format);
    if (result.image.isNull()) {
        result.failure = decodeFailure(LoadFailureKind::OutOfMemory);
        return result;
    }

    uint32_t profileBytes = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &profileBytes, &profile) && profile)
        result.iccProfile = QByteArray(static_cast<const char*>(profile), qsizetype(profileBytes));

    // Lab is relative to D50 unless the file names another white.
    float* white = nullptr;
    if (samples && samples->model == SampleModel::Lab && result.iccProfile.isEmpty()
        && TIFFGetField(tiff.get(), TIFFTAG_WHITEPOINT, &white) && white
        && (std::abs(white[0] - 0.3457) > 0.001 || std::abs(white[1] - 0.3585) > 0.001))
        result.iccProfile = labProfile(white[0], white[1]);

    file.readingPixels = true;
    if (samples) {
        result.model = samples->model;
        fillMissing(result.image, *samples);
        readSamples(tiff.get(), *samples, result, budget, stop);
    } else {
        readRgba(tiff.get(), result, stop);
    }
    result.damaged = result.damaged || file.failed;
    if (result.failure) {
        if (result.failure.decoderText.isEmpty())
            result.failure.decoderText = QString::fromStdString(file.firstError);
        result.image = QImage();
        result.damaged = false;
    }
    return result;
}

} // namespace hueset
