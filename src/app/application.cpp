#include "app/application.h"

#include <QApplication>
#include <QLabel>

namespace hueset {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hueset"));
    label.show();
    return app.exec();
}

} // namespace hueset
