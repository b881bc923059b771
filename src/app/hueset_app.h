#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

namespace hueset {

// The application's commands. Nothing in the window issues them: no key, menu or button.
class CHuesetApp : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public Q_SLOTS:
    void OnAppAbout();
};

// The launch values in readable form, for the host notification and for messages. Set once by
// start-up before any window exists; only read afterwards. The pictures themselves are opened
// by the paths' own bytes.
extern QString g_strTargetPath;
extern QString g_strSourcePath;
extern int g_nHostMode;

// The tool's icon, built into the program.
QIcon applicationIcon();

} // namespace hueset
