/*
 * Turns a failure to open a picture, and the view's other load states, into Chinese sentences for
 * the user. loadFailureText picks an opening from the picture's role and from whether the file was
 * missing, then adds the reason from reason(). reason() formats byte counts with megabytes() and
 * dimensions with pixelSize(). The remaining functions each put the shown name into one fixed
 * notice.
 */
#include "view/load_messages.h"

namespace hueset {

namespace {

// Megabytes here are binary: 2^20 = 1048576 bytes.
constexpr qint64 kMegabyte = qint64(1) << 20;

// Whole megabytes when exact; otherwise one decimal, rounded up, so that a size just over a
// limit never reads as the limit itself.
QString megabytes(qint64 bytes)
{
    if (bytes % kMegabyte == 0)
        return QString::number(bytes / kMegabyte);
    // Adding kMegabyte - 1 before dividing rounds the tenths up. One byte over 1 MB: (10485770 +
    // 1048575) / 1048576 = 11, which reads "1.1". One byte under 2 MB gives 20, which reads "2.0".
    const qint64 tenths = (bytes * 10 + kMegabyte - 1) / kMegabyte;
    // The integer part and one decimal digit come from the tenths, so 11 tenths gives "1" and "1".
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString pixelSize(QSize size)
{
    return QStringLiteral("%1 × %2 像素").arg(size.width()).arg(size.height());
}

// Why the file could not be opened, without the file's name.
QString reason(const LoadFailure& failure)
{
    // None and Missing add no reason: None yields no text at all, and Missing has a whole sentence
    // of its own in loadFailureText.
    switch (failure.kind) {
    case LoadFailureKind::None:
    case LoadFailureKind::Missing:
        return {};
    case LoadFailureKind::NoPermission:
        return QStringLiteral("没有读取这个文件的权限。");
    case LoadFailureKind::IsFolder:
        return QStringLiteral("这是一个文件夹，不是图片文件。");
    case LoadFailureKind::NotRegularFile:
        return QStringLiteral("这不是普通文件（而是设备、管道或套接字），不能当作图片打开。");
    case LoadFailureKind::FileTooLarge:
        return QStringLiteral("文件有 %1 MB，超过了 %2 MB 的上限。")
            .arg(megabytes(failure.fileBytes), megabytes(failure.limit));
    case LoadFailureKind::PictureTooLarge:
        return QStringLiteral("图片有 %1，打开需要 %2 MB 内存，超过了 %3 MB 的上限。")
            .arg(pixelSize(failure.pictureSize), megabytes(failure.neededBytes), megabytes(failure.limit));
    case LoadFailureKind::TooComplex:
        return QStringLiteral("图片的结构过于复杂（有 %1 个扫描段，上限为 %2 个），解码会耗时过久。")
            .arg(failure.count)
            .arg(failure.limit);
    case LoadFailureKind::UnknownFormat:
        return QStringLiteral("这不是能读取的图片格式。");
    case LoadFailureKind::Unsupported:
        return QStringLiteral("图片格式能识别，但其中这种编码方式不受支持。");
    case LoadFailureKind::Corrupt:
        return QStringLiteral("图片数据已损坏，无法解读。");
    case LoadFailureKind::Truncated:
        return QStringLiteral("文件不完整，在图片数据开始之前就中断了。");
    case LoadFailureKind::ReadError:
        // qt_error_string turns the system's error code into the platform's own message text.
        return QStringLiteral("读取文件时出错：%1。").arg(qt_error_string(failure.systemError));
    case LoadFailureKind::OutOfMemory:
        // When no picture size was recorded, the sentence leaves out the dimensions.
        return failure.pictureSize.isValid()
            ? QStringLiteral("内存不足，无法容纳 %1的图片。").arg(pixelSize(failure.pictureSize))
            : QStringLiteral("内存不足。");
    case LoadFailureKind::Cancelled:
        return QStringLiteral("打开已取消。");
    }
    // Reached only by a kind outside the listed enumerators, which then gets an empty reason.
    return {};
}

} // namespace

QString loadFailureText(const LoadFailure& failure, PictureRole role, const QString& shownName)
{
    const bool target = role == PictureRole::Target;
    // No failure gives an empty string, so a caller can test the text for emptiness.
    if (failure.kind == LoadFailureKind::None)
        return {};
    if (failure.kind == LoadFailureKind::Missing) {
        return target ? QStringLiteral("找不到要替换的图片“%1”。").arg(shownName)
                      : QStringLiteral("找不到图片文件“%1”。").arg(shownName);
    }
    // The target is read only for its size; saying so tells the user what is at stake.
    const QString opening = target ? QStringLiteral("无法读取要替换的图片“%1”的尺寸：").arg(shownName)
                                   : QStringLiteral("无法打开图片“%1”：").arg(shownName);
    // For a kind whose reason is empty, the sentence is the opening alone.
    return opening + reason(failure);
}

QString damagedPictureText(const QString& shownName)
{
    return QStringLiteral("图片文件“%1”已损坏或不完整，只显示了能读出的部分。").arg(shownName);
}

QString profileIgnoredText(const QString& shownName)
{
    return QStringLiteral("图片“%1”的颜色配置文件无法读取，已按 sRGB 显示。").arg(shownName);
}

QString pictureLoadingText(const QString& shownName)
{
    return QStringLiteral("正在打开图片“%1”…").arg(shownName);
}

QString pictureStillLoadingText(const QString& shownName)
{
    return QStringLiteral("图片“%1”还在打开，请稍候。").arg(shownName);
}

} // namespace hueset
