#pragma once

#include <QIcon>
#include <QObject>

namespace hueset {

// The application's commands. Nothing in the window issues them: no key, menu or button.
class CHuesetApp : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public Q_SLOTS:
    void OnAppAbout();
};

// The tool's icon, built into the program.
QIcon applicationIcon();

} // namespace hueset
