#include "imaging/picture_file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace hueset {

namespace {

// Paths are opened a few components at a time, each step well below the system's path
// limit, so that any path the file system holds can be opened.
constexpr qsizetype kPathStep = 2048;

// Large enough that reading costs few system calls, small enough that a stop request
// waits for little.
constexpr qint64 kReadSlice = qint64(4) << 20;

LoadFailure failureFromErrno(int error)
{
    LoadFailure failure;
    failure.systemError = error;
    switch (error) {
    case EACCES:
    case EPERM:
        failure.kind = LoadFailureKind::NoPermission;
        break;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: // a single name longer than any the file system stores
        failure.kind = LoadFailureKind::Missing;
        break;
    case ENOMEM:
        failure.kind = LoadFailureKind::OutOfMemory;
        break;
    default:
        failure.kind = LoadFailureKind::ReadError;
        break;
    }
    return failure;
}

LoadFailure failureFromMode(mode_t mode)
{
    LoadFailure failure;
    if (S_ISDIR(mode))
        failure.kind = LoadFailureKind::IsFolder;
    else if (!S_ISREG(mode))
        failure.kind = LoadFailureKind::NotRegularFile;
    return failure;
}

// A folder descriptor that closes itself, or the current folder.
class Folder {
public:
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() { reset(AT_FDCWD); }

    int fd() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = AT_FDCWD;
};

qsizetype skipSlashes(const QByteArray& path, qsizetype at)
{
    while (at < path.size() && path.at(at) == '/')
        ++at;
    return at;
}

} // namespace

PictureFile PictureFile::open(const QByteArray& path)
{
    PictureFile file;
    if (path.isEmpty() || path.contains('\0')) {
        file.m_failure.kind = LoadFailureKind::Missing;
        return file;
    }

    Folder folder;
    qsizetype at = 0;
    if (path.startsWith('/')) {
        folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.fd() < 0) {
            file.m_failure = failureFromErrno(errno);
            return file;
        }
        at = skipSlashes(path, 0);
    }
    while (path.size() - at > kPathStep) {
        const qsizetype cut = path.lastIndexOf('/', at + kPathStep);
        if (cut <= at) {
            file.m_failure = failureFromErrno(ENAMETOOLONG);
            return file;
        }
        const QByteArray step = path.mid(at, cut - at);
        const int next = ::openat(folder.fd(), step.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) {
            file.m_failure = failureFromErrno(errno);
            return file;
        }
        folder.reset(next);
        at = skipSlashes(path, cut);
    }
    const QByteArray name = at < path.size() ? path.mid(at) : QByteArray(".");

    // Looking first means a pipe or a device is never opened: opening one can block or
    // have effects of its own.
    struct stat status {};
    if (::fstatat(folder.fd(), name.constData(), &status, 0) != 0) {
        file.m_failure = failureFromErrno(errno);
        return file;
    }
    file.m_failure = failureFromMode(status.st_mode);
    if (file.m_failure)
        return file;

    const int fd = ::openat(folder.fd(), name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.m_failure = failureFromErrno(errno);
        return file;
    }
    file.m_fd = fd;
    // What was opened may not be what was looked at a moment before.
    if (::fstat(fd, &status) != 0) {
        file.m_failure = failureFromErrno(errno);
        return file;
    }
    file.m_failure = failureFromMode(status.st_mode);
    file.m_size = qint64(status.st_size);
    file.m_failure.fileBytes = file.m_size;
    return file;
}

PictureFile::PictureFile(PictureFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_size(other.m_size)
    , m_failure(std::move(other.m_failure))
{
}

PictureFile& PictureFile::operator=(PictureFile&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_failure = std::move(other.m_failure);
    }
    return *this;
}

PictureFile::~PictureFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray PictureFile::head(qint64 count) const
{
    QByteArray bytes(qsizetype(std::min(count, std::max<qint64>(m_size, 0))), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::pread(m_fd, bytes.data() + got, size_t(bytes.size() - got), off_t(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}

QByteArray PictureFile::readAll(std::stop_token stop, LoadFailure& failure) const
{
    failure = {};
    failure.fileBytes = m_size;
    if (m_size > kMaxFileBytes) {
        failure.kind = LoadFailureKind::FileTooLarge;
        failure.limit = kMaxFileBytes;
        return {};
    }
    QByteArray bytes;
    try {
        bytes = QByteArray(qsizetype(m_size), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        failure.kind = LoadFailureKind::OutOfMemory;
        return {};
    }
    qint64 got = 0;
    while (got < m_size) {
        if (stop.stop_requested()) {
            failure.kind = LoadFailureKind::Cancelled;
            return {};
        }
        const size_t want = size_t(std::min(kReadSlice, m_size - got));
        const ssize_t read = ::pread(m_fd, bytes.data() + got, want, off_t(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            const qint64 size = failure.fileBytes;
            failure = failureFromErrno(errno);
            failure.kind = LoadFailureKind::ReadError;
            failure.fileBytes = size;
            return {};
        }
        if (read == 0)
            break; // the file shrank since it was opened: what is there is what is read
        got += read;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

} // namespace hueset
