#pragma once

#include "imaging/picture_decoder.h"
#include "imaging/srgb_conversion.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <cmath>
#include <limits>

namespace hueset {

// The fixtures and reference decodes made by tests/fixtures/print/make-print-fixtures.sh.
inline QString printFixture(const QString& name)
{
    return QStringLiteral(HUESET_FIXTURE_DIR "/print/") + name;
}

inline QByteArray printFixtureBytes(const QString& name)
{
    QFile file(printFixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A budget that leaves room bytes for what the decoder allocates, as if the file's bytes
// held the rest.
inline DecodeBudget budgetWithRoom(qint64 room)
{
    return DecodeBudget(kMaxLoadBytes - room);
}

// Peak signal to noise over R, G and B in dB; infinity for equal pictures, -1 for pictures
// that cannot be compared.
inline double psnr(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const double dr = qRed(p[col]) - qRed(q[col]);
            const double dg = qGreen(p[col]) - qGreen(q[col]);
            const double db = qBlue(p[col]) - qBlue(q[col]);
            squares += dr * dr + dg * dg + db * db;
        }
    }
    if (squares == 0)
        return std::numeric_limits<double>::infinity();
    const double mean = squares / (3.0 * x.width() * x.height());
    return 10 * std::log10(255.0 * 255.0 / mean);
}

// What the loader will show: the decoded samples through the colour conversion.
inline QImage shownInSrgb(const DecodedPicture& decoded)
{
    return convertToSrgb(decoded.image, decoded.model, decoded.iccProfile).image;
}

inline constexpr qint64 kTestBudget = qint64(1) << 30;

} // namespace hueset
