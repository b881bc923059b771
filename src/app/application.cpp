#include "app/application.h"

#include "app/hueset_app.h"
#include "app/launch.h"
#include "app/main_frame.h"
#include "app/panel_wiring.h"
#include "app/platform.h"
#include "imaging/imaging_setup.h"
#include "panel/but_bar_accessible.h"
#include "panel/slider_bar.h"
#include "view/hueset_view.h"
#include "view/picture_loading.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QThread>
#include <QTranslator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace hueset {

namespace {

const char* const kNoHostText = "请用Borvex打开!";
constexpr int kExitNotLaunchedByHost = 2;
constexpr int kExitNoDisplay = 3;
// How long the end of the process waits for a decode that was asked to stop.
constexpr std::chrono::milliseconds kDecodeStopGrace { 300 };

int showNotLaunchedByHost()
{
    QMessageBox box(
        QMessageBox::NoIcon, QStringLiteral("提示"), QString::fromUtf8(kNoHostText), QMessageBox::Ok);
    box.exec();
    return kExitNotLaunchedByHost;
}

// The launch values leave the system's own form only here. POSIX bytes go to the loader
// unchanged (a file name need not be valid text to be opened) and are decoded for display as
// Qt decodes file names; UTF-16 reaches Qt as it is and the loader as UTF-8, which loses nothing
// of a well-formed name.
template <class String> QString qtText(const String& text)
{
    if constexpr (std::is_same_v<String, std::wstring>)
        return QString::fromStdWString(text);
    else
        return QFile::decodeName(QByteArray::fromStdString(text));
}

template <class String> QByteArray loaderPath(const String& path)
{
    if constexpr (std::is_same_v<String, std::wstring>)
        return QString::fromStdWString(path).toUtf8();
    else
        return QByteArray::fromStdString(path);
}

// Starts opening the pictures before the application object exists, so that the decode runs
// while Qt connects to the display and the window is built. Two things Qt sets up on first use
// are set up here first, on this thread: Qt takes the first thread that asks for its thread
// data as the main thread, and the application object's construction resets the plugin search
// paths without a lock, which must not meet a loader thread looking up an image plugin.
std::shared_ptr<PictureLoading> startLoading(const SystemLaunchValues& launch)
{
    QThread::currentThread();
    QImageReader::supportedImageFormats();
    return std::make_shared<PictureLoading>(loaderPath(launch.targetPath), loaderPath(launch.sourcePath));
}

// With HUESET_REPORT_PICTURE_PAINT set, the first paint that shows the picture prints the
// monotonic clock, so that a benchmark can time launch to picture on screen.
void reportFirstPicturePaint(CHuesetView& view)
{
    if (qEnvironmentVariableIsEmpty("HUESET_REPORT_PICTURE_PAINT"))
        return;
    view.m_onFirstPicturePaint = [] {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "hueset: picture painted at %lld ns\n",
            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
    };
}

// The window has closed; a decode may still be at work on a picture nobody wants. It is asked
// to stop and given a moment. A decoder that does not stop by then would run on during the
// teardown of the objects it uses, so the process ends at once instead: everything that had
// to happen (the host told, the result saved) happened before the window closed.
int endAfterLoading(PictureLoading* loading, int status)
{
    if (!loading)
        return status;
    loading->abandon();
    if (!loading->waitFinished(kDecodeStopGrace)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace

int runApplication(int argc, char** argv)
{
    // Qt removes arguments it takes for its own options (-reverse, -style x), even after "--", and
    // a host path may look like one: read the host's text first and give Qt only the program name.
    const std::optional<SystemLaunchValues> launch = parseLaunch(hostCommandText(argc, argv));
    if (launch) {
        g_strTargetPath = qtText(launch->targetPath);
        g_strSourcePath = qtText(launch->sourcePath);
        g_nHostMode = launch->hostMode;
    } else {
        std::fprintf(stderr, "%s\n", kNoHostText);
    }

    // Process-wide settings, all made here and only here; loading starts right after and reads them.
    configureImaging();
    const std::shared_ptr<PictureLoading> loading = launch ? startLoading(*launch) : nullptr;

    if (!windowSystemAvailable()) {
        if (!launch)
            return kExitNotLaunchedByHost;
        std::fprintf(
            stderr, "hueset: no display could be opened (DISPLAY=%s)\n", qgetenv("DISPLAY").constData());
        return endAfterLoading(loading.get(), kExitNoDisplay);
    }

    char fallbackName[] = "hueset";
    char* qtArgv[] = { argc > 0 ? argv[0] : fallbackName, nullptr };
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    InstallButBarAccessibility();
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
    const std::unique_ptr<HostNotifier> notifier = makeHostNotifier();
    auto* view = new CHuesetView(loading);
    reportFirstPicturePaint(*view);
    auto* panel = new CSliderBar;
    connectPanelToView(*panel, *view);
    CMainFrame frame(view, panel, *notifier, hostNotificationFor(launch->hostMode, launch->targetPath));
    QObject::connect(view, &CHuesetView::closeRequested, &frame, &QWidget::close);
    frame.showMaximized();
    return endAfterLoading(loading.get(), QApplication::exec());
}

} // namespace hueset
