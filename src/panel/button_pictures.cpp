/*
 * Finds the folder holding the button picture files and cuts each file into 16 x 16 pictures in
 * file order. Cells of "but.bmp" come first, then those of "but_dis.bmp", and magenta pixels
 * become transparent.
 */
#include "panel/button_pictures.h"

#include "panel/but_bar_state.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace hueset {

namespace {

const char* const kPictureFiles[] = { "but.bmp", "but_dis.bmp" };

void AppendPictures(const QString& path, QList<QImage>& pictures)
{
    QImage strip(path);
    if (strip.isNull())
        return;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const int nSize = ButBarState::kPictureSize;
    const QRgb transparentKey = qRgb(255, 0, 255);
    // A 96-pixel-wide strip gives 6 pictures; a 100-pixel strip also gives 6, and its last 4
    // columns are dropped.
    for (int x = 0; x + nSize <= strip.width(); x += nSize) {
        QImage picture = strip.copy(x, 0, nSize, nSize);
        for (int py = 0; py < picture.height(); ++py) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(py));
            for (int px = 0; px < picture.width(); ++px) {
                // Forcing the alpha byte to opaque before comparing matches the key whatever alpha
                // the pixel had; a match becomes 0, which is fully transparent.
                if ((line[px] | 0xff000000u) == transparentKey)
                    line[px] = 0;
            }
        }
        pictures.append(picture);
    }
}

} // namespace

QStringList ButtonPictureDirs()
{
    return {
        QStringLiteral("res/"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/res/"),
        QStringLiteral(HUESET_DATA_DIR "/res/"),
    };
}

QList<QImage> LoadButtonPictures(const QStringList& dirs)
{
    QList<QImage> pictures;
    for (const QString& dir : dirs) {
        const bool bFound = QFileInfo::exists(dir + QLatin1String(kPictureFiles[0]))
            || QFileInfo::exists(dir + QLatin1String(kPictureFiles[1]));
        if (!bFound)
            continue;
        for (const char* file : kPictureFiles)
            AppendPictures(dir + QLatin1String(file), pictures);
        // The search stops at the first folder holding either file, even if neither file there can
        // be read.
        break;
    }
    return pictures;
}

} // namespace hueset
