#include "imaging/picture_load.h"

#include "imaging/picture_io.h"

#include <QFile>
#include <QFileInfo>

namespace hueset {

namespace {

LoadFailure failureOf(LoadFailureKind kind, const QString& text = {})
{
    LoadFailure failure;
    failure.kind = kind;
    failure.decoderText = text;
    return failure;
}

} // namespace

TargetSize readTargetSize(const QByteArray& path)
{
    TargetSize result;
    const PictureSize read = readPictureSize(QFile::decodeName(path));
    if (!read.exists)
        result.failure = failureOf(LoadFailureKind::Missing);
    else if (read.size.isEmpty())
        result.failure = failureOf(LoadFailureKind::Corrupt, read.problem);
    else
        result.size = read.size;
    return result;
}

SourcePicture loadSourcePicture(const QByteArray& path, std::stop_token stop)
{
    SourcePicture result;
    const QString name = QFile::decodeName(path);
    if (QFileInfo(name).isDir()) {
        result.failure = failureOf(LoadFailureKind::IsFolder);
        return result;
    }
    LoadedPicture loaded = loadPicture(name);
    if (stop.stop_requested()) {
        result.failure = failureOf(LoadFailureKind::Cancelled);
        return result;
    }
    if (!loaded.exists)
        result.failure = failureOf(LoadFailureKind::Missing);
    else if (loaded.image.isNull())
        result.failure = failureOf(LoadFailureKind::Corrupt, loaded.problem);
    result.image = std::move(loaded.image);
    result.damaged = loaded.damaged;
    return result;
}

} // namespace hueset
