#include "imaging/jpeg_samples.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace hueset {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    bool warned = false;
    char firstMessage[JMSG_LENGTH_MAX] = {};
};

void leave(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, errors->firstMessage);
    std::longjmp(errors->escape, 1);
}

// Level -1 is a warning: the data is cut short or corrupt, decoding goes on.
void noteWarning(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (!errors->warned)
        info->err->format_message(info, errors->firstMessage);
    errors->warned = true;
}

QImage::Format formatFor(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE:
        return QImage::Format_Grayscale8;
    case JCS_CMYK:
        return QImage::Format_RGBA8888;
    default:
        return QImage::Format_RGB888;
    }
}

// libjpeg's state stays in this frame: longjmp leaves only plain data behind.
struct Decompressor {
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    Decompressor() { info.err = jpeg_std_error(&errors.base); }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

} // namespace

DecodedPicture decodeJpegSamples(PictureBytes bytes, qint64 memoryBytes, std::stop_token stop)
{
    DecodedPicture result;
    Decompressor jpeg;
    jpeg.errors.base.error_exit = leave;
    jpeg.errors.base.emit_message = noteWarning;
    jpeg_decompress_struct& info = jpeg.info;
    volatile int rowsRead = 0;
    if (setjmp(jpeg.errors.escape)) {
        if (rowsRead > 0) {
            result.damaged = true;
        } else {
            result.image = QImage();
            result.failure = decodeFailure(LoadFailureKind::Corrupt, jpeg.errors.firstMessage);
        }
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xffff);
    jpeg_read_header(&info, TRUE);

    const bool ink = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = ink ? JCS_CMYK : info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    const QSize size(int(info.image_width), int(info.image_height));
    result.failure = budgetFailure(size, 4, memoryBytes);
    if (result.failure)
        return result;
    JOCTET* profile = nullptr;
    unsigned int profileBytes = 0;
    if (jpeg_read_icc_profile(&info, &profile, &profileBytes)) {
        result.iccProfile = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(profileBytes));
        std::free(profile);
    }
    if (ink)
        result.model = info.saw_Adobe_marker ? SampleModel::InvertedCmyk : SampleModel::Cmyk;

    result.image = QImage(size, formatFor(info.out_color_space));
    if (result.image.isNull()) {
        result.failure = decodeFailure(LoadFailureKind::OutOfMemory);
        return result;
    }
    // Rows an error cuts off stay mid grey.
    std::memset(result.image.bits(), 0x80, size_t(result.image.sizeInBytes()));
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        if (stop.stop_requested()) {
            result.image = QImage();
            result.failure = decodeFailure(LoadFailureKind::Cancelled);
            return result;
        }
        JSAMPROW row = result.image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
        rowsRead = rowsRead + 1;
    }
    jpeg_finish_decompress(&info);
    result.damaged = jpeg.errors.warned;
    return result;
}

} // namespace hueset
