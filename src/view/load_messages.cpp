#include "view/load_messages.h"

namespace hueset {

QString loadFailureText(const LoadFailure& failure, PictureRole role, const QString& shownName)
{
    if (failure.kind == LoadFailureKind::Missing) {
        return role == PictureRole::Target ? QStringLiteral("找不到要替换的图片“%1”。").arg(shownName)
                                           : QStringLiteral("找不到图片文件“%1”。").arg(shownName);
    }
    if (failure.kind == LoadFailureKind::IsFolder)
        return QStringLiteral("无法打开图片“%1”：这是一个文件夹。").arg(shownName);
    if (!failure.decoderText.isEmpty())
        return failure.decoderText;
    return QStringLiteral("无法打开图片“%1”：图片数据无法解读。").arg(shownName);
}

QString damagedPictureText(const QString& shownName)
{
    return QStringLiteral("图片文件“%1”已损坏或不完整，只显示了能读出的部分。").arg(shownName);
}

} // namespace hueset
