/*
 * Defines the launch values with host mode 1 until start-up sets them, and shows the about box
 * modally.
 */
#include "app/hueset_app.h"

#include "app/about_dlg.h"

namespace hueset {

QString g_strTargetPath;
QString g_strSourcePath;
int g_nHostMode = 1;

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
