#include "imaging/picture_io.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstring>

namespace hueset {

namespace {

// Undecoded parts of a damaged picture show in this grey, the same grey the JPEG
// decoder gives the blocks it never received.
constexpr QRgb kMissingGrey = 0xff808080;

QString fileName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

QString missingText(const QString& path)
{
    return QStringLiteral("找不到图片文件“%1”。").arg(fileName(path));
}

// Sets whether a file is at the path, with the reason for the user when none is.
template <typename Result> bool noteWhetherThere(const QString& path, Result& result)
{
    result.exists = QFileInfo::exists(path);
    if (!result.exists)
        result.problem = missingText(path);
    return result.exists;
}

QString unreadableText(const QString& path, const QString& reason)
{
    return QStringLiteral("无法打开图片“%1”：%2。").arg(fileName(path), reason);
}

QString readerReason(const QImageReader& reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
        return QStringLiteral("找不到文件");
    case QImageReader::DeviceError:
        return QStringLiteral("读取文件时出错");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("不是能识别的图片格式");
    case QImageReader::InvalidDataError:
        return QStringLiteral("图片数据无效或已损坏");
    case QImageReader::UnknownError:
        break;
    }
    return QStringLiteral("图片数据无法解读");
}

QString tooLargeText(const QString& path, QSize size)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    const qint64 needed = (qint64(size.width()) * size.height() * 4 + mebibyte - 1) / mebibyte;
    return QStringLiteral("图片“%1”太大，无法打开：它有 %2 × %3 像素，需要 %4 MB 内存，超过了 %5 MB 的上限。")
        .arg(fileName(path))
        .arg(size.width())
        .arg(size.height())
        .arg(needed)
        .arg(kMaxWorkingBytes / mebibyte);
}

// Qt refuses anything over 128 MB by default, which turns away ordinary 45-megapixel
// photos; our own limit is checked before decoding instead. Deep formats take up to
// 8 bytes a pixel while decoding, hence twice our limit.
void raiseDecoderAllocationLimit()
{
    static const bool raised = [] {
        QImageReader::setAllocationLimit(int(2 * kMaxWorkingBytes / (1024 * 1024)));
        return true;
    }();
    Q_UNUSED(raised);
}

// Whether a file holds its format's closing mark. Decoders take a file cut short for
// a whole one (libjpeg pads it with grey, the GIF reader with black, both without an
// error), so the structure itself is walked: JPEG segments and scans up to the
// end-of-image marker, PNG chunks up to IEND, GIF blocks up to the trailer. Walking
// rather than searching matters: an Exif thumbnail carries an end-of-image marker of
// its own, and cameras append data after the real one.
enum class Ending { Complete, Truncated, Unknown };

class ByteWalk {
public:
    explicit ByteWalk(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData()))
        , m_size(size_t(bytes.size()))
    {
    }
    bool has(size_t count) const { return m_at <= m_size && count <= m_size - m_at; }
    uchar at(size_t offset) const { return m_data[m_at + offset]; }
    unsigned be16(size_t offset) const { return unsigned(at(offset)) << 8 | at(offset + 1); }
    quint32 be32(size_t offset) const { return quint32(be16(offset)) << 16 | be16(offset + 2); }
    void skip(size_t count) { m_at = count > m_size - std::min(m_at, m_size) ? m_size + 1 : m_at + count; }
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
        const uchar next = walk.at(1);
        if (next == 0x00 || (next >= 0xd0 && next <= 0xd7))
            walk.skip(2);
        else if (next == 0xff)
            walk.skip(1);
        else
            return true;
    }
    return false;
}

Ending jpegEnding(ByteWalk walk)
{
    walk.skip(2); // start of image
    for (;;) {
        if (!walk.has(1))
            return Ending::Truncated;
        if (walk.at(0) != 0xff)
            return Ending::Unknown;
        while (walk.has(1) && walk.at(0) == 0xff)
            walk.skip(1);
        if (!walk.has(1))
            return Ending::Truncated;
        const uchar marker = walk.at(0);
        walk.skip(1);
        if (marker == 0xd9)
            return Ending::Complete;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // markers without a length
        if (!walk.has(2))
            return Ending::Truncated;
        const unsigned length = walk.be16(0);
        if (length < 2)
            return Ending::Unknown;
        if (!walk.has(length))
            return Ending::Truncated;
        walk.skip(length);
        if (marker == 0xda && !skipJpegScanData(walk))
            return Ending::Truncated;
    }
}

Ending pngEnding(ByteWalk walk)
{
    walk.skip(8); // signature
    for (;;) {
        if (!walk.has(8))
            return Ending::Truncated;
        const quint32 length = walk.be32(0);
        const bool end = walk.be32(4) == 0x49454e44; // IEND
        if (length > 0x7fffffffu)
            return Ending::Unknown;
        if (!walk.has(12 + size_t(length)))
            return Ending::Truncated;
        if (end)
            return Ending::Complete;
        walk.skip(12 + size_t(length));
    }
}

bool skipGifSubBlocks(ByteWalk& walk)
{
    for (;;) {
        if (!walk.has(1))
            return false;
        const uchar length = walk.at(0);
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
    return (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0;
}

Ending gifEnding(ByteWalk walk)
{
    if (!walk.has(13))
        return Ending::Truncated;
    const uchar screenPacked = walk.at(10);
    walk.skip(13 + gifColourTableSize(screenPacked));
    for (;;) {
        if (!walk.has(1))
            return Ending::Truncated;
        const uchar block = walk.at(0);
        walk.skip(1);
        if (block == 0x3b)
            return Ending::Complete;
        if (block == 0x21) {
            walk.skip(1); // extension label
        } else if (block == 0x2c) {
            if (!walk.has(10))
                return Ending::Truncated;
            const uchar imagePacked = walk.at(8);
            walk.skip(10 + gifColourTableSize(imagePacked)); // descriptor, LZW code size
        } else {
            return Ending::Unknown;
        }
        if (!skipGifSubBlocks(walk))
            return Ending::Truncated;
    }
}

Ending fileEnding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xff\xd8\xff"))
        return jpegEnding(ByteWalk(bytes));
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return pngEnding(ByteWalk(bytes));
    if (bytes.startsWith("GIF8"))
        return gifEnding(ByteWalk(bytes));
    return Ending::Unknown;
}

// The PNG reader gives up at the first missing byte but leaves the rows it finished in
// the image it was handed; a picture still entirely in the fill got nothing at all.
bool holdsDecodedRows(const QImage& image, const QImage& fillRow)
{
    const qsizetype rowBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y) {
        if (std::memcmp(image.constScanLine(y), fillRow.constScanLine(0), size_t(rowBytes)) != 0)
            return true;
    }
    return false;
}

QImage inSrgb(QImage image)
{
    const QColorSpace space = image.colorSpace();
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb))
        return image;
    // Qt converts colour spaces on 32- and 64-bit pixels; bring the rest there first.
    if (image.depth() < 32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

} // namespace

bool exceedsWorkingLimit(QSize size)
{
    return qint64(size.width()) * size.height() * 4 > kMaxWorkingBytes;
}

PictureSize readPictureSize(const QString& path)
{
    PictureSize result;
    if (!noteWhetherThere(path, result))
        return result;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    QSize size = reader.size();
    // A few formats only know their size once decoded.
    if (!size.isValid() && reader.error() == QImageReader::UnknownError && reader.canRead()) {
        raiseDecoderAllocationLimit();
        QImage image;
        if (reader.read(&image))
            size = image.size();
    }
    if (size.isValid() && !size.isEmpty()) {
        result.size = size;
        return result;
    }
    result.size = QSize(0, 0);
    result.problem = unreadableText(path, readerReason(reader));
    return result;
}

LoadedPicture loadPicture(const QString& path)
{
    LoadedPicture result;
    if (!noteWhetherThere(path, result))
        return result;

    // The bytes are read once: the decoder and the check for a missing end share them.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = unreadableText(path, QStringLiteral("文件无法读取"));
        return result;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);

    raiseDecoderAllocationLimit();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);

    const QSize stored = reader.size();
    if (stored.isValid() && exceedsWorkingLimit(stored)) {
        result.problem = tooLargeText(path, stored);
        return result;
    }

    // Handing the reader an image of the right size and format makes it decode into
    // that buffer, so rows a damaged file never delivered stay grey, not stale memory.
    QImage image;
    QImage fillRow;
    if (stored.isValid() && !stored.isEmpty() && reader.imageFormat() != QImage::Format_Invalid) {
        image = QImage(stored, reader.imageFormat());
        image.fill(QColor::fromRgb(kMissingGrey));
        fillRow = image.copy(0, 0, image.width(), 1);
    }
    const uchar* const prepared = image.isNull() ? nullptr : image.constBits();

    const bool decoded = reader.read(&image) && !image.isNull();
    const bool truncated = fileEnding(bytes) == Ending::Truncated;
    if (!decoded) {
        const bool partial = prepared && !image.isNull() && image.constBits() == prepared
            && holdsDecodedRows(image, fillRow);
        if (!partial) {
            result.damaged = truncated;
            result.problem = unreadableText(
                path, truncated ? QStringLiteral("文件不完整，读不出任何内容") : readerReason(reader));
            return result;
        }
    }
    if (!decoded || truncated) {
        result.damaged = true;
        result.problem
            = QStringLiteral("图片文件“%1”已损坏或不完整，只显示了能读出的部分。").arg(fileName(path));
    }
    if (exceedsWorkingLimit(image.size())) {
        result.damaged = false;
        result.problem = tooLargeText(path, image.size());
        return result;
    }
    result.image = toWorkingFormat(inSrgb(std::move(image)));
    return result;
}

QImage toWorkingFormat(const QImage& image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);

    // Over white, a premultiplied channel c with alpha a becomes c + (255 - a): exact,
    // and never above 255 because c <= a.
    QImage flat = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < flat.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < flat.width(); ++x) {
            const QRgb pixel = row[x];
            const int under = 255 - qAlpha(pixel);
            row[x] = qRgb(qRed(pixel) + under, qGreen(pixel) + under, qBlue(pixel) + under);
        }
    }
    flat.reinterpretAsFormat(QImage::Format_RGB32);
    return flat;
}

} // namespace hueset
