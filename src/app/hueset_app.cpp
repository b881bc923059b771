#include "app/hueset_app.h"

#include "app/about_dlg.h"

namespace hueset {

void CHuesetApp::OnAppAbout()
{
    CAboutDlg about;
    about.exec();
}

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/hueset/hueset.png"));
}

} // namespace hueset
