/*
 * Helpers the decoders share: a budget check made from the header before any pixel is allocated,
 * failures built from a kind and the decoder's text, Exif orientation codes turned into Qt
 * transformations, and picture buffers mapped straight from the system. The QImage that
 * allocatePicture returns owns its mapping and unmaps it through its cleanup function.
 */
#include "imaging/picture_decoder.h"

#include "imaging/working_picture.h"

#include <sys/mman.h>

namespace hueset {

namespace {

// Two MiB, the huge-page size that lengths and start addresses are rounded to.
constexpr size_t kHugePage = size_t(2) << 20;

struct Mapping {
    void* start;
    size_t length;
};

// QImage cleanup function: unmaps the recorded range and deletes its Mapping record.
void unmapPicture(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->start, mapping->length);
    delete mapping;
}

} // namespace

LoadFailure DecodeBudget::admit(QSize size, QImage::Format decodedFormat, qint64 scratchBytes,
    QImageIOHandler::Transformations orientation) const
{
    LoadFailure failure;
    if (size.isEmpty())
        return failure;
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 bits = QImage::toPixelFormat(decodedFormat).bitsPerPixel();
    // Decoded bytes come from the format's depth, with 64 bits a pixel assumed when the format
    // reports none; 6000 x 4000 in Format_RGB32 gives 24,000,000 x 32 / 8 = 96,000,000 bytes.
    const qint64 decoded = pixels * (bits > 0 ? bits : 64) / 8;
    const qint64 decoding = m_heldBytes + scratchBytes + decoded;
    // The peak is the larger of what decoding holds at once and what workingStepsBytes reports for
    // the steps after it.
    const qint64 needed = std::max(decoding, workingStepsBytes(size, decodedFormat, orientation));
    if (exceedsWorkingLimit(size) || needed > kMaxLoadBytes) {
        failure.kind = LoadFailureKind::PictureTooLarge;
        failure.pictureSize = size;
        // The reported need is never below four bytes a pixel.
        failure.neededBytes = std::max(needed, pixels * 4);
        failure.limit = exceedsWorkingLimit(size) ? kMaxWorkingBytes : kMaxLoadBytes;
    }
    return failure;
}

LoadFailure decodeFailure(LoadFailureKind kind, const char* decoderText)
{
    LoadFailure failure;
    failure.kind = kind;
    if (decoderText)
        failure.decoderText = QString::fromUtf8(decoderText).trimmed();
    return failure;
}

QImageIOHandler::Transformations transformationOf(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

QImage allocatePicture(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to a multiple of four bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 =
    // 12 bytes.
    const qsizetype bytesPerLine = (qsizetype(size.width()) * depth + 31) / 32 * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // Mapping one huge page more leaves room to start on a huge-page boundary.
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    const auto address = reinterpret_cast<uintptr_t>(mapped);
    // This is the first 2 MiB boundary at or after the mapping's start; the head before it and the
    // tail past aligned + length are unmapped, so only length bytes stay mapped.
    const uintptr_t aligned = (address + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > address)
        ::munmap(mapped, aligned - address);
    const size_t tail = address + length + kHugePage - (aligned + length);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    auto* start = reinterpret_cast<uchar*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(start, length, MADV_HUGEPAGE); // a hint: without it the pages are small, no more
#endif
    auto* mapping = new Mapping { start, length };
    QImage image(start, size.width(), size.height(), bytesPerLine, format, unmapPicture, mapping);
    if (image.isNull())
        unmapPicture(mapping);
    return image;
}

} // namespace hueset
