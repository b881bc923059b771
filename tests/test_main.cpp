#include "imaging/imaging_setup.h"
#include "panel/but_bar_accessible.h"
#include "view/hueset_view.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The view's process-wide values start as a fresh process has them, for every test: the
// program makes one view per process, the tests make many.
class FreshViewValues : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        hueset::g_fTargetAspect = 1.0f;
        hueset::g_bFirstSize = true;
    }
};

} // namespace

// Widget tests need an application object; they run on the offscreen platform unless the caller
// chose another one. The process is set up as the program sets itself up at start.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshViewValues);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    hueset::configureImaging();
    QApplication app(argc, argv);
    hueset::InstallButBarAccessibility();
    return RUN_ALL_TESTS();
}
