#include "app/launch.h"

namespace hueset {

QString g_strTargetPath;
QString g_strSourcePath;
int g_nHostMode = 1;

namespace {

struct Marker {
    QLatin1StringView word;
    int hostMode;
};

// Searched in this order: the first marker found decides, even when the other one occurs earlier.
constexpr Marker kMarkers[] = {
    { QLatin1StringView("mrqe_falco"), 1 },
    { QLatin1StringView("kpw_borvex"), 0 },
};

// The host drops the colon after the drive letter; put it back. A Linux host passes an
// absolute path, which has no drive letter to restore.
QString restoreDriveColon(const QString& rest)
{
    if (rest.startsWith(QLatin1Char('/')))
        return rest;
    return rest.left(1) + QLatin1Char(':') + rest.mid(1);
}

} // namespace

std::optional<LaunchValues> parseLaunch(const QString& commandText)
{
    for (const Marker& marker : kMarkers) {
        const qsizetype at = commandText.indexOf(marker.word, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        return LaunchValues { commandText.left(at),
            restoreDriveColon(commandText.mid(at + marker.word.size())), marker.hostMode };
    }
    return std::nullopt;
}

QString commandTextFromArguments(const QStringList& argsAfterProgram)
{
    return argsAfterProgram.join(QLatin1Char(' '));
}

} // namespace hueset
