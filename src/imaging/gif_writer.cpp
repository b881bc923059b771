/*
 * Encodes a picture as a single-frame GIF in memory. The pixels are converted to RGBA bytes, then
 * libimagequant reduces them to a palette and one index per pixel, and the palette is padded to a
 * power of two. giflib then writes a screen descriptor with that palette as the global table, one
 * image descriptor covering the whole picture, and one line of indices per row. Everything is
 * appended to the caller's QByteArray through the output callback.
 */
#include "imaging/gif_writer.h"

#include <gif_lib.h>
#include <libimagequant.h>
#include <memory>
#include <vector>

namespace hueset {

namespace {

// The fastest setting: on full-HD photographs it quantizes several times faster than speed 8
// for a mean error within a tenth of a level, so a save stays well under a second.
constexpr int kQuantizerSpeed = 10;
// GIF stores width and height in 16 bits, so larger pictures are refused before quantizing.
constexpr int kGifMaxExtent = 65535;

// Each overload calls the matching destroy function, so every early return releases the quantizer
// handles.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T> using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// UserData is the QByteArray given to EGifOpen. Returning length tells giflib every byte was
// taken.
int appendToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

QString gifError(int code)
{
    return QString::fromUtf8(GifErrorString(code));
}

// The indexed pixels and their palette.
struct Quantized {
    std::vector<unsigned char> pixels;
    std::vector<GifColorType> palette;
};

bool quantize(const QImage& image, Quantized& out, QString& error)
{
    // The quantizer reads R, G, B, A bytes in this order, rows without padding (four
    // bytes a pixel never need any).
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);

    LiqPtr<liq_attr> attr(liq_attr_create());
    if (!attr || liq_set_speed(attr.get(), kQuantizerSpeed) != LIQ_OK) {
        error = QStringLiteral("调色板量化器不可用");
        return false;
    }
    // The quantizer reads rgba's pixels; rgba is declared earlier, so it outlives input.
    LiqPtr<liq_image> input(
        liq_image_create_rgba(attr.get(), rgba.constBits(), rgba.width(), rgba.height(), 0));
    liq_result* raw = nullptr;
    if (!input || liq_image_quantize(input.get(), attr.get(), &raw) != LIQ_OK) {
        error = QStringLiteral("调色板量化失败");
        return false;
    }
    LiqPtr<liq_result> result(raw);
    // One index byte per pixel, rows back to back, matching the y × width offsets encodeGif writes
    // from.
    out.pixels.resize(size_t(rgba.width()) * size_t(rgba.height()));
    if (liq_write_remapped_image(result.get(), input.get(), out.pixels.data(), out.pixels.size()) != LIQ_OK) {
        error = QStringLiteral("调色板映射失败");
        return false;
    }
    const liq_palette* palette = liq_get_palette(result.get());
    // Entries keep the quantizer's order, so index i names entry i. With the padding below, 5
    // colours become 8 entries and 1 colour becomes 2.
    for (unsigned i = 0; i < palette->count; ++i)
        out.palette.push_back({ palette->entries[i].r, palette->entries[i].g, palette->entries[i].b });
    // A GIF colour table holds a power of two entries.
    while (out.palette.size() < 2 || (out.palette.size() & (out.palette.size() - 1)))
        out.palette.push_back({ 0, 0, 0 });
    return true;
}

// The smallest bit count of at least 1 whose power of two covers the colours: 2 gives 1, 8 gives
// 3, 256 gives 8.
int bitsFor(size_t colours)
{
    int bits = 1;
    while ((size_t(1) << bits) < colours)
        ++bits;
    return bits;
}

} // namespace

bool encodeGif(const QImage& image, QByteArray& out, QString& error)
{
    // A null picture is refused with the same message.
    if (image.isNull() || image.width() > kGifMaxExtent || image.height() > kGifMaxExtent) {
        error = QStringLiteral("GIF 图片的宽和高最多 %1 像素").arg(kGifMaxExtent);
        return false;
    }
    Quantized quantized;
    if (!quantize(image, quantized, error))
        return false;

    out.clear();
    int code = 0;
    GifFileType* gif = EGifOpen(&out, appendToBuffer, &code);
    if (!gif) {
        error = gifError(code);
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(int(quantized.palette.size()), quantized.palette.data());
    // The chain stops at the first failure. The image descriptor has no local colour map, so the
    // global table applies.
    bool ok = map
        && EGifPutScreenDesc(gif, image.width(), image.height(), bitsFor(quantized.palette.size()), 0, map)
            == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, quantized.pixels.data() + size_t(y) * size_t(image.width()), image.width())
            == GIF_OK;
    if (!ok)
        error = map ? gifError(gif->Error) : QStringLiteral("内存不足");
    GifFreeMapObject(map);
    // The close error is reported only when everything before it succeeded, so the first failure's
    // message is kept.
    if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
        error = gifError(code);
        ok = false;
    }
    return ok;
}

} // namespace hueset
