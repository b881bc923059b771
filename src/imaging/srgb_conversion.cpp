#include "imaging/srgb_conversion.h"

#include "imaging/ink_grid.h"
#include "imaging/kernel_runtime.h"

#include <QColorSpace>
#include <lcms2.h>
#include <memory>
#include <optional>
#include <vector>

namespace hueset {

namespace {

// Every call has a context of its own, so a broken profile's complaints neither reach
// stderr nor depend on process-wide Little CMS state.
struct ContextDeleter {
    void operator()(void* context) const { cmsDeleteContext(static_cast<cmsContext>(context)); }
};
struct ProfileDeleter {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Context = std::unique_ptr<void, ContextDeleter>;
using Profile = std::unique_ptr<void, ProfileDeleter>;
using Transform = std::unique_ptr<void, TransformDeleter>;

void ignoreLcmsError(cmsContext, cmsUInt32Number, const char*) { }

// The picture's pixels as Little CMS reads them.
struct Input {
    QImage image; // the picture, or a copy in a layout Little CMS reads
    cmsUInt32Number format = 0;
    bool alpha = false;
};

Input rgbInput(QImage image)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        return { std::move(image), TYPE_GRAY_8, false };
    case QImage::Format_Grayscale16:
        return { std::move(image), TYPE_GRAY_16, false };
    case QImage::Format_RGB888:
        return { std::move(image), TYPE_RGB_8, false };
    case QImage::Format_BGR888:
        return { std::move(image), TYPE_BGR_8, false };
    case QImage::Format_RGB32:
        return { std::move(image), TYPE_BGRA_8, false };
    case QImage::Format_ARGB32:
        return { std::move(image), TYPE_BGRA_8, true };
    case QImage::Format_RGBX8888:
        return { std::move(image), TYPE_RGBA_8, false };
    case QImage::Format_RGBA8888:
        return { std::move(image), TYPE_RGBA_8, true };
    case QImage::Format_RGBX64:
        return { std::move(image), TYPE_RGBA_16, false };
    case QImage::Format_RGBA64:
        return { std::move(image), TYPE_RGBA_16, true };
    case QImage::Format_RGBA64_Premultiplied:
        return { image.convertToFormat(QImage::Format_RGBA64), TYPE_RGBA_16, true };
    default:
        // Palettes, packed and premultiplied 8-bit formats: colour is converted on plain
        // straight 8-bit pixels.
        if (image.hasAlphaChannel())
            return { image.convertToFormat(QImage::Format_ARGB32), TYPE_BGRA_8, true };
        return { image.convertToFormat(QImage::Format_RGB32), TYPE_BGRA_8, false };
    }
}

bool sixteenBit(const QImage& image)
{
    return image.format() == QImage::Format_RGBA64 || image.format() == QImage::Format_RGBX64;
}

std::optional<Input> modelInput(QImage image, SampleModel model)
{
    if (model == SampleModel::Rgb)
        return rgbInput(std::move(image));
    // Ink and Lab samples come in four-channel formats only.
    const bool deep = sixteenBit(image);
    if (!deep && image.depth() != 32)
        return std::nullopt;
    switch (model) {
    case SampleModel::Rgb:
        break;
    case SampleModel::Cmyk:
        return Input { std::move(image), cmsUInt32Number(deep ? TYPE_CMYK_16 : TYPE_CMYK_8), false };
    case SampleModel::InvertedCmyk:
        return Input { std::move(image), cmsUInt32Number(deep ? TYPE_CMYK_16_REV : TYPE_CMYK_8_REV), false };
    case SampleModel::Lab:
        // L, a, b and one unused channel.
        return Input { std::move(image),
            cmsUInt32Number(COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(deep ? 2 : 1)),
            false };
    }
    return std::nullopt;
}

cmsColorSpaceSignature expectedSpace(const Input& input, SampleModel model)
{
    switch (model) {
    case SampleModel::Rgb:
        return T_COLORSPACE(input.format) == PT_GRAY ? cmsSigGrayData : cmsSigRgbData;
    case SampleModel::Cmyk:
    case SampleModel::InvertedCmyk:
        return cmsSigCmykData;
    case SampleModel::Lab:
        return cmsSigLabData;
    }
    return cmsSigRgbData;
}

// Four bytes a pixel in and out: Little CMS converts in the picture's own buffer when the
// picture was handed over alone, which saves a working-sized copy.
bool convertsInPlace(const Input& input)
{
    return input.image.isDetached() && input.image.depth() == 32 && T_BYTES(input.format) == 1
        && T_CHANNELS(input.format) + T_EXTRA(input.format) == 4;
}

// Runs convertRow(in, out, width) over every row, split between threads, into the input's own
// buffer when it converts in place, else into a new picture of `format`.
template <class ConvertRow>
QImage convertRows(
    Input& input, QImage::Format format, std::int64_t workPerPixel, const ConvertRow& convertRow)
{
    const bool inPlace = convertsInPlace(input);
    QImage output = inPlace ? std::move(input.image) : QImage(input.image.size(), format);
    if (output.isNull())
        return output;
    const QImage& in = inPlace ? output : input.image;
    uchar* const bits = output.bits();
    const qsizetype bytesPerLine = output.bytesPerLine();
    const int width = in.width();
    forEachRowChunk(output.height(), std::int64_t(width) * workPerPixel, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            convertRow(in.constScanLine(y), bits + y * bytesPerLine, width);
    });
    output.reinterpretAsFormat(format);
    return output;
}

QImage transformed(Input& input, cmsHTRANSFORM transform)
{
    // Little CMS leaves the fourth byte alone unless it copies alpha.
    const bool setOpaque = !input.alpha && input.image.format() != QImage::Format_RGB32;
    const QImage::Format format = input.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // The transform keeps no one-pixel cache (cmsFLAGS_NOCACHE), so rows may share it.
    return convertRows(input, format, 16, [&](const uchar* in, uchar* out, int width) {
        cmsDoTransform(transform, in, out, cmsUInt32Number(width));
        if (setOpaque) {
            auto* pixels = reinterpret_cast<QRgb*>(out);
            for (int x = 0; x < width; ++x)
                pixels[x] |= 0xff000000u;
        }
    });
}

// Eight-bit ink goes through a grid that the profile's transform is sampled on once.
bool inkGridFits(const Input& input)
{
    return !input.alpha && (input.format == TYPE_CMYK_8 || input.format == TYPE_CMYK_8_REV);
}

// `transform` takes the input's samples to 16-bit blue, green and red.
QImage throughInkGrid(Input& input, cmsHTRANSFORM transform)
{
    const std::vector<std::uint8_t> nodes = InkGrid::nodeSamples();
    std::vector<std::uint16_t> colours(std::size_t(InkGrid::kNodeCount) * 3);
    // A slab of nodes per chunk; the transform keeps no one-pixel cache, so chunks may share it.
    constexpr int kSlab = InkGrid::kNodes * InkGrid::kNodes;
    forEachRowChunk(InkGrid::kNodeCount / kSlab, std::int64_t(kSlab) * 64, [&](int first, int end) {
        const auto begin = std::size_t(first) * kSlab;
        cmsDoTransform(transform, nodes.data() + begin * 4, colours.data() + begin * 3,
            cmsUInt32Number((end - first) * kSlab));
    });
    const InkGrid grid(colours);
    return convertRows(input, QImage::Format_RGB32, 8, [&](const uchar* in, uchar* out, int width) {
        grid.convert(in, reinterpret_cast<std::uint32_t*>(out), width);
    });
}

// Each channel times the absence of black, as pictures without a profile were always shown.
QImage plainCmyk(const QImage& image, bool inverted)
{
    QImage output(image.size(), QImage::Format_RGB32);
    if (output.isNull())
        return output;
    const bool deep = sixteenBit(image);
    for (int y = 0; y < image.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(output.scanLine(y));
        if (deep) {
            const auto* in = reinterpret_cast<const quint16*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, in += 4) {
                auto channel = [&](int i) {
                    const quint64 paper = inverted ? in[i] : 65535u - in[i];
                    const quint64 noBlack = inverted ? in[3] : 65535u - in[3];
                    return int((paper * noBlack * 255 + 65535ull * 65535 / 2) / (65535ull * 65535));
                };
                out[x] = qRgb(channel(0), channel(1), channel(2));
            }
        } else {
            const uchar* in = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x, in += 4) {
                auto channel = [&](int i) {
                    const int paper = inverted ? in[i] : 255 - in[i];
                    const int noBlack = inverted ? in[3] : 255 - in[3];
                    return (paper * noBlack + 127) / 255;
                };
                out[x] = qRgb(channel(0), channel(1), channel(2));
            }
        }
    }
    return output;
}

QImage unconverted(const Input& input)
{
    return input.image.convertToFormat(input.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

QByteArray labProfile(double whiteX, double whiteY)
{
    const Context context(cmsCreateContext(nullptr, nullptr));
    if (!context)
        return {};
    cmsContext ctx = static_cast<cmsContext>(context.get());
    const cmsCIExyY white { whiteX, whiteY, 1.0 };
    const Profile profile(cmsCreateLab4ProfileTHR(ctx, &white));
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size))
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
        return {};
    return bytes;
}

bool isSrgbAlready(SampleModel model, const QByteArray& iccProfile)
{
    if (model != SampleModel::Rgb)
        return false;
    // Qt's parser only tells whether the profile is sRGB's own; the conversion is ours.
    return iccProfile.isEmpty() || QColorSpace::fromIccProfile(iccProfile) == QColorSpace(QColorSpace::SRgb);
}

SrgbPicture convertToSrgb(QImage image, SampleModel model, const QByteArray& iccProfile)
{
    SrgbPicture result;
    if (image.isNull())
        return result;
    // Ink and Lab samples come in four-channel formats only.
    if (model != SampleModel::Rgb && !sixteenBit(image) && image.depth() != 32) {
        result.image = image.convertToFormat(QImage::Format_RGB32);
        return result;
    }
    std::optional<Input> input = modelInput(std::move(image), model);

    const Context context(cmsCreateContext(nullptr, nullptr));
    if (!context)
        return result;
    cmsContext ctx = static_cast<cmsContext>(context.get());
    cmsSetLogErrorHandlerTHR(ctx, ignoreLcmsError);

    Profile source;
    if (!iccProfile.isEmpty()) {
        source.reset(
            cmsOpenProfileFromMemTHR(ctx, iccProfile.constData(), cmsUInt32Number(iccProfile.size())));
        // A profile for other samples (an RGB profile on CMYK, a device link) cannot be used.
        // Lab profiles are abstract: Lab samples may use one, nothing else may.
        const cmsProfileClassSignature kind = source ? cmsGetDeviceClass(source.get()) : cmsSigLinkClass;
        const bool fits = source && cmsGetColorSpace(source.get()) == expectedSpace(*input, model)
            && kind != cmsSigLinkClass && (kind != cmsSigAbstractClass || model == SampleModel::Lab);
        if (!fits) {
            source.reset();
            result.profileIgnored = true;
        }
    }
    if (!source && model == SampleModel::Lab)
        source.reset(cmsCreateLab4ProfileTHR(ctx, nullptr));

    if (source) {
        const Profile srgb(cmsCreate_sRGBProfileTHR(ctx));
        const cmsUInt32Number flags
            = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE | (input->alpha ? cmsFLAGS_COPY_ALPHA : 0);
        if (inkGridFits(*input)) {
            const Transform toNodes(cmsCreateTransformTHR(ctx, source.get(), input->format, srgb.get(),
                TYPE_BGR_16, INTENT_RELATIVE_COLORIMETRIC, flags | cmsFLAGS_NOOPTIMIZE));
            if (toNodes) {
                result.image = throughInkGrid(*input, toNodes.get());
                return result;
            }
        }
        const Transform transform(cmsCreateTransformTHR(
            ctx, source.get(), input->format, srgb.get(), TYPE_BGRA_8, INTENT_RELATIVE_COLORIMETRIC, flags));
        if (transform) {
            result.image = transformed(*input, transform.get());
            return result;
        }
        result.profileIgnored = !iccProfile.isEmpty();
    }

    switch (model) {
    case SampleModel::Cmyk:
    case SampleModel::InvertedCmyk:
        result.image = plainCmyk(input->image, model == SampleModel::InvertedCmyk);
        break;
    case SampleModel::Lab: // the built-in Lab profile always makes a transform
    case SampleModel::Rgb:
        result.image = unconverted(*input);
        break;
    }
    return result;
}

} // namespace hueset
