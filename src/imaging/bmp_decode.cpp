/*
 * Decodes a BMP file held in memory into a 32-bit QImage: readHeader checks the file and info
 * headers and works out masks, palette and pixel offset, readPalette builds the colour table, and
 * then the uncompressed row reader or the run-length walker fills the picture. The picture starts
 * grey, so whatever the data never reaches shows as missing; a short or broken file that still
 * yields pixels is returned marked damaged instead of failing. The size passes the budget before
 * any allocation, and the stop token is checked row by row.
 */
#include "imaging/bmp_decode.h"

#include <span>

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

namespace hueset {

namespace {

// Opaque fill for pixels the data never supplies.
constexpr QRgb kMissing = 0xff808080;

// Compression numbers of the Windows info header; OS/2 2.x files use the same field with other
// meanings above 2.
enum Compression : quint32 {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    Jpeg = 4,
    Png = 5,
    AlphaBitFields = 6,
};

class Bytes {
public:
    explicit Bytes(std::span<const uchar> bytes)
        : m_bytes(bytes)
    {
    }
    size_t size() const { return m_bytes.size(); }
    // Written as a subtraction so that at + count cannot overflow; has(at, 0) holds for any at up
    // to size.
    bool has(size_t at, size_t count) const { return at <= size() && count <= size() - at; }
    quint32 le16(size_t at) const { return quint32(m_bytes[at]) | quint32(m_bytes[at + 1]) << 8; }
    quint32 le32(size_t at) const { return le16(at) | le16(at + 2) << 16; }
    const uchar* at(size_t offset) const { return m_bytes.data() + offset; }

private:
    std::span<const uchar> m_bytes;
};

// One colour field of a 16- or 32-bit pixel, scaled so that the mask's full value is 255.
struct Field {
    quint32 mask = 0;
    int shift = 0;
    quint64 top = 0;

    // shift counts the mask's trailing zeros and top is the mask moved down; a zero mask gives top
    // 0, so the field reads as 0.
    explicit Field(quint32 fieldMask = 0)
        : mask(fieldMask)
        , shift(fieldMask ? std::countr_zero(fieldMask) : 0)
        , top(fieldMask >> shift)
    {
    }
    int operator()(quint32 pixel) const
    {
        // Rounded scaling to 0..255: for mask 0x001f, top is 31 and a raw 16 gives (16 * 255 + 15)
        // / 31 = 132.
        return top ? int((quint64((pixel & mask) >> shift) * 255 + top / 2) / top) : 0;
    }
};

struct Header {
    qint64 width = 0;
    qint64 height = 0; // negative: rows stored top-down
    int bits = 0;
    quint32 compression = Rgb;
    bool os2 = false; // OS/2 2.x, whose compression numbers mean other things
    size_t paletteAt = 0;
    size_t paletteEntryBytes = 4;
    // Taken from the header first, then replaced by the number of entries that actually fit.
    qint64 paletteCount = 0;
    size_t pixelsAt = 0;
    // Masks for 16- and 32-bit pixels; alpha stays empty unless the header supplies one.
    Field red, green, blue, alpha;
    QByteArray iccProfile;
};

LoadFailure failure(LoadFailureKind kind, const char* text)
{
    return decodeFailure(kind, text);
}

void readMasks(const Bytes& bytes, size_t at, Header& header, bool withAlpha)
{
    header.red = Field(bytes.le32(at));
    header.green = Field(bytes.le32(at + 4));
    header.blue = Field(bytes.le32(at + 8));
    if (withAlpha)
        header.alpha = Field(bytes.le32(at + 12));
}

// Reads the headers, the masks and where the palette and the pixels are.
LoadFailure readHeader(const Bytes& bytes, Header& header)
{
    if (!bytes.has(0, 2) || bytes.at(0)[0] != 'B' || bytes.at(0)[1] != 'M')
        return failure(LoadFailureKind::UnknownFormat, "no BM signature");
    if (!bytes.has(0, 18))
        return failure(LoadFailureKind::Truncated, "cut inside the file header");
    const quint32 infoSize = bytes.le32(14);
    // 12 is the core header with 16-bit fields; 13 to 15 bytes cannot hold the 32-bit width and
    // height plus depth, which need 16.
    if (infoSize < 12 || (infoSize > 12 && infoSize < 16))
        return failure(LoadFailureKind::Corrupt, "bad info header size");
    if (!bytes.has(14, infoSize))
        return failure(LoadFailureKind::Truncated, "cut inside the info header");
    // End of the info header; it grows by the mask bytes when the masks follow the header, and the
    // palette starts there.
    size_t masksEnd = 14 + infoSize;
    if (infoSize == 12) {
        header.width = bytes.le16(18);
        // The core header's height is a signed 16-bit value and its width unsigned.
        header.height = qint16(bytes.le16(20));
        header.bits = int(bytes.le16(24));
        header.paletteEntryBytes = 3;
    } else {
        // Sizes 16 and 64 are taken as OS/2 2.x; every other size is read in the Windows layout.
        header.os2 = infoSize == 16 || infoSize == 64;
        header.width = qint32(bytes.le32(18));
        header.height = qint32(bytes.le32(22));
        header.bits = int(bytes.le16(28));
        header.compression = infoSize >= 20 ? bytes.le32(30) : Rgb;
        // A zero colour count is treated below as the full palette for the depth.
        header.paletteCount = infoSize >= 36 ? bytes.le32(46) : 0;
        if (header.os2 && header.compression > Rle4)
            return failure(LoadFailureKind::Unsupported, "OS/2 Huffman or RLE24 compression");
        if (header.compression == BitFields || header.compression == AlphaBitFields) {
            // A header of 56 bytes or more has an alpha mask slot, so alpha is read even for plain
            // bit fields.
            const bool withAlpha = header.compression == AlphaBitFields || infoSize >= 56;
            const size_t maskBytes = withAlpha ? 16 : 12;
            // Version 2 headers and later hold the masks; a version 1 header is followed by them.
            const size_t masksAt = infoSize >= 52 ? 54 : masksEnd;
            if (!bytes.has(masksAt, maskBytes))
                return failure(LoadFailureKind::Truncated, "cut inside the bit masks");
            readMasks(bytes, masksAt, header, withAlpha);
            if (infoSize < 52)
                masksEnd += maskBytes;
        }
        constexpr quint32 kEmbedded = 0x4d424544; // 'MBED'
        if (infoSize >= 124 && bytes.le32(70) == kEmbedded) {
            // The profile offset counts from the start of the info header, hence the 14; a profile
            // that runs past the file is dropped without failing.
            const size_t at = 14 + size_t(bytes.le32(126));
            const size_t size = bytes.le32(130);
            if (bytes.has(at, size))
                header.iccProfile = QByteArray(reinterpret_cast<const char*>(bytes.at(at)), qsizetype(size));
        }
    }
    switch (header.compression) {
    case Jpeg:
    case Png:
        return failure(LoadFailureKind::Unsupported, "JPEG or PNG inside a BMP");
    case Rle8:
    case Rle4:
        if (header.bits != (header.compression == Rle8 ? 8 : 4))
            return failure(LoadFailureKind::Corrupt, "run-length coding for another pixel depth");
        if (header.height < 0)
            return failure(LoadFailureKind::Corrupt, "top-down run-length picture");
        break;
    case Rgb:
    case BitFields:
    case AlphaBitFields:
        break;
    default:
        return failure(LoadFailureKind::Unsupported, "unknown compression");
    }
    if (header.bits == 64)
        return failure(LoadFailureKind::Unsupported, "64-bit pixels");
    const bool paletted = header.bits == 1 || header.bits == 2 || header.bits == 4 || header.bits == 8;
    if (!paletted && header.bits != 16 && header.bits != 24 && header.bits != 32)
        return failure(LoadFailureKind::Corrupt, "bad pixel depth");
    if ((header.compression == BitFields || header.compression == AlphaBitFields) && header.bits != 16
        && header.bits != 32)
        return failure(LoadFailureKind::Corrupt, "bit fields on a depth that has none");
    // The qint32 minimum is refused because its absolute value does not fit in 32 bits.
    if (header.width <= 0 || header.height == 0 || header.height == std::numeric_limits<qint32>::min())
        return failure(LoadFailureKind::Corrupt, "bad picture size");

    // Plain 16-bit pixels use five bits per colour with the top bit unused.
    if (header.compression == Rgb && header.bits == 16) {
        header.red = Field(0x7c00);
        header.green = Field(0x03e0);
        header.blue = Field(0x001f);
    }
    if (header.compression == Rgb && header.bits == 32) {
        // The fourth byte of a plain 32-bit pixel is not alpha.
        header.red = Field(0x00ff0000);
        header.green = Field(0x0000ff00);
        header.blue = Field(0x000000ff);
    }

    // The palette has as many entries as fit before the pixels: OS/2 1.x files and writers
    // that leave the count at zero store short palettes too.
    header.paletteAt = masksEnd;
    const quint32 offset = bytes.le32(10);
    // The offset at byte 10 is used only if it lies between the end of the headers and the end of
    // the file; otherwise the pixels are taken to follow the palette directly.
    const bool offsetSane = offset >= masksEnd && offset <= bytes.size();
    if (paletted) {
        const qint64 full = qint64(1) << header.bits;
        // Example: 8 bits, count 0, a 40-byte header and offset 1078 give full = 256 and (1078 -
        // 54) / 4 = 256 entries; an offset of 118 would cut it to 16.
        qint64 count = header.paletteCount > 0 && header.paletteCount < full ? header.paletteCount : full;
        if (offsetSane)
            count = std::min(count, qint64((offset - masksEnd) / header.paletteEntryBytes));
        header.paletteCount = count;
    } else {
        header.paletteCount = 0;
    }
    header.pixelsAt = offsetSane ? offset : masksEnd + size_t(header.paletteCount) * header.paletteEntryBytes;
    return {};
}

std::vector<QRgb> readPalette(const Bytes& bytes, const Header& header)
{
    // Always full-size for the depth, so any index a pixel can hold is in range; entries beyond
    // the stored ones stay black.
    std::vector<QRgb> palette(size_t(1) << std::min(header.bits, 8), qRgb(0, 0, 0));
    for (qint64 i = 0; i < header.paletteCount; ++i) {
        const size_t at = header.paletteAt + size_t(i) * header.paletteEntryBytes;
        if (!bytes.has(at, 3))
            break;
        const uchar* entry = bytes.at(at);
        // Entries are stored blue, green, red; a fourth byte, where there is one, is skipped.
        palette[size_t(i)] = qRgb(entry[2], entry[1], entry[0]);
    }
    return palette;
}

// State shared by the row and run-length readers: damaged means part of the picture is missing,
// anyPixel that at least one pixel came from the data.
struct Decode {
    QImage& image;
    const Header& header;
    const std::vector<QRgb>& palette;
    bool damaged = false;
    bool corrupt = false; // broken data, not only missing data
    bool anyPixel = false;
};

QRgb* rowOf(Decode& decode, qint64 storedRow)
{
    // With a positive height the first stored row is the bottom image row; a negative height keeps
    // stored order.
    const qint64 y = decode.header.height < 0 ? storedRow : decode.image.height() - 1 - storedRow;
    return reinterpret_cast<QRgb*>(decode.image.scanLine(int(y)));
}

void readRow(Decode& decode, const uchar* in, QRgb* out)
{
    const Header& h = decode.header;
    const int width = decode.image.width();
    switch (h.bits) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const int perByte = 8 / h.bits;
        const int mask = (1 << h.bits) - 1;
        for (int x = 0; x < width; ++x) {
            // Pixels are packed from the high bits: with 4 bits, x = 0 uses shift 4 and x = 1
            // shift 0.
            const int shift = 8 - h.bits * (x % perByte + 1);
            out[x] = decode.palette[size_t((in[x / perByte] >> shift) & mask)];
        }
        break;
    }
    case 24:
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
        break;
    default: {
        const bool wide = h.bits == 32;
        for (int x = 0; x < width; ++x) {
            // Little-endian 16- or 32-bit words, split through the field masks; without an alpha
            // mask the pixel is opaque.
            const quint32 pixel = wide
                ? quint32(in[0]) | quint32(in[1]) << 8 | quint32(in[2]) << 16 | quint32(in[3]) << 24
                : quint32(in[0]) | quint32(in[1]) << 8;
            in += wide ? 4 : 2;
            out[x] = qRgba(h.red(pixel), h.green(pixel), h.blue(pixel), h.alpha.mask ? h.alpha(pixel) : 255);
        }
    }
    }
}

LoadFailure readUncompressed(const Bytes& bytes, Decode& decode, std::stop_token stop)
{
    // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
    const qint64 stride = (decode.image.width() * qint64(decode.header.bits) + 31) / 32 * 4;
    const qint64 available
        = decode.header.pixelsAt <= bytes.size() ? qint64(bytes.size() - decode.header.pixelsAt) : 0;
    // Only whole rows present in the file are read; the rest keep the grey fill and mark the
    // picture damaged.
    const qint64 rows = std::min<qint64>(decode.image.height(), available / stride);
    decode.damaged = rows < decode.image.height();
    for (qint64 row = 0; row < rows; ++row) {
        if (stop.stop_requested())
            return failure(LoadFailureKind::Cancelled, nullptr);
        readRow(decode, bytes.at(decode.header.pixelsAt + size_t(row * stride)), rowOf(decode, row));
    }
    decode.anyPixel = rows > 0;
    return {};
}

// Run-length data walks a pen over the picture; pixels it skips take the first palette
// colour, and everything after the point where the data breaks stays grey.
class RunLength {
public:
    RunLength(const Bytes& bytes, Decode& decode)
        : m_bytes(bytes)
        , m_decode(decode)
        , m_at(decode.header.pixelsAt)
        , m_four(decode.header.bits == 4)
    {
    }

    LoadFailure run(std::stop_token stop)
    {
        // Palette colour 0 covers the whole picture first, so pixels the pen jumps over keep it.
        const QRgb skipped = m_decode.palette[0];
        m_decode.image.fill(skipped);
        for (;;) {
            if (!m_bytes.has(m_at, 2))
                return broken();
            const uchar count = *m_bytes.at(m_at);
            const uchar value = *m_bytes.at(m_at + 1);
            m_at += 2;
            if (count > 0) {
                // An encoded run repeats one byte; at 4 bits it alternates high and low nibble,
                // high first.
                if (!put(count, [&](int i) { return m_four ? (i % 2 ? value & 15 : value >> 4) : value; }))
                    return broken(true);
                continue;
            }
            if (value == 0) { // end of line
                m_x = 0;
                // Writers may close the last row too; rows past that mean the end mark is missing.
                if (++m_y > m_decode.image.height())
                    return broken(true);
                if (stop.stop_requested())
                    return failure(LoadFailureKind::Cancelled, nullptr);
            } else if (value == 1) { // end of bitmap
                return {};
            } else if (value == 2) { // move the pen
                if (!m_bytes.has(m_at, 2))
                    return broken();
                m_x += *m_bytes.at(m_at);
                m_y += *m_bytes.at(m_at + 1);
                m_at += 2;
                // A pen at x equal to the width is still allowed, so an end of line can follow; y
                // must stay inside the picture.
                if (m_x > m_decode.image.width() || m_y >= m_decode.image.height())
                    return broken(true);
            } else { // a stretch of literal pixels, padded to a 16-bit boundary
                // At 4 bits a literal of n pixels takes (n + 1) / 2 bytes: 5 pixels take 3 bytes,
                // then 1 padding byte.
                const size_t length = size_t(m_four ? (value + 1) / 2 : value);
                if (!m_bytes.has(m_at, length))
                    return broken();
                const uchar* literal = m_bytes.at(m_at);
                if (!put(value, [&](int i) {
                        return m_four ? (i % 2 ? literal[i / 2] & 15 : literal[i / 2] >> 4) : literal[i];
                    }))
                    return broken(true);
                m_at += length + (length & 1);
            }
        }
    }

private:
    // False when the pixels run past their row: those that fit are shown, as far as the
    // data could be followed.
    template <typename Index> bool put(int count, Index index)
    {
        if (m_y >= m_decode.image.height())
            return false;
        const int fits = std::min(count, m_decode.image.width() - m_x);
        QRgb* row = rowOf(m_decode, m_y);
        for (int i = 0; i < fits; ++i)
            row[m_x + i] = m_decode.palette[size_t(index(i))];
        m_x += fits;
        m_decode.anyPixel = m_decode.anyPixel || fits > 0;
        // A run of 10 with 4 pixels left in the row draws those 4 and reports the overflow.
        return fits == count;
    }

    LoadFailure broken(bool corrupt = false)
    {
        m_decode.damaged = true;
        // Corruption is noted only when the data contradicts itself; running out of bytes counts
        // only as damage.
        m_decode.corrupt = corrupt;
        for (qint64 y = m_y; y < m_decode.image.height(); ++y) {
            QRgb* row = rowOf(m_decode, y);
            // From the pen onwards everything turns grey: the rest of the current row, then every
            // following row.
            std::fill(row + (y == m_y ? std::min(m_x, m_decode.image.width()) : 0),
                row + m_decode.image.width(), kMissing);
        }
        // Returns no failure, so a picture with some decoded pixels is still delivered; decodeBmp
        // decides from anyPixel.
        return {};
    }

    const Bytes& m_bytes;
    Decode& m_decode;
    size_t m_at;
    bool m_four;
    int m_x = 0;
    qint64 m_y = 0;
};

// Writers put zero in an alpha field they never meant: a picture with no opaque pixel at
// all is taken as opaque.
void dropUnmeantAlpha(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; }))
            return;
    }
    // Reinterpreting keeps the pixel data and changes only the format; the loop then sets every
    // alpha byte to full.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::for_each(row, row + image.width(), [](QRgb& pixel) { pixel |= 0xff000000u; });
    }
}

} // namespace

DecodedPicture decodeBmp(const QByteArray& data, const DecodeBudget& budget, std::stop_token stop)
{
    DecodedPicture result;
    const Bytes bytes({ reinterpret_cast<const uchar*>(data.constData()), size_t(data.size()) });
    Header header;
    result.failure = readHeader(bytes, header);
    if (result.failure)
        return result;
    // The absolute height is the row count whichever way the rows are stored.
    const QSize size(int(header.width), int(std::abs(header.height)));
    if (header.width > std::numeric_limits<int>::max()) {
        result.failure = failure(LoadFailureKind::Corrupt, "bad picture size");
        return result;
    }
    const QImage::Format format = header.alpha.mask ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // The budget is checked before allocating, so an oversized header fails without taking the
    // memory.
    result.failure = budget.admit(size, format, 0, QImageIOHandler::TransformationNone);
    if (result.failure)
        return result;
    QImage image = allocatePicture(size, format);
    if (image.isNull()) {
        result.failure = failure(LoadFailureKind::OutOfMemory, nullptr);
        return result;
    }
    // Grey first, so any pixel the readers never write shows as missing.
    image.fill(kMissing);
    const std::vector<QRgb> palette = readPalette(bytes, header);
    Decode decode { image, header, palette };
    result.failure = header.compression == Rle8 || header.compression == Rle4
        ? RunLength(bytes, decode).run(stop)
        : readUncompressed(bytes, decode, stop);
    // Data that yields no pixel at all fails: as corrupt if the run-length data contradicted
    // itself, as truncated otherwise.
    if (!result.failure && !decode.anyPixel)
        result.failure = decode.corrupt ? failure(LoadFailureKind::Corrupt, "broken run-length data")
                                        : failure(LoadFailureKind::Truncated, "no pixel data");
    if (result.failure)
        return result;
    // Alpha is reconsidered only for pictures decoded with an alpha mask.
    if (header.alpha.mask)
        dropUnmeantAlpha(image);
    result.image = std::move(image);
    result.damaged = decode.damaged;
    result.iccProfile = header.iccProfile;
    return result;
}

} // namespace hueset
