#include "imaging/picture_load.h"
#include "view/hueset_view.h"
#include "view/wait_for_picture.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// Process-wide settings belong to start-up alone: loading a picture or making a view leaves
// them as start-up (here, the test) made them.
TEST(ProcessSettingsTest, LoadingAndTheViewLeaveThemAlone)
{
    QTemporaryDir dir;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir.filePath("s.png")));
    ASSERT_TRUE(picture.save(dir.filePath("t.png")));

    const int startLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(7);
    g_bFirstSize = false;
    g_fTargetAspect = 2.5f;

    const QByteArray source = QFile::encodeName(dir.filePath("s.png"));
    EXPECT_FALSE(readTargetSize(source).failure);
    EXPECT_FALSE(loadSourcePicture(source).failure);
    EXPECT_EQ(QImageReader::allocationLimit(), 7);

    {
        CHuesetView view(dir.filePath("t.png"), dir.filePath("s.png"));
        EXPECT_FALSE(g_bFirstSize); // not started afresh by a second view
        ASSERT_TRUE(waitForPicture(view));
        EXPECT_EQ(QImageReader::allocationLimit(), 7);
        // Reading the target is the view's own business.
        EXPECT_EQ(g_fTargetAspect, 64.0f / 48.0f);
    }
    QImageReader::setAllocationLimit(startLimit);
}

} // namespace
} // namespace hueset
