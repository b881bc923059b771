#pragma once

#include "imaging/picture_decoder.h"

#include <QByteArray>
#include <QSize>
#include <stop_token>

namespace hueset {

// Qt's readers refuse anything over 128 MB by default, which turns away ordinary 45-megapixel
// photos. The decode budget is checked before decoding instead, so Qt's own limit is raised to
// what the loader allows and only catches what a reader allocates without saying so beforehand.
// A process-wide setting: made once at start-up, before the first picture is read.
void configureImageReaders();

// Decodes with Qt's readers, which find the format from the content. Reads fail once a stop
// is requested, so the reader gives up at its next read.
DecodedPicture decodeWithQt(const QByteArray& bytes, const DecodeBudget& budget, std::stop_token stop);

// The stored size from the header of an open file, read through the descriptor: invalid when
// the reader cannot tell it without decoding.
QSize readSizeWithQt(int fd, qint64 fileBytes, LoadFailure& failure);

} // namespace hueset
