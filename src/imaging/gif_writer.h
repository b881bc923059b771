#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace hueset {

// Encodes an opaque picture as a GIF with a 256-colour palette fitted to its content,
// dithered. Returns false with a reason in error when the picture cannot be encoded.
bool encodeGif(const QImage& image, QByteArray& out, QString& error);

} // namespace hueset
