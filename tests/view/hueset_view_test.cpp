/*
 * Exercises CHuesetView on real files written into a temporary directory. It checks how the target
 * picture sets the crop frame, and that a missing, unreadable, oversized or unsaveable target, or
 * a missing source, is refused while every file keeps its bytes. It checks how OK and Default
 * write the result. Later tests drive the view with keys and the mouse to check crop nudges, crop
 * drags, cancelled drags and picture drags, and check that the display cache rebuilds only the
 * stage an edit changes. makeView connects the hooks to fixture members, shows the view at 1000 x
 * 700 and waits for its picture, so the frame positions the tests expect assume that size.
 */
#include "view/hueset_view.h"
#include "view/wait_for_picture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// Writes a picture whose colour changes across it, so that crops and turns can be told apart.
QString writePicture(const QString& path, int width, int height, const char* format = "PNG")
{
    // Red goes from 0 at the left column to 255 at the right, green likewise from top to bottom,
    // and blue stays at 90; max(1, ...) keeps a one-pixel side from dividing by zero.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y, qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 90));
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(image.save(path, format));
    return path;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // A SHA-256 of the whole file, taken before and after to show that a refused write left its
    // bytes as they were.
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class ViewTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QStringList problems;
    int previews = 0;
    // The answer the use-default question gets; tests change it between calls.
    bool useDefault = false;

    QString path(const QString& name) const { return dir.filePath(name); }

    std::unique_ptr<CHuesetView> makeView(
        const QString& target, const QString& source, QSize client = { 1000, 700 })
    {
        // The path constructor loads both files itself; the view is sized and shown before the
        // wait, so the picture is centred once it arrives.
        auto view = std::make_unique<CHuesetView>(target, source);
        view->m_showProblem = [this](const QString& message) { problems << message; };
        view->m_showPreview = [this](const QImage&) { ++previews; };
        view->m_askUseDefault = [this] { return useDefault; };
        view->resize(client);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        EXPECT_TRUE(waitForPicture(*view));
        return view;
    }
};

TEST_F(ViewTest, TargetSizeSetsTheCropFrameAndAspect)
{
    // Never shown or resized, so the picture frame is still at the origin below.
    auto view = std::make_unique<CHuesetView>(
        writePicture(path("t.png"), 800, 600), writePicture(path("s.png"), 1024, 768));
    ASSERT_TRUE(waitForPicture(*view));
    // The frame takes the target's 800 x 600 size at (5, 5).
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 5, 5, 805, 605 }));
    EXPECT_EQ(view->cropFrame().m_strLabel, QStringLiteral("800X600"));
    // 800 / 600 rounded to float, kept in a global rather than in the view.
    EXPECT_EQ(g_fTargetAspect, 1.3333334f);
    // Before any size notification the picture stands at the origin at full scale.
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 0, 0, 1024, 768 }));
    EXPECT_EQ(view->pictureFrame().m_fScale, 1.0f);
    EXPECT_TRUE(view->loadProblem().isEmpty());
}

TEST_F(ViewTest, UnreadableTargetKeepsTheDefaultFrameAndRefusesToWrite)
{
    QFile junk(path("t.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Content that no decoder reads, while the .jpg name still names a format.
    junk.write("not a picture at all");
    junk.close();
    const QByteArray before = fileHash(path("t.jpg"));

    auto view = makeView(path("t.jpg"), writePicture(path("s.png"), 400, 300));
    // An unreadable target leaves a 100 x 100 frame, the label 0X0 and an aspect of 1.
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 5, 5, 105, 105 }));
    EXPECT_EQ(view->cropFrame().m_strLabel, QStringLiteral("0X0"));
    EXPECT_EQ(g_fTargetAspect, 1.0f);
    EXPECT_FALSE(view->loadProblem().isEmpty());

    QSignalSpy closed(view.get(), &CHuesetView::closeRequested);
    // Both would write the target; each adds one problem, and neither closes the view.
    view->OnViewOk();
    view->OnViewDefault();
    EXPECT_EQ(closed.count(), 0);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("t.jpg")));
    EXPECT_EQ(fileHash(path("t.jpg")), before);
}

TEST_F(ViewTest, MissingTargetIsNamedAsThePictureToReplaceAndNotCreated)
{
    auto view = makeView(path("gone.png"), writePicture(path("s.png"), 200, 150));
    EXPECT_EQ(view->cropFrame().m_strLabel, QStringLiteral("0X0"));
    // The load problem names the file as the picture to be replaced.
    EXPECT_TRUE(view->loadProblem().contains(QStringLiteral("要替换的图片“gone.png”")))
        << view->loadProblem().toStdString();
    view->OnViewOk();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("gone.png")));
    // Refusing also means no new file is created under that name.
    EXPECT_FALSE(QFile::exists(path("gone.png")));
}

TEST_F(ViewTest, MissingSourceIsExplainedAndNothingIsWritten)
{
    const QString target = writePicture(path("t.png"), 80, 60);
    const QByteArray before = fileHash(target);
    auto view = makeView(target, path("gone.jpg"));
    // With no picture, a best-fit zoom and a turn leave the picture frame empty.
    EXPECT_TRUE(view->picture().isNull());
    EXPECT_TRUE(view->loadProblem().contains(QStringLiteral("gone.jpg")));
    view->OnViewZoom(0); // a best fit of nothing changes nothing
    view->OnViewTransform(RotateClockwise);
    EXPECT_EQ(view->pictureFrame().m_rect, Rect {});

    QSignalSpy closed(view.get(), &CHuesetView::closeRequested);
    view->OnViewOk();
    EXPECT_EQ(closed.count(), 0);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("gone.jpg")));
    EXPECT_EQ(fileHash(target), before);
}

TEST_F(ViewTest, TargetTooLargeToRenderIsRefusedUntouched)
{
    // Its header claims 60000 x 60000: a result that size would need 14 GB.
    const QString target = path("t.png");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HUESET_FIXTURE_DIR "/header-60000x60000.png"), target));
    const QByteArray before = fileHash(target);
    auto view = makeView(target, writePicture(path("s.png"), 200, 150));
    QSignalSpy closed(view.get(), &CHuesetView::closeRequested);
    // Saying yes to the question shows that the refusal comes from the size and not from the
    // answer.
    useDefault = true;
    view->OnViewPreview();
    view->OnViewOk();
    view->OnViewDefault();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(closed.count(), 0);
    // Preview, OK and Default each report once, naming the file and its size.
    ASSERT_EQ(problems.size(), 3);
    for (const QString& problem : problems) {
        EXPECT_TRUE(problem.contains(QStringLiteral("t.png"))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("60000 × 60000"))) << problem.toStdString();
    }
    // No result was made, not even for the preview.
    EXPECT_TRUE(view->lastResult().isNull());
    EXPECT_EQ(fileHash(target), before);
}

TEST_F(ViewTest, OkWritesTheCropAtTheTargetSizeAndCloses)
{
    const QString target = writePicture(path("t.jpg"), 800, 600, "JPEG");
    auto view = makeView(target, writePicture(path("s.png"), 1600, 1200));
    view->OnViewZoom(50); // picture at (110, 60, 910, 660)
    ASSERT_EQ(view->pictureFrame().m_rect, (Rect { 110, 60, 910, 660 }));

    QSignalSpy closed(view.get(), &CHuesetView::closeRequested);
    view->OnViewOk();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(' ').toStdString();
    EXPECT_EQ(closed.count(), 1);
    // QImageReader takes the format and size from the content, so this checks that a real 800 x
    // 600 JPEG was written.
    QImageReader reader(target);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(800, 600));
    // The crop at (5, 5) starts 105 view pixels left of the picture: white there.
    const QImage written = reader.read();
    // The frame and the target are both 800 x 600, so written x 20 is view x 25, left of the
    // picture's edge at 110; written x 700 is view x 705, inside the picture.
    EXPECT_GT(qGray(written.pixel(20, 300)), 245);
    EXPECT_LT(qGray(written.pixel(700, 300)), 245);
}

TEST_F(ViewTest, FailedSaveKeepsTheWindowOpenAndTheTargetIntact)
{
    // A target whose name lists no format: its size reads from its content, but no encoder
    // is known for it.
    const QString target = writePicture(path("t.tmp"), 80, 60);
    const QByteArray before = fileHash(target);
    auto view = makeView(target, writePicture(path("s.png"), 200, 150));
    QSignalSpy closed(view.get(), &CHuesetView::closeRequested);
    // The picture loaded, but the save fails; the window stays open and one problem names the
    // file.
    view->OnViewOk();
    EXPECT_EQ(closed.count(), 0);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("t.tmp")));
    EXPECT_EQ(fileHash(target), before);
}

TEST_F(ViewTest, DefaultStretchesTheWholePictureAndAsks)
{
    const QString target = writePicture(path("t.png"), 800, 600);
    const QByteArray before = fileHash(target);
    // Default ignores the crop frame and stretches 1000 x 500 into 800 x 600, changing the aspect.
    auto view = makeView(target, writePicture(path("s.png"), 1000, 500));
    QSignalSpy closed(view.get(), &CHuesetView::closeRequested);

    useDefault = false;
    // Answering no still builds the result and shows it as a preview, keeping it in lastResult,
    // but writes nothing.
    view->OnViewDefault();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(fileHash(target), before);
    EXPECT_EQ(view->lastResult().size(), QSize(800, 600));

    useDefault = true;
    // Answering yes writes that result and closes.
    view->OnViewDefault();
    EXPECT_EQ(closed.count(), 1);
    const QImage written(target);
    ASSERT_EQ(written.size(), QSize(800, 600));
    // The whole picture: its left edge is red-free, its right edge full red, no white.
    EXPECT_LT(qRed(written.pixel(0, 300)), 10);
    EXPECT_GT(qRed(written.pixel(799, 300)), 245);
    // The bottom row is full green, so the stretch reached the picture's last row.
    EXPECT_GT(qGreen(written.pixel(400, 599)), 245);
}

TEST_F(ViewTest, ArrowKeysNudgeTheCropFrameOnly)
{
    auto view = makeView(writePicture(path("t.png"), 80, 60), writePicture(path("s.png"), 200, 150));
    const Rect picture = view->pictureFrame().m_rect;
    // Five one-pixel steps left take the frame from x 5 to 0, and one step down takes it from y 5
    // to 6; its size and the picture stay put.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view.get(), Qt::Key_Left);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 0, 6, 80, 66 }));
    EXPECT_EQ(view->cropFrame().m_strLabel, QStringLiteral("80X60"));
    EXPECT_EQ(view->pictureFrame().m_rect, picture);
}

TEST_F(ViewTest, DoubleClickInsideTheCropFramePreviews)
{
    auto view = makeView(writePicture(path("t.png"), 80, 60), writePicture(path("s.png"), 400, 300));
    // (40, 30) lies inside the frame (5, 5, 85, 65); the previewed result has the target's 80 x 60
    // size.
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 5, 5, 85, 65 }));
    EXPECT_EQ(view->lastResult().size(), QSize(80, 60));
}

TEST_F(ViewTest, TurnsKeepTheScaleAndTheCropFrame)
{
    auto view = makeView(writePicture(path("t.png"), 80, 60), writePicture(path("s.png"), 400, 300));
    // At 50 % the 400 x 300 picture is 200 x 150; after a clockwise turn it is 300 x 400 and shows
    // at 150 x 200, still at 50 %.
    view->OnViewZoom(50);
    const Rect crop = view->cropFrame().m_rect;
    view->OnViewTransform(RotateClockwise);
    EXPECT_EQ(view->picture().size(), QSize(300, 400));
    EXPECT_EQ(view->pictureFrame().m_rect.width(), 150);
    EXPECT_EQ(view->pictureFrame().m_rect.height(), 200);
    EXPECT_EQ(view->cropFrame().m_rect, crop);
    // Codes outside the four leave the picture as it is.
    view->OnViewTransform(PictureTransform(0));
    view->OnViewTransform(PictureTransform(5));
    EXPECT_EQ(view->picture().size(), QSize(300, 400));
}

TEST_F(ViewTest, ScreenCacheRebuildsOnlyWhatChanged)
{
    auto view = makeView(writePicture(path("t.png"), 80, 60), writePicture(path("s.png"), 1600, 1200));
    // grab paints the view, which fills both stages of the cache.
    view->grab();
    const DisplayCache& cache = view->displayCache();
    // The counters only grow, so every check below compares with the values after this first
    // paint.
    const int scaled = cache.scaledBuilds();
    const int coloured = cache.colouredBuilds();
    ASSERT_GE(scaled, 1);

    view->grab(); // a repaint that changes nothing reuses both stages
    EXPECT_EQ(cache.scaledBuilds(), scaled);
    EXPECT_EQ(cache.colouredBuilds(), coloured);

    ColourValues values;
    values.saturation = 0.5;
    // A colour change touches only the coloured stage.
    view->OnColorChange(values);
    view->grab();
    EXPECT_EQ(cache.scaledBuilds(), scaled);
    EXPECT_EQ(cache.colouredBuilds(), coloured + 1);

    // Moving the crop frame changes neither the picture's scale nor its colours, so neither stage
    // is rebuilt.
    QTest::keyClick(view.get(), Qt::Key_Right); // a crop move
    view->grab();
    EXPECT_EQ(cache.scaledBuilds(), scaled);
    EXPECT_EQ(cache.colouredBuilds(), coloured + 1);

    // A new zoom needs a new scaled image and, with saturation 0.5 still set, a colour pass on it.
    view->OnViewZoom(25);
    view->grab();
    EXPECT_EQ(cache.scaledBuilds(), scaled + 1);
    EXPECT_EQ(cache.colouredBuilds(), coloured + 2);
}

TEST_F(ViewTest, CropDragWithTheMouseKeepsTheTargetShape)
{
    auto view = makeView(writePicture(path("t.png"), 150, 100), writePicture(path("s.png"), 400, 300));
    // Bottom handle of the frame (5, 5, 155, 105): its square lies just below the border.
    const Rect before = view->cropFrame().m_rect;
    // y 107 is two pixels below the bottom edge at 105, where the handle's square is caught.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(80, 107));
    QTest::mouseMove(view.get(), QPoint(80, 157));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(80, 157));
    const Rect after = view->cropFrame().m_rect;
    EXPECT_EQ(after.top, before.top);
    // Dragging 50 pixels down makes the height 150, and the width follows the 150 : 100 aspect:
    // 150 x 1.5 = 225, with the top unchanged.
    EXPECT_EQ(after.height(), 150);
    EXPECT_EQ(after.width(), 225);
    EXPECT_EQ(view->cropFrame().m_strLabel, QStringLiteral("225X150"));
}

TEST_F(ViewTest, PictureDragMovesThePictureAndACropClickMovesNothing)
{
    auto view = makeView(writePicture(path("t.png"), 80, 60), writePicture(path("s.png"), 400, 300));
    ASSERT_EQ(view->pictureFrame().m_rect, (Rect { 310, 210, 710, 510 }));

    // A click inside the crop frame without a move leaves both frames where they were.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(40, 30));
    // The release point differs from the press, but with no move in between neither frame goes
    // anywhere.
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 5, 5, 85, 65 }));
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 310, 210, 710, 510 }));

    // (500, 400) is inside the picture and outside the crop frame, so this press drags the
    // picture.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(500, 400));
    QTest::mouseMove(view.get(), QPoint(520, 410));
    // While dragging, the picture stays and only its outline moves: the strip it will cover
    // is still white.
    EXPECT_EQ(view->grab().toImage().pixel(715, 300), qRgb(255, 255, 255));
    EXPECT_NE(view->grab().toImage().pixel(320, 300), qRgb(255, 255, 255));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(520, 410));
    // Moved by (20, 10), the pointer's movement.
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 330, 220, 730, 520 }));
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 5, 5, 85, 65 }));
    // The picture is drawn at its new place.
    const QImage screen = view->grab().toImage();
    // x 320 is now left of the new edge at 330, while 340 lies inside the picture.
    EXPECT_EQ(screen.pixel(320, 300), qRgb(255, 255, 255));
    EXPECT_NE(screen.pixel(340, 300), qRgb(255, 255, 255));
}

TEST_F(ViewTest, RightButtonCancelsACropDragAndOtherButtonsLeaveItGoing)
{
    auto view = makeView(writePicture(path("t.png"), 80, 60), writePicture(path("s.png"), 400, 300));
    // A press inside the crop frame starts a crop drag.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mouseMove(view.get(), QPoint(60, 50));
    // The middle button's press neither ends nor restarts the drag; the next move carries on with
    // it.
    QTest::mousePress(view.get(), Qt::MiddleButton, {}, QPoint(60, 50));
    QTest::mouseMove(view.get(), QPoint(70, 60));
    // (70, 60) is (30, 30) from the press, so the frame went from (5, 5) to (35, 35).
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 35, 35, 115, 95 }));

    // The right button puts the frame back where the drag began and ends the drag.
    QTest::mousePress(view.get(), Qt::RightButton, {}, QPoint(70, 60));
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 5, 5, 85, 65 }));
    EXPECT_EQ(view->cropFrame().m_strLabel, QStringLiteral("80X60"));
    // The drag is over: the left button's release and later moves change nothing.
    QTest::mouseMove(view.get(), QPoint(90, 80));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(90, 80));
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 5, 5, 85, 65 }));
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 310, 210, 710, 510 }));
}

} // namespace
} // namespace hueset
