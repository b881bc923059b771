#include "imaging/jpeg_samples.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <limits>

namespace hueset {

namespace {

// libjpeg-turbo's own fuzzers stop at 500 scans; no camera or editor writes more than a few
// dozen, and each scan of a large picture costs a full pass over its coefficients.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    bool warned = false;
    LoadFailureKind stoppedBy = LoadFailureKind::None; // the progress monitor's reason to leave
    char firstMessage[JMSG_LENGTH_MAX] = {};
};

// Called between passes and rows: leaves at once when asked to stop or when scans pile up.
struct ProgressMonitor {
    jpeg_progress_mgr base;
    std::stop_token stop;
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

void checkProgress(j_common_ptr info)
{
    auto* monitor = reinterpret_cast<ProgressMonitor*>(info->progress);
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (monitor->stop.stop_requested())
        errors->stoppedBy = LoadFailureKind::Cancelled;
    else if (decompress->input_scan_number > kMaxScans)
        errors->stoppedBy = LoadFailureKind::TooComplex;
    if (errors->stoppedBy != LoadFailureKind::None)
        std::longjmp(errors->escape, 1);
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

DecodedSamples decodeJpegSamples(PictureBytes bytes, qint64 memoryBytes, std::stop_token stop)
{
    DecodedSamples result;
    Decompressor jpeg;
    jpeg.errors.base.error_exit = leave;
    jpeg.errors.base.emit_message = noteWarning;
    jpeg_decompress_struct& info = jpeg.info;
    ProgressMonitor progress {};
    progress.base.progress_monitor = checkProgress;
    progress.stop = stop;
    volatile int rowsRead = 0;
    if (setjmp(jpeg.errors.escape)) {
        if (jpeg.errors.stoppedBy != LoadFailureKind::None) {
            result.image = QImage();
            result.failure = decodeFailure(jpeg.errors.stoppedBy);
            if (jpeg.errors.stoppedBy == LoadFailureKind::TooComplex) {
                result.failure.count = jpeg.info.input_scan_number;
                result.failure.limit = kMaxScans;
            }
        } else if (rowsRead > 0) {
            result.damaged = true;
        } else {
            result.image = QImage();
            result.failure = decodeFailure(LoadFailureKind::Corrupt, jpeg.errors.firstMessage);
        }
        return result;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress.base;
    // Progressive pictures keep every coefficient: their memory counts against the budget.
    info.mem->max_memory_to_use = long(std::min<qint64>(memoryBytes, std::numeric_limits<long>::max()));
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
        JSAMPROW row = result.image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
        rowsRead = rowsRead + 1;
    }
    jpeg_finish_decompress(&info);
    result.damaged = jpeg.errors.warned;
    return result;
}

} // namespace hueset
