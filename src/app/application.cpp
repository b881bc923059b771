#include "app/application.h"

#include "app/host_notify_x11.h"
#include "app/hueset_app.h"
#include "app/launch.h"
#include "app/main_frame.h"
#include "app/panel_wiring.h"
#include "panel/slider_bar.h"
#include "view/hueset_view.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>
#include <optional>

// Xlib last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>

namespace hueset {

namespace {

const char* const kNoHostText = "请用Borvex打开!";
constexpr int kExitNotLaunchedByHost = 2;
constexpr int kExitNoDisplay = 3;

// Qt's xcb platform aborts with a core dump when it cannot connect; find out first.
bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
        return true;
    }
    return platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int showNotLaunchedByHost()
{
    QMessageBox box(
        QMessageBox::NoIcon, QStringLiteral("提示"), QString::fromUtf8(kNoHostText), QMessageBox::Ok);
    box.exec();
    return kExitNotLaunchedByHost;
}

} // namespace

int runApplication(int argc, char** argv)
{
    // Qt removes arguments it takes for its own options (-reverse, -style x), even after "--", and
    // a host path may look like one: read the host's text first and give Qt only the program name.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<LaunchValues> launch = parseLaunch(commandTextFromArguments(arguments));
    if (launch) {
        g_strTargetPath = launch->targetPath;
        g_strSourcePath = launch->sourcePath;
        g_nHostMode = launch->hostMode;
    } else {
        std::fprintf(stderr, "%s\n", kNoHostText);
    }

    if (!displayAvailable()) {
        if (!launch)
            return kExitNotLaunchedByHost;
        std::fprintf(
            stderr, "hueset: no display could be opened (DISPLAY=%s)\n", qgetenv("DISPLAY").constData());
        return kExitNoDisplay;
    }

    char fallbackName[] = "hueset";
    char* qtArgv[] = { argc > 0 ? argv[0] : fallbackName, nullptr };
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    // Standard buttons read 确定, 取消, 是, 否 like the rest of the interface.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    QApplication::setWindowIcon(applicationIcon());
    // The window's class and the desktop entry's name, whatever the program file is called.
    QApplication::setApplicationName(QStringLiteral("hueset"));
    QApplication::setDesktopFileName(QStringLiteral("hueset"));

    if (!launch)
        return showNotLaunchedByHost();

    // The application's commands (the about box) live as long as the application.
    new CHuesetApp(&app);
    X11HostNotifier notifier;
    auto* view = new CHuesetView(g_strTargetPath, g_strSourcePath);
    auto* panel = new CSliderBar;
    connectPanelToView(*panel, *view);
    CMainFrame frame(view, panel, notifier, hostNotificationFor(g_nHostMode, g_strTargetPath));
    QObject::connect(view, &CHuesetView::closeRequested, &frame, &QWidget::close);
    frame.showMaximized();
    return QApplication::exec();
}

} // namespace hueset
