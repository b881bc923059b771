#include "imaging/qt_decode.h"

#include "imaging/working_picture.h"

#include <QColorSpace>
#include <QIODevice>
#include <QImageReader>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace hueset {

namespace {

// Undecoded parts of a damaged picture show in this grey, the same grey the JPEG
// decoder gives the blocks it never received.
constexpr QRgb kMissingGrey = 0xff808080;

// A read-only device over the file, in memory or behind a descriptor, whose reads fail
// once a stop is requested: Qt's readers cannot be interrupted otherwise.
class BoundedDevice : public QIODevice {
public:
    BoundedDevice(const QByteArray& bytes, std::stop_token stop)
        : m_bytes(bytes)
        , m_size(bytes.size())
        , m_stop(std::move(stop))
    {
        open(QIODevice::ReadOnly);
    }
    BoundedDevice(int fd, qint64 size)
        : m_fd(fd)
        , m_size(size)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool stopped() const { return m_stop.stop_requested(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (stopped())
            return -1;
        const qint64 count = std::min(maxSize, m_size - pos());
        if (count <= 0)
            return 0;
        if (m_fd < 0) {
            std::memcpy(data, m_bytes.constData() + pos(), size_t(count));
            return count;
        }
        for (;;) {
            const ssize_t read = ::pread(m_fd, data, size_t(count), off_t(pos()));
            if (read >= 0 || errno != EINTR)
                return read;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    int m_fd = -1;
    qint64 m_size;
    std::stop_token m_stop;
};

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

LoadFailureKind failureKind(const QImageReader& reader, bool stopped)
{
    if (stopped)
        return LoadFailureKind::Cancelled;
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        return LoadFailureKind::UnknownFormat;
    case QImageReader::DeviceError:
        return LoadFailureKind::ReadError;
    case QImageReader::FileNotFoundError:
    case QImageReader::InvalidDataError:
    case QImageReader::UnknownError:
        break;
    }
    return LoadFailureKind::Corrupt;
}

// What a reader keeps beside the picture it decodes into: the GIF reader composes frames
// on a backing copy of the whole picture.
qint64 readerScratchBytes(const QByteArray& format, QSize size)
{
    if (format == "gif")
        return qint64(size.width()) * size.height() * 4;
    return 0;
}

} // namespace

void configureImageReaders()
{
    QImageReader::setAllocationLimit(int(kMaxLoadBytes / (1024 * 1024)));
}

DecodedPicture decodeWithQt(const QByteArray& bytes, const DecodeBudget& budget, std::stop_token stop)
{
    DecodedPicture decoded;
    BoundedDevice device(bytes, stop);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);

    const QSize stored = reader.size();
    const QImage::Format format = reader.imageFormat();
    decoded.orientation = reader.transformation();
    if (!reader.canRead()) {
        decoded.failure.kind = failureKind(reader, device.stopped());
        decoded.failure.decoderText = reader.errorString();
        return decoded;
    }
    // Without a size from the header nothing can be counted beforehand; Qt's own
    // allocation limit is then the guard.
    if (stored.isValid()) {
        decoded.failure = budget.admit(
            stored, format, readerScratchBytes(reader.format(), stored), decoded.orientation);
        if (decoded.failure)
            return decoded;
    }

    // Handing the reader an image of the right size and format makes it decode into
    // that buffer, so rows a damaged file never delivered stay grey, not stale memory.
    QImage image;
    QImage fillRow;
    if (stored.isValid() && !stored.isEmpty() && format != QImage::Format_Invalid) {
        image = allocatePicture(stored, format);
        if (image.isNull()) {
            decoded.failure.kind = LoadFailureKind::OutOfMemory;
            decoded.failure.pictureSize = stored;
            return decoded;
        }
        image.fill(QColor::fromRgb(kMissingGrey));
        fillRow = image.copy(0, 0, image.width(), 1);
    }
    const uchar* const prepared = image.isNull() ? nullptr : image.constBits();

    const bool read = reader.read(&image) && !image.isNull();
    if (device.stopped()) {
        decoded.failure.kind = LoadFailureKind::Cancelled;
        return decoded;
    }
    if (!read) {
        const bool partial = prepared && !image.isNull() && image.constBits() == prepared
            && holdsDecodedRows(image, fillRow);
        if (!partial) {
            decoded.failure.kind = failureKind(reader, false);
            decoded.failure.decoderText = reader.errorString();
            decoded.failure.pictureSize = stored;
            return decoded;
        }
        decoded.damaged = true;
    }
    if (exceedsWorkingLimit(image.size())) {
        decoded.failure = budget.admit(image.size(), QImage::Format_RGB32, 0, decoded.orientation);
        return decoded;
    }
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        decoded.iccProfile = space.iccProfile();
        image.setColorSpace(QColorSpace());
    }
    decoded.image = std::move(image);
    return decoded;
}

QSize readSizeWithQt(int fd, qint64 fileBytes, LoadFailure& failure)
{
    BoundedDevice device(fd, fileBytes);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() && reader.error() != QImageReader::UnknownError) {
        failure.kind = failureKind(reader, false);
        failure.decoderText = reader.errorString();
    }
    return size;
}

} // namespace hueset
