#include "app/host_notify.h"

namespace hueset {

HostNotifier::~HostNotifier() = default;

HostNotification hostNotificationFor(int hostMode, const QString& targetPath)
{
    if (hostMode == 0)
        return { QStringLiteral("SwapPicture  "), 0 };
    // lParam 1 tells the host that the picture sits in its export folder. Linux hosts separate
    // folders with a slash, so that spelling counts as well.
    const bool inExportFolder = targetPath.contains(QLatin1StringView("export\\"), Qt::CaseInsensitive)
        || targetPath.contains(QLatin1StringView("export/"), Qt::CaseInsensitive);
    return { QStringLiteral("Borvex  "), inExportFolder ? 1 : 0 };
}

} // namespace hueset
