#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <stop_token>

namespace hueset {

// Why a picture could not be opened, as a kind plus the details a sentence needs. The words
// for the user are made above this layer; here there are only facts.
enum class LoadFailureKind {
    None,
    Missing, // nothing at the path
    NoPermission, // there, but this user may not read it
    IsFolder,
    NotRegularFile, // a pipe, a device or a socket
    FileTooLarge, // fileBytes over limit (bytes)
    PictureTooLarge, // pictureSize would need neededBytes, over limit (bytes)
    TooComplex, // the decoder would work without end: count (e.g. progressive scans) over limit
    UnknownFormat, // not a picture format that is read here
    Unsupported, // a recognised format, in a variant that is not read here
    Corrupt, // the data is broken and nothing could be shown
    Truncated, // cut short before any pixel arrived
    ReadError, // the system failed to read: systemError
    OutOfMemory,
    Cancelled, // the caller abandoned the load
};

struct LoadFailure {
    LoadFailureKind kind = LoadFailureKind::None;
    qint64 fileBytes = -1; // the file's size when known
    qint64 limit = 0; // the limit that was passed: bytes, or a count for TooComplex
    qint64 neededBytes = 0; // PictureTooLarge: what decoding would take
    qint64 count = 0; // TooComplex: how many were found
    QSize pictureSize; // the size the header gives, when known
    int systemError = 0; // errno, for NoPermission and ReadError
    QString decoderText; // the decoder's own words, for diagnostics only

    explicit operator bool() const { return kind != LoadFailureKind::None; }
};

// The source picture in the working format (Format_RGB32, upright, sRGB, flattened on white).
struct SourcePicture {
    QImage image; // null exactly when failure is set
    bool damaged = false; // cut short or corrupt: image holds what could be read, grey elsewhere
    bool profileIgnored = false; // the embedded colour profile could not be read: shown as sRGB
    LoadFailure failure;
};

// The target's stored pixel size, from its header only (an Exif orientation is not applied).
struct TargetSize {
    QSize size; // valid exactly when failure is not set
    LoadFailure failure;
};

// Paths are the bytes the system takes: any file name opens, and a path is always a file on disk.
TargetSize readTargetSize(const QByteArray& path);

// Decodes the source picture. A stop request abandons the work soon and gives Cancelled.
SourcePicture loadSourcePicture(const QByteArray& path, std::stop_token stop = {});

} // namespace hueset
