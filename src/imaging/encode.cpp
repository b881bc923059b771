#include "imaging/encode.h"

#include "imaging/gif_writer.h"
#include "imaging/working_picture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace hueset {

namespace {

// Only a to z change, so that no other character can turn into a listed extension.
QString asciiUpper(QString text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes everything and waits until it is on the disk: a full disk or a failing device
// shows up here and not after the old file is gone.
int writeAndSync(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// The new file stands in for the old one, so it keeps the old one's owner, group and
// permission bits, each as far as this user may set it (root: all of them; another user:
// a group of their own and the bits). A target that does not exist yet keeps the defaults.
void keepOwnershipOf(const QString& target, int fd)
{
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Neither is ours to give; the file stays the saving user's.
    }
    // After the change of owner, which clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        // Not ours to set: the bits the file was created with stay.
    }
}

QString resolveLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

SaveOutcome failure(const QString& path, const QString& reason)
{
    return { false, QStringLiteral("无法保存“%1”：%2").arg(QDir::toNativeSeparators(path), reason) };
}

QString noEncoderReason(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return QStringLiteral("文件名没有扩展名，无法确定保存格式。");
    return QStringLiteral("不支持扩展名“%1”，没有能写出这种格式的编码器。").arg(path.mid(dot));
}

QString openFailureReason(const QString& target, const QString& detail)
{
    const QFileInfo file(target);
    if (file.exists() && !file.isWritable())
        return QStringLiteral("文件不可写（%1）。").arg(detail);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("文件夹“%1”不存在或不可写（%2）。")
            .arg(QDir::toNativeSeparators(folder.filePath()), detail);
    return QStringLiteral("无法创建文件（%1）。").arg(detail);
}

QString writeFailureReason(int code)
{
    if (code == ENOSPC || code == EDQUOT)
        return QStringLiteral("磁盘空间已满（%1）。").arg(systemError(code));
    if (code == EACCES || code == EPERM || code == EROFS)
        return QStringLiteral("文件或文件夹不可写（%1）。").arg(systemError(code));
    return QStringLiteral("写入失败（%1）。").arg(systemError(code));
}

} // namespace

const std::vector<Encoder>& encoderCatalogue()
{
    static const std::vector<Encoder> catalogue {
        { QStringLiteral("BMP"), "bmp", QStringLiteral("*.BMP;*.DIB;*.RLE") },
        { QStringLiteral("JPEG"), "jpeg", QStringLiteral("*.JPG;*.JPEG;*.JPE;*.JFIF") },
        { QStringLiteral("GIF"), "gif", QStringLiteral("*.GIF") },
        { QStringLiteral("TIFF"), "tiff", QStringLiteral("*.TIF;*.TIFF") },
        { QStringLiteral("PNG"), "png", QStringLiteral("*.PNG") },
    };
    return catalogue;
}

std::optional<Encoder> FindEncoder(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const QString pattern = u'*' + asciiUpper(path.mid(dot));
    for (const Encoder& encoder : encoderCatalogue()) {
        if (encoder.patterns.contains(pattern))
            return encoder;
    }
    return std::nullopt;
}

bool encodeImage(const QImage& image, const Encoder& encoder, QByteArray& out, QString& error)
{
    if (encoder.format == "gif")
        return encodeGif(image, out, error);
    out.clear();
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The format is named, not guessed from a suffix: the writers know no ".jpe" or ".jfif".
    QImageWriter writer(&buffer, encoder.format);
    if (writer.write(image))
        return true;
    error = writer.errorString();
    return false;
}

SaveOutcome saveResult(const QImage& image, const QString& path)
{
    const std::optional<Encoder> encoder = FindEncoder(path);
    if (!encoder)
        return failure(path, noEncoderReason(path));
    if (image.isNull())
        return failure(path, QStringLiteral("没有可保存的图片。"));

    QByteArray bytes;
    QString error;
    if (!encodeImage(toWorkingFormat(image), *encoder, bytes, error))
        return failure(path, QStringLiteral("%1 编码失败（%2）。").arg(encoder->name, error));

    // A temporary file beside the target takes the picture and replaces the target only once
    // it is complete on the disk.
    const QString target = resolveLinks(path);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return failure(path, openFailureReason(target, file.errorString()));
    keepOwnershipOf(target, file.handle());
    if (const int code = writeAndSync(file.handle(), bytes); code != 0) {
        file.cancelWriting();
        return failure(path, writeFailureReason(code));
    }
    if (!file.commit())
        return failure(path, QStringLiteral("无法替换原文件（%1）。").arg(file.errorString()));
    return { true, {} };
}

} // namespace hueset
