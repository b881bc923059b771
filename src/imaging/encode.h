#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace hueset {

// A format the result can be written in: its name, the writer's format key and the file
// name patterns it serves ("*.JPG;*.JPEG;...", upper case, separated by semicolons).
struct Encoder {
    QString name;
    QByteArray format;
    QString patterns;
};

// BMP, JPEG, GIF, TIFF, PNG, in this order.
const std::vector<Encoder>& encoderCatalogue();

// The encoder for a path's extension: everything from the last dot on, upper-cased, as
// "*.EXT", looked for as a substring of each pattern list in catalogue order. So a shortened
// extension (".JP") picks the first format that has an extension starting with it, and a
// path without a dot picks none.
std::optional<Encoder> FindEncoder(const QString& path);

// Encodes an opaque picture in the encoder's default settings.
bool encodeImage(const QImage& image, const Encoder& encoder, QByteArray& out, QString& error);

struct SaveOutcome {
    bool ok = false;
    QString message; // for the user, when not ok: names the file and the reason
};

// Writes the picture, opaque and at its own size, over path in the format its extension
// names. The file is replaced only when the whole picture reached the disk; on any failure
// it stays as it was. A path that is a symbolic link replaces the file the link points to.
SaveOutcome saveResult(const QImage& image, const QString& path);

} // namespace hueset
