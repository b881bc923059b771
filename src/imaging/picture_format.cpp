/*
 * Works out from raw bytes what kind of picture a file is and whether its structure reaches its
 * proper end. sniffFormat compares only the leading signature; walkStructure then hands the bytes
 * to one walker per format, each on its own copy of a ByteWalk cursor whose has checks come before
 * its reads. JPEG is walked marker by marker, counting scans; PNG chunk by chunk; GIF block by
 * block; BMP through its header and, when run-length coded, its codes; TIFF through its directory
 * chain and the first picture's strips or tiles.
 */
#include "imaging/picture_format.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <set>

namespace hueset {

namespace {

// A cursor over the file's bytes that never reads past them.
class ByteWalk {
public:
    explicit ByteWalk(QByteArrayView bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.data()))
        , m_size(size_t(bytes.size()))
    {
    }
    size_t size() const { return m_size; }
    size_t at() const { return m_at; }
    // The m_at <= m_size test matters because skip parks the cursor at m_size + 1 when asked to
    // pass the end, and from there every has is false, so the walker reports Truncated at its next
    // check.
    bool has(size_t count) const { return m_at <= m_size && count <= m_size - m_at; }
    // This is the absolute form of has, for offsets read from the file; the subtraction keeps
    // offset + count from overflowing.
    bool hasAt(quint64 offset, quint64 count) const { return offset <= m_size && count <= m_size - offset; }
    // The byte and endian readers check nothing: every caller in this file proves the range with
    // has first.
    uchar byte(size_t offset) const { return m_data[m_at + offset]; }
    unsigned be16(size_t offset) const { return qFromBigEndian<quint16>(m_data + m_at + offset); }
    quint32 be32(size_t offset) const { return qFromBigEndian<quint32>(m_data + m_at + offset); }
    quint32 le32(size_t offset) const { return qFromLittleEndian<quint32>(m_data + m_at + offset); }
    unsigned le16(size_t offset) const { return qFromLittleEndian<quint16>(m_data + m_at + offset); }
    const uchar* data() const { return m_data; }
    void skip(size_t count) { m_at = has(count) ? m_at + count : m_size + 1; }
    void moveTo(size_t offset) { m_at = offset; }
    // Moves to the next 0xff byte; false when there is none.
    bool seekMarkerByte()
    {
        if (m_at >= m_size)
            return false;
        const void* found = std::memchr(m_data + m_at, 0xff, m_size - m_at);
        if (!found)
            return false;
        m_at = size_t(static_cast<const uchar*>(found) - m_data);
        return true;
    }

private:
    const uchar* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Skips entropy-coded data: 0xff is followed by a stuffed 0x00, a restart marker or
// a fill byte there; any other pair is the next marker.
bool skipJpegScanData(ByteWalk& walk)
{
    while (walk.seekMarkerByte()) {
        if (!walk.has(2))
            return false;
        const uchar next = walk.byte(1);
        // A stuffed zero and the restart markers RST0 to RST7 belong to the scan data. A fill 0xff
        // passes only one byte, so the next 0xff is paired again. Anything else stops with the
        // cursor on the marker's 0xff.
        if (next == 0x00 || (next >= 0xd0 && next <= 0xd7))
            walk.skip(2);
        else if (next == 0xff)
            walk.skip(1);
        else
            return true;
    }
    return false;
}

FileStructure jpegStructure(ByteWalk walk)
{
    FileStructure structure;
    // Sets the ending on the structure being built and returns a copy, so every exit keeps the
    // scans counted so far.
    const auto ending = [&structure](Ending ending) {
        structure.ending = ending;
        return structure;
    };
    walk.skip(2); // start of image
    for (;;) {
        if (!walk.has(1))
            return ending(Ending::Truncated);
        if (walk.byte(0) != 0xff)
            return ending(Ending::Unknown);
        while (walk.has(1) && walk.byte(0) == 0xff)
            walk.skip(1);
        if (!walk.has(1))
            return ending(Ending::Truncated);
        const uchar marker = walk.byte(0);
        walk.skip(1);
        if (marker == 0xd9)
            return ending(Ending::Complete);
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // markers without a length
        if (!walk.has(2))
            return ending(Ending::Truncated);
        // The length counts its own two bytes, so below 2 is malformed, and skip(length) lands
        // right after the segment: a length of 16 passes the 2-byte field and 14 bytes of payload.
        const unsigned length = walk.be16(0);
        if (length < 2)
            return ending(Ending::Unknown);
        if (!walk.has(length))
            return ending(Ending::Truncated);
        walk.skip(length);
        // After a start-of-scan header comes entropy-coded data with no length, which
        // skipJpegScanData crosses to the next marker.
        if (marker == 0xda) {
            ++structure.jpegScans;
            if (!skipJpegScanData(walk))
                return ending(Ending::Truncated);
        }
    }
}

// PNG chunk types are four ASCII letters.
bool isChunkType(const ByteWalk& walk)
{
    // Bytes 4 to 7 of the chunk header hold the type; pngEnding has already checked that 8 bytes
    // are there.
    for (size_t i = 4; i < 8; ++i) {
        const uchar c = walk.byte(i);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

Ending pngEnding(ByteWalk walk)
{
    walk.skip(8); // signature
    for (bool first = true;; first = false) {
        if (!walk.has(8))
            return Ending::Truncated;
        const quint32 length = walk.be32(0);
        const bool end = walk.be32(4) == 0x49454e44; // IEND
        // A chunk that is no chunk is noise, not a file cut short: before its length runs
        // past the end of the file, the header says what it is.
        if (length > 0x7fffffffu || !isChunkType(walk))
            return Ending::Corrupt;
        if (first && (walk.be32(4) != 0x49484452 || length != 13)) // IHDR, always 13 bytes
            return Ending::Corrupt;
        // The length is checked against what the file holds before anything trusts it.
        if (!walk.has(12 + size_t(length)))
            return Ending::Truncated;
        if (end)
            return Ending::Complete;
        // A chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so it takes 12 +
        // length bytes: the 13-byte IHDR takes 25.
        walk.skip(12 + size_t(length));
    }
}

bool skipGifSubBlocks(ByteWalk& walk)
{
    for (;;) {
        if (!walk.has(1))
            return false;
        const uchar length = walk.byte(0);
        walk.skip(1);
        if (length == 0)
            return true;
        if (!walk.has(length))
            return false;
        walk.skip(length);
    }
}

size_t gifColourTableSize(uchar packed)
{
    // Bit 7 says a colour table follows; the low three bits n give 2^(n+1) entries of 3 bytes, so
    // n = 7 gives 3 << 8 = 768 bytes.
    return (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0;
}

Ending gifEnding(ByteWalk walk)
{
    if (!walk.has(13))
        return Ending::Truncated;
    // The 6-byte signature and the 7-byte logical screen descriptor make the first 13 bytes; the
    // packed byte at 10 tells whether a global colour table follows.
    const uchar screenPacked = walk.byte(10);
    walk.skip(13 + gifColourTableSize(screenPacked));
    for (;;) {
        if (!walk.has(1))
            return Ending::Truncated;
        const uchar block = walk.byte(0);
        walk.skip(1);
        if (block == 0x3b)
            return Ending::Complete;
        if (block == 0x21) {
            walk.skip(1); // extension label
        } else if (block == 0x2c) {
            if (!walk.has(10))
                return Ending::Truncated;
            // This is the packed byte of the image descriptor; a local colour table, when present,
            // is skipped together with the remaining descriptor bytes and the LZW code size byte.
            const uchar imagePacked = walk.byte(8);
            walk.skip(10 + gifColourTableSize(imagePacked)); // descriptor, LZW code size
        } else {
            return Ending::Unknown;
        }
        if (!skipGifSubBlocks(walk))
            return Ending::Truncated;
    }
}

// Run-length coded rows: a run or a literal stretch must stay inside its row, a jump
// inside the picture, and the data ends with its end-of-picture code.
Ending bmpRleEnding(ByteWalk walk, qint64 width, qint64 rows, bool fourBit)
{
    // x and y follow the drawing position in pixels and rows, so a code that moves it out of the
    // picture is caught right after it is applied.
    qint64 x = 0;
    qint64 y = 0;
    for (;;) {
        if (!walk.has(2))
            return Ending::Truncated;
        const unsigned count = walk.byte(0);
        const unsigned code = walk.byte(1);
        walk.skip(2);
        // A count above 0 is an encoded run of count pixels. Count 0 escapes to code 0 (end of
        // row), 1 (end of picture), 2 (a jump by the next two bytes) or an absolute run of code
        // pixels.
        if (count > 0) {
            x += count;
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return Ending::Complete;
        } else if (code == 2) {
            if (!walk.has(2))
                return Ending::Truncated;
            x += walk.byte(0);
            y += walk.byte(1);
            walk.skip(2);
        } else {
            // Absolute runs hold two pixels a byte in 4-bit data and are padded to an even length:
            // code 5 in 4-bit data takes 3 bytes, read as 4.
            const size_t bytes = fourBit ? (code + 1) / 2 : code;
            const size_t padded = bytes + (bytes & 1);
            if (!walk.has(padded))
                return Ending::Truncated;
            walk.skip(padded);
            x += code;
        }
        // x == width and y == rows are allowed, as a full row followed by an end-of-row code
        // reaches them.
        if (x > width || y > rows)
            return Ending::Corrupt;
    }
}

Ending bmpEnding(ByteWalk walk)
{
    if (!walk.has(18))
        return Ending::Truncated;
    // The 14-byte file header ends with the pixel data offset at 10. The header size at 14 picks
    // the layout: 12 means 16-bit fields, and 40 or more means signed 32-bit ones plus the
    // compression.
    const quint32 pixelsAt = walk.le32(10);
    const quint32 headerSize = walk.le32(14);
    qint64 width = 0;
    qint64 height = 0;
    unsigned bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        if (!walk.has(26))
            return Ending::Truncated;
        width = walk.le16(18);
        height = walk.le16(20);
        bits = walk.le16(24);
    } else if (headerSize >= 40) {
        if (!walk.has(34))
            return Ending::Truncated;
        width = qint32(walk.le32(18));
        height = qint32(walk.le32(22));
        bits = walk.le16(28);
        compression = walk.le32(30);
    } else {
        return Ending::Unknown;
    }
    // A negative height stores rows top to bottom; its magnitude is the row count either way.
    const qint64 rows = height < 0 ? -height : height;
    if (width <= 0 || rows == 0)
        return Ending::Unknown;
    if (!walk.hasAt(pixelsAt, 0))
        return Ending::Truncated;
    switch (compression) {
    case 0: // plain rows
    case 3: // plain rows with bit fields
    case 6: {
        // Rows are padded to four bytes; the product is kept in range by testing row by row.
        const quint64 rowBytes = (quint64(width) * bits + 31) / 32 * 4;
        const quint64 available = walk.size() - pixelsAt;
        if (rowBytes != 0 && available / rowBytes < quint64(rows))
            return Ending::Truncated;
        return Ending::Complete;
    }
    case 1:
    case 2:
        // Compression 1 holds 8-bit run-length data and 2 holds 4-bit data, both walked from the
        // pixel offset.
        walk.moveTo(pixelsAt);
        return bmpRleEnding(walk, width, rows, compression == 2);
    default:
        return Ending::Unknown;
    }
}

// TIFF: every strip or tile of the first picture must lie inside the file, and the chain
// of directories must end without coming back on itself.
class TiffWalk {
public:
    TiffWalk(ByteWalk walk, bool little)
        : m_walk(walk)
        , m_little(little)
    {
    }
    // Neither u16 nor u32 checks bounds; every call here follows a has over that range.
    quint32 u16(quint64 at) const
    {
        const uchar* p = m_walk.data() + at;
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(quint64 at) const
    {
        const uchar* p = m_walk.data() + at;
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    bool has(quint64 at, quint64 count) const { return m_walk.hasAt(at, count); }

    struct Array {
        quint32 type = 0;
        quint64 count = 0;
        quint64 at = 0; // where the values are
    };
    // The values of a SHORT or LONG entry; false when they lie outside the file.
    bool array(quint64 entry, Array& values) const
    {
        values.type = u16(entry + 2);
        values.count = u32(entry + 4);
        // SHORT (3) values take 2 bytes and LONG (4) take 4; any other type yields no values, so
        // those pieces go unchecked.
        const unsigned size = values.type == 3 ? 2 : values.type == 4 ? 4 : 0;
        if (size == 0) {
            values.count = 0;
            return true;
        }
        // Values that fit the entry's 4-byte field sit in it, otherwise the field holds their
        // offset: 2 SHORTs lie inline, 3 LONGs (12 bytes) elsewhere.
        values.at = values.count * size <= 4 ? entry + 8 : u32(entry + 8);
        return has(values.at, values.count * size);
    }
    quint64 value(const Array& values, quint64 index) const
    {
        return values.type == 3 ? u16(values.at + 2 * index) : u32(values.at + 4 * index);
    }

    Ending ending() const
    {
        // Far more directories than any file has; a longer chain is taken as endless.
        constexpr int kMaxDirectories = 4096;
        std::set<quint64> seen;
        quint64 directory = u32(4);
        for (int n = 0; directory != 0; ++n) {
            if (n == kMaxDirectories || !seen.insert(directory).second)
                return Ending::Corrupt;
            if (!has(directory, 2))
                return Ending::Truncated;
            const quint64 entries = u16(directory);
            // Entries take 12 bytes each, plus the 4-byte offset of the next directory: 10 entries
            // need 124 bytes after the count.
            if (!has(directory + 2, entries * 12 + 4))
                return Ending::Truncated;
            // Only the first picture's pieces are checked; later directories are only followed.
            if (n == 0) {
                const Ending pieces = piecesEnding(directory + 2, entries);
                if (pieces != Ending::Complete)
                    return pieces;
            }
            directory = u32(directory + 2 + entries * 12);
        }
        return Ending::Complete;
    }

private:
    Ending piecesEnding(quint64 firstEntry, quint64 entries) const
    {
        Array offsets;
        Array counts;
        for (quint64 i = 0; i < entries; ++i) {
            const quint64 entry = firstEntry + i * 12;
            const quint32 tag = u16(entry);
            // Strip or tile offsets (273, 324) and byte counts (279, 325); a later entry with the
            // same role replaces an earlier one.
            Array* target = tag == 273 || tag == 324 ? &offsets : tag == 279 || tag == 325 ? &counts : nullptr;
            if (target && !array(entry, *target))
                return Ending::Truncated;
        }
        // Only pairs present in both arrays are checked; with either missing, none are and the
        // walk counts as complete.
        const quint64 pieces = std::min(offsets.count, counts.count);
        for (quint64 i = 0; i < pieces; ++i) {
            if (!has(value(offsets, i), value(counts, i)))
                return Ending::Truncated;
        }
        return Ending::Complete;
    }

    ByteWalk m_walk;
    bool m_little;
};

Ending tiffEnding(ByteWalk walk)
{
    if (!walk.has(8))
        return Ending::Truncated;
    return TiffWalk(walk, walk.byte(0) == 'I').ending();
}

} // namespace

PictureFormat sniffFormat(QByteArrayView head)
{
    if (head.startsWith("\xff\xd8\xff"))
        return PictureFormat::Jpeg;
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureFormat::Png;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (head.startsWith("BM"))
        return PictureFormat::Bmp;
    // The explicit length of 4 keeps the zero byte inside each TIFF signature.
    if (head.startsWith(QByteArrayView("II*\0", 4)) || head.startsWith(QByteArrayView("MM\0*", 4)))
        return PictureFormat::Tiff;
    return PictureFormat::Other;
}

FileStructure walkStructure(PictureFormat format, QByteArrayView bytes)
{
    const ByteWalk walk(bytes);
    FileStructure structure;
    switch (format) {
    case PictureFormat::Jpeg:
        // JPEG returns its whole structure, scan count included; the other formats set only the
        // ending, and Other leaves the default structure.
        return jpegStructure(walk);
    case PictureFormat::Png:
        structure.ending = pngEnding(walk);
        break;
    case PictureFormat::Gif:
        structure.ending = gifEnding(walk);
        break;
    case PictureFormat::Bmp:
        structure.ending = bmpEnding(walk);
        break;
    case PictureFormat::Tiff:
        structure.ending = tiffEnding(walk);
        break;
    case PictureFormat::Other:
        break;
    }
    return structure;
}

} // namespace hueset
