/*
 * Turns a path into a decoded source picture, or a target's pixel size, or a LoadFailure holding
 * only facts about why neither came. Both paths open the file, name its format from the first
 * bytes and only then decode. loadSourcePicture reads the whole file, walks its structure and
 * decodes it. readTargetSize asks Qt for the header size over the descriptor and decodes only when
 * the header has none. A std::bad_alloc thrown below either public function comes back as
 * OutOfMemory with the file size unknown.
 */
#include "imaging/picture_load.h"

#include "imaging/bmp_decode.h"
#include "imaging/jpeg_decode.h"
#include "imaging/picture_file.h"
#include "imaging/picture_format.h"
#include "imaging/qt_decode.h"
#include "imaging/tiff_decode.h"
#include "imaging/working_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <new>

namespace hueset {

namespace {

// Enough of the start of a file for every format Qt's readers tell by content.
constexpr qint64 kHeadBytes = 4096;

LoadFailure failureOf(LoadFailureKind kind)
{
    LoadFailure failure;
    failure.kind = kind;
    return failure;
}

// What the start of the file says it is; UnknownFormat when no reader here takes it,
// found without reading further.
LoadFailure recognise(const PictureFile& file, PictureFormat& format)
{
    // An empty file counts as cut short, and nothing is read from it.
    if (file.size() == 0)
        return failureOf(LoadFailureKind::Truncated);
    QByteArray head = file.head(kHeadBytes);
    format = sniffFormat(head);
    // Only a file sniffFormat cannot name is probed by Qt's readers, over the same head; an empty
    // format name from Qt means no reader takes it.
    if (format != PictureFormat::Other)
        return {};
    // The buffer points at head, which must outlive it; that is why head is a local copy, not a
    // const.
    QBuffer buffer(&head);
    buffer.open(QIODevice::ReadOnly);
    if (QImageReader::imageFormat(&buffer).isEmpty())
        return failureOf(LoadFailureKind::UnknownFormat);
    return {};
}

struct Decoding {
    DecodedPicture decoded;
    FileStructure structure;
};

// The whole file through the decoder for its format. The file's bytes are let go before
// this returns, so that the working steps have their memory.
Decoding decodeFile(const PictureFile& file, PictureFormat format, std::stop_token stop)
{
    Decoding result;
    // A read error or a stop during reading comes back through decoded.failure, and nothing is
    // walked or decoded.
    QByteArray bytes = file.readAll(stop, result.decoded.failure);
    if (result.decoded.failure)
        return result;
    result.structure = walkStructure(format, bytes);
    // Scans are counted before any decoding, so a file with too many fails as TooComplex with the
    // count and limit filled in.
    if (format == PictureFormat::Jpeg && result.structure.jpegScans > kMaxJpegScans) {
        result.decoded.failure.kind = LoadFailureKind::TooComplex;
        result.decoded.failure.count = result.structure.jpegScans;
        result.decoded.failure.limit = kMaxJpegScans;
        return result;
    }
    const DecodeBudget budget(bytes.size());
    switch (format) {
    case PictureFormat::Jpeg:
        result.decoded = decodeJpeg(bytes, budget, stop);
        // A JPEG variant the JPEG decoder does not read gets a second try through Qt's readers.
        if (result.decoded.failure.kind == LoadFailureKind::Unsupported)
            result.decoded = decodeWithQt(bytes, budget, stop);
        break;
    case PictureFormat::Tiff:
        result.decoded = decodeTiff(bytes, budget, stop);
        break;
    case PictureFormat::Bmp:
        result.decoded = decodeBmp(bytes, budget, stop);
        break;
    case PictureFormat::Png:
    case PictureFormat::Gif:
    case PictureFormat::Other:
        result.decoded = decodeWithQt(bytes, budget, stop);
        break;
    }
    // A stop replaces whatever the decoder returned, even a full picture, so a cancelled load
    // never yields an image.
    if (stop.stop_requested()) {
        result.decoded = {};
        result.decoded.failure.kind = LoadFailureKind::Cancelled;
    }
    // A decoder that found nothing to show in a file cut short was cut short, not corrupt.
    if (result.decoded.failure.kind == LoadFailureKind::Corrupt && result.structure.ending == Ending::Truncated)
        result.decoded.failure.kind = LoadFailureKind::Truncated;
    // Damaged is set even on a clean decode; an Unknown ending leaves the decoder's own flag as it
    // was.
    if (result.structure.ending == Ending::Truncated || result.structure.ending == Ending::Corrupt)
        result.decoded.damaged = true;
    return result;
}

// A failure that already carries a size keeps it; only -1 is replaced, so a failure without a size
// from a 2048-byte file reports 2048.
template <typename Result> Result failed(LoadFailure failure, qint64 fileBytes)
{
    Result result;
    result.failure = std::move(failure);
    if (result.failure.fileBytes < 0)
        result.failure.fileBytes = fileBytes;
    return result;
}

SourcePicture loadOpened(const QByteArray& path, std::stop_token stop)
{
    const PictureFile file = PictureFile::open(path);
    if (file.failure())
        return failed<SourcePicture>(file.failure(), file.size());
    PictureFormat format = PictureFormat::Other;
    if (LoadFailure failure = recognise(file, format))
        return failed<SourcePicture>(failure, file.size());
    Decoding decoding = decodeFile(file, format, stop);
    if (decoding.decoded.failure)
        return failed<SourcePicture>(decoding.decoded.failure, file.size());
    SourcePicture result;
    // Read before the move on the next line empties decoding.decoded.
    result.damaged = decoding.decoded.damaged;
    result.image = makeWorkingPicture(std::move(decoding.decoded), result.profileIgnored);
    return result;
}

TargetSize sizeOpened(const QByteArray& path)
{
    const PictureFile file = PictureFile::open(path);
    if (file.failure())
        return failed<TargetSize>(file.failure(), file.size());
    PictureFormat format = PictureFormat::Other;
    if (LoadFailure failure = recognise(file, format))
        return failed<TargetSize>(failure, file.size());
    LoadFailure failure;
    // An invalid size with no failure means the header does not hold it.
    QSize size = readSizeWithQt(file.descriptor(), file.size(), failure);
    if (failure)
        return failed<TargetSize>(failure, file.size());
    // A few formats only know their size once decoded.
    if (!size.isValid()) {
        // An empty stop token: this decode cannot be cancelled.
        Decoding decoding = decodeFile(file, format, {});
        if (decoding.decoded.failure)
            return failed<TargetSize>(decoding.decoded.failure, file.size());
        size = decoding.decoded.image.size();
    }
    // A picture with zero width or height is reported as Corrupt rather than as a size.
    if (size.isEmpty())
        return failed<TargetSize>(failureOf(LoadFailureKind::Corrupt), file.size());
    TargetSize result;
    result.size = size;
    return result;
}

} // namespace

TargetSize readTargetSize(const QByteArray& path)
{
    try {
        return sizeOpened(path);
    } catch (const std::bad_alloc&) {
        // -1 keeps fileBytes unknown, since the file may not have been opened yet.
        return failed<TargetSize>(failureOf(LoadFailureKind::OutOfMemory), -1);
    }
}

SourcePicture loadSourcePicture(const QByteArray& path, std::stop_token stop)
{
    try {
        return loadOpened(path, std::move(stop));
    } catch (const std::bad_alloc&) {
        return failed<SourcePicture>(failureOf(LoadFailureKind::OutOfMemory), -1);
    }
}

} // namespace hueset
