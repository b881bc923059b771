/*
 * Builds LoadFailure values: one from a kind with the decoder's trimmed text, and PictureTooLarge
 * when the pixels exceed the memory budget.
 */
#include "imaging/decoded_picture.h"

namespace hueset {

LoadFailure decodeFailure(LoadFailureKind kind, const char* decoderText)
{
    LoadFailure failure;
    failure.kind = kind;
    if (decoderText)
        failure.decoderText = QString::fromUtf8(decoderText).trimmed();
    return failure;
}

LoadFailure budgetFailure(QSize size, qint64 bytesPerPixel, qint64 memoryBytes)
{
    LoadFailure failure;
    // qint64 before multiplying: 30000 × 30000 × 4 is 3.6e9, past int.
    const qint64 needed = qint64(size.width()) * size.height() * bytesPerPixel;
    if (needed <= memoryBytes)
        return failure;
    failure.kind = LoadFailureKind::PictureTooLarge;
    failure.pictureSize = size;
    failure.neededBytes = needed;
    failure.limit = memoryBytes;
    return failure;
}

} // namespace hueset
