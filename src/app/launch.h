#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace hueset {

// What the host tells us on the command line: the picture being replaced, the new picture, and
// which of the two hosts is calling (1 answers to "Borvex  ", 0 to "SwapPicture  ").
struct LaunchValues {
    QString targetPath;
    QString sourcePath;
    int hostMode = 1;

    friend bool operator==(const LaunchValues&, const LaunchValues&) = default;
};

// Splits the raw command text at the first host marker. Returns nothing when neither marker
// occurs: the tool was not started by a host.
std::optional<LaunchValues> parseLaunch(const QString& commandText);

// The command text as the host wrote it, rebuilt from the argument vector after the program name.
QString commandTextFromArguments(const QStringList& argsAfterProgram);

// Set once by start-up before any window exists; only read afterwards.
extern QString g_strTargetPath;
extern QString g_strSourcePath;
extern int g_nHostMode;

} // namespace hueset
