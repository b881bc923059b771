#pragma once

#include "imaging/picture_load.h"

#include <QByteArray>
#include <stop_token>

namespace hueset {

// The largest source file that is read. The whole file is held in memory while the decoder
// fills the working picture beside it, so file and picture together must stay within the
// load limit (see kMaxLoadBytes): 256 MiB plus a picture at the 1 GiB working limit does.
// It is also eight bits a pixel at that limit, more than any compressed photograph takes;
// an uncompressed file larger than this would not fit beside its own decoded picture anyway.
inline constexpr qint64 kMaxFileBytes = qint64(256) << 20;

// A regular file opened for reading, never anything else: opening does not block (a pipe
// or a device is refused from its status, before it is opened) and a path of any length or
// encoding opens, because the path is walked a few components at a time from a folder
// descriptor. Closes its descriptor when it goes.
class PictureFile {
public:
    static PictureFile open(const QByteArray& path);

    PictureFile(PictureFile&& other) noexcept;
    PictureFile& operator=(PictureFile&& other) noexcept;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
    ~PictureFile();

    // Set when the file could not be opened; the size is known from then on.
    const LoadFailure& failure() const { return m_failure; }
    int descriptor() const { return m_fd; }
    qint64 size() const { return m_size; }

    // Up to count bytes from the start: enough to tell the format without reading the rest.
    QByteArray head(qint64 count) const;

    // The whole file, read in slices so that a stop request is noticed between them. A file
    // over kMaxFileBytes is refused before anything is read.
    QByteArray readAll(std::stop_token stop, LoadFailure& failure) const;

private:
    PictureFile() = default;

    int m_fd = -1;
    qint64 m_size = -1;
    LoadFailure m_failure;
};

} // namespace hueset
