#include "imaging/jpeg_decode.h"

#include "imaging/working_picture.h"

#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace hueset {

namespace {

// Rows not decoded before an error show in the grey libjpeg gives the blocks it never
// received.
constexpr QRgb kMissingGrey = 0xff808080;

// Rows asked of libjpeg at once, so that a stop request is noticed between them.
constexpr int kRowBatch = 16;

// Error handling across libjpeg: errors jump back to the call that set the jump, with
// the kind and the library's message kept here. Nothing on the jumped-over frames has a
// destructor; the frames that set the jump keep only plain values.
struct JpegErrors : jpeg_error_mgr {
    std::jmp_buf jump;
    LoadFailureKind kind = LoadFailureKind::Corrupt;
    qint64 count = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

struct JpegProgress : jpeg_progress_mgr {
    const std::stop_token* stop = nullptr;
};

extern "C" void jumpOnError(j_common_ptr info)
{
    auto* errors = static_cast<JpegErrors*>(info->err);
    (*errors->format_message)(info, errors->message);
    if (errors->msg_code == JERR_IMAGE_TOO_BIG)
        errors->kind = LoadFailureKind::PictureTooLarge;
    std::longjmp(errors->jump, 1);
}

// Warnings (corrupt data that the decoder works around) are not printed.
extern "C" void keepQuiet(j_common_ptr) { }

// Called between scans and rows while a multi-scan picture is read in.
extern "C" void watchProgress(j_common_ptr info)
{
    auto* progress = static_cast<JpegProgress*>(info->progress);
    auto* errors = static_cast<JpegErrors*>(info->err);
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (progress->stop->stop_requested()) {
        errors->kind = LoadFailureKind::Cancelled;
        std::longjmp(errors->jump, 1);
    }
    if (decompress->input_scan_number > kMaxJpegScans) {
        errors->kind = LoadFailureKind::TooComplex;
        errors->count = decompress->input_scan_number;
        std::longjmp(errors->jump, 1);
    }
}

struct JpegSession {
    jpeg_decompress_struct info {};
    JpegErrors errors;
    JpegProgress progress;

    explicit JpegSession(const std::stop_token& stop)
    {
        info.err = jpeg_std_error(&errors);
        errors.error_exit = jumpOnError;
        errors.output_message = keepQuiet;
        jpeg_create_decompress(&info);
        progress.progress_monitor = watchProgress;
        progress.stop = &stop;
        info.progress = &progress;
    }
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;
    ~JpegSession() { jpeg_destroy_decompress(&info); }
};

bool readHeader(JpegSession& session, const QByteArray& bytes, unsigned char** icc, unsigned int* iccLength)
{
    if (setjmp(session.errors.jump))
        return false;
    jpeg_mem_src(&session.info, reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_save_markers(&session.info, JPEG_APP0 + 1, 0xffff); // Exif
    jpeg_save_markers(&session.info, JPEG_APP0 + 2, 0xffff); // ICC profile
    jpeg_read_header(&session.info, TRUE);
    if (!jpeg_read_icc_profile(&session.info, icc, iccLength))
        *icc = nullptr;
    return true;
}

bool calcOutput(JpegSession& session)
{
    if (setjmp(session.errors.jump))
        return false;
    jpeg_calc_output_dimensions(&session.info);
    return true;
}

// Pixels from libjpeg's CMYK, stored inverted as most writers do, as 0xffRRGGBB.
void cmykToRgbInPlace(uchar* row, JDIMENSION width)
{
    auto* out = reinterpret_cast<QRgb*>(row);
    for (JDIMENSION x = 0; x < width; ++x) {
        const int c = row[4 * x];
        const int m = row[4 * x + 1];
        const int y = row[4 * x + 2];
        const int k = row[4 * x + 3];
        out[x] = qRgb(k * c / 255, k * m / 255, k * y / 255);
    }
}

// Decodes every row into the picture. False when libjpeg gave up (the rows it finished
// are in the picture) or a stop was requested.
bool decodeRows(JpegSession& session, uchar* bits, qsizetype bytesPerLine, bool cmyk, const std::stop_token& stop)
{
    if (setjmp(session.errors.jump))
        return false;
    jpeg_decompress_struct& info = session.info;
    jpeg_start_decompress(&info);
    JSAMPROW rows[kRowBatch];
    while (info.output_scanline < info.output_height) {
        if (stop.stop_requested()) {
            session.errors.kind = LoadFailureKind::Cancelled;
            return false;
        }
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kRowBatch, info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bits + qsizetype(first + i) * bytesPerLine;
        const JDIMENSION read = jpeg_read_scanlines(&info, rows, count);
        if (cmyk) {
            for (JDIMENSION i = 0; i < read; ++i)
                cmykToRgbInPlace(rows[i], info.output_width);
        }
    }
    return true;
}

void finish(JpegSession& session)
{
    if (setjmp(session.errors.jump))
        return; // what follows the last row does not matter to the picture
    jpeg_finish_decompress(&session.info);
}

// The Exif orientation (1 to 8), or 0 when there is none or it cannot be trusted. Only
// directories further into the data are followed, so a loop cannot hold the walk.
int exifOrientation(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 14
            || std::memcmp(marker->data, "Exif\0\0", 6) != 0)
            continue;
        const uchar* tiff = marker->data + 6;
        const quint64 size = marker->data_length - 6;
        const bool little = tiff[0] == 'I' && tiff[1] == 'I';
        if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
            return 0;
        const auto u16 = [&](quint64 at) {
            return little ? qFromLittleEndian<quint16>(tiff + at) : qFromBigEndian<quint16>(tiff + at);
        };
        const auto u32 = [&](quint64 at) {
            return little ? qFromLittleEndian<quint32>(tiff + at) : qFromBigEndian<quint32>(tiff + at);
        };
        if (u16(2) != 0x2a)
            return 0;
        quint64 directory = u32(4);
        quint64 floor = 8;
        constexpr int kMaxDirectories = 10; // Exif has at most five
        for (int n = 0; n < kMaxDirectories; ++n) {
            if (directory < floor || directory + 2 > size)
                return 0;
            const quint64 entries = u16(directory);
            if (directory + 2 + entries * 12 + 4 > size)
                return 0;
            for (quint64 i = 0; i < entries; ++i) {
                const quint64 entry = directory + 2 + i * 12;
                if (u16(entry) != 0x0112)
                    continue;
                const unsigned value = u16(entry + 8);
                const bool valid = u16(entry + 2) == 3 && u32(entry + 4) == 1 && value >= 1 && value <= 8;
                return valid ? int(value) : 0;
            }
            floor = directory + 2 + entries * 12 + 4;
            directory = u32(directory + 2 + entries * 12);
            if (directory == 0)
                return 0;
        }
        return 0;
    }
    return 0;
}

// What libjpeg keeps beside the output while it decodes: a multi-scan picture holds all
// of its coefficients, two bytes for each sample of each component.
qint64 coefficientBytes(const jpeg_decompress_struct& info)
{
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info)))
        return qint64(info.output_width) * info.num_components * kRowBatch * 2;
    qint64 bytes = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        const qint64 across = (qint64(component.width_in_blocks) + component.h_samp_factor - 1)
            / component.h_samp_factor * component.h_samp_factor;
        const qint64 down = (qint64(component.height_in_blocks) + component.v_samp_factor - 1)
            / component.v_samp_factor * component.v_samp_factor;
        bytes += across * down * DCTSIZE2 * qint64(sizeof(JCOEF));
    }
    return bytes;
}

LoadFailure failureFrom(const JpegSession& session)
{
    const JpegErrors& errors = session.errors;
    LoadFailure failure;
    failure.kind = errors.kind;
    if (errors.kind == LoadFailureKind::PictureTooLarge) {
        // Past the largest size libjpeg takes at all, far past the working limit.
        failure.pictureSize = QSize(int(session.info.image_width), int(session.info.image_height));
        failure.neededBytes = qint64(session.info.image_width) * session.info.image_height * 4;
        failure.limit = kMaxWorkingBytes;
    }
    if (errors.kind == LoadFailureKind::TooComplex) {
        failure.count = errors.count;
        failure.limit = kMaxJpegScans;
    }
    failure.decoderText = QString::fromLocal8Bit(errors.message);
    return failure;
}

} // namespace

DecodedPicture decodeJpeg(const QByteArray& bytes, const DecodeBudget& budget, std::stop_token stop)
{
    DecodedPicture decoded;
    JpegSession session(stop);
    jpeg_decompress_struct& info = session.info;

    unsigned char* icc = nullptr;
    unsigned int iccLength = 0;
    if (!readHeader(session, bytes, &icc, &iccLength)) {
        decoded.failure = failureFrom(session);
        return decoded;
    }
    if (icc) {
        decoded.iccProfile = QByteArray(reinterpret_cast<const char*>(icc), qsizetype(iccLength));
        std::free(icc);
    }
    decoded.orientation = transformationOf(exifOrientation(info));

    // libjpeg's own colour conversion fills the fourth byte with 0xff, which is the
    // working layout's alpha on either byte order.
    constexpr J_COLOR_SPACE kWorkingLayout
        = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    if (info.out_color_space == JCS_RGB || info.out_color_space == JCS_GRAYSCALE) {
        info.out_color_space = kWorkingLayout;
    } else if (!cmyk) {
        decoded.failure.kind = LoadFailureKind::Unsupported;
        return decoded;
    }
    // Ink with its profile goes to the colour conversion as stored (YCCK comes out of libjpeg
    // as CMYK); without one, the plain conversion works row by row in the output buffer.
    const bool inkSamples = cmyk && !decoded.iccProfile.isEmpty();
    if (inkSamples)
        decoded.model = info.saw_Adobe_marker ? SampleModel::InvertedCmyk : SampleModel::Cmyk;
    const QImage::Format format = inkSamples ? QImage::Format_RGBA8888 : QImage::Format_RGB32;
    if (!calcOutput(session)) {
        decoded.failure = failureFrom(session);
        return decoded;
    }
    const QSize size(int(info.output_width), int(info.output_height));
    const qint64 scratch = coefficientBytes(info);
    decoded.failure = budget.admit(size, format, scratch, decoded.orientation);
    if (decoded.failure)
        return decoded;
    // libjpeg refuses (rather than overruns) when its buffers would outgrow the estimate.
    info.mem->max_memory_to_use = long(scratch + (qint64(64) << 20));

    QImage image = allocatePicture(size, format);
    if (image.isNull()) {
        decoded.failure.kind = LoadFailureKind::OutOfMemory;
        decoded.failure.pictureSize = size;
        return decoded;
    }
    uchar* const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    if (!decodeRows(session, bits, bytesPerLine, cmyk && !inkSamples, stop)) {
        const int done = int(info.output_scanline);
        if (session.errors.kind != LoadFailureKind::Corrupt || done == 0) {
            decoded.failure = failureFrom(session);
            decoded.failure.pictureSize = size;
            return decoded;
        }
        for (int y = done; y < size.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bits + qsizetype(y) * bytesPerLine), size.width(), kMissingGrey);
        decoded.damaged = true;
    } else {
        finish(session);
    }
    decoded.image = std::move(image);
    return decoded;
}

} // namespace hueset
