#include "imaging/imaging_setup.h"
#include "panel/but_bar_accessible.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Some benchmarks paint widgets, which want an application object.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set up as the program is at start.
    hueset::configureImaging();
    QApplication app(argc, argv);
    hueset::InstallButBarAccessibility();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
