#pragma once

#include "imaging/picture_decoder.h"

#include <QByteArray>
#include <QSize>
#include <stop_token>

namespace hueset {

// Decodes with Qt's readers, which find the format from the content. Reads fail once a stop
// is requested, so the reader gives up at its next read.
DecodedPicture decodeWithQt(const QByteArray& bytes, const DecodeBudget& budget, std::stop_token stop);

// The stored size from the header of an open file, read through the descriptor: invalid when
// the reader cannot tell it without decoding.
QSize readSizeWithQt(int fd, qint64 fileBytes, LoadFailure& failure);

} // namespace hueset
