/*
 * Drives CHuesetView through a source load that is still running, using HeldSource, whose decode
 * blocks until the test releases a result. The fixture builds the view over a PictureLoading with
 * the held readers, replaces the problem, preview and use-default hooks with recorders, and waits
 * only until the target size has settled, so each test starts with the source still loading. The
 * tests check what the view shows and refuses while it waits, and how it takes a released picture,
 * a failure, or a damaged picture. Two standalone tests build their own view, to control when it
 * gets a size or what the target is called.
 */
#include "view/held_source.h"
#include "view/hueset_view.h"
#include "view/load_messages.h"
#include "view/wait_for_picture.h"

#include <QAccessible>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// Red ramps across and blue down while green stays at 40, so a pixel's place can be told from its
// colour.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, 40, y * 255 / height));
    return image;
}

// How many pixels of the view's middle look like the notice's text in that colour.
int inkPixels(const QImage& screen, QColor ink)
{
    // Only the middle third of the rows is scanned; a pixel counts when its red, green and blue
    // distances to the ink add up to less than 30.
    int count = 0;
    for (int y = screen.height() / 3; y < screen.height() * 2 / 3; ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            count += std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green())
                    + std::abs(c.blue() - ink.blue())
                < 30;
        }
    return count;
}

QString screenReaderDescription(QWidget* widget)
{
    // Gives an empty string when the widget has no accessible interface.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Description) : QString();
}

// A view whose source picture is held back until the test releases it.
class LoadingViewTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    HeldSource held;
    QStringList problems;
    int previews = 0;
    std::unique_ptr<CHuesetView> view;

    void SetUp() override
    {
        // Both paths point into an empty temporary directory; the held readers supply target and
        // source, so no file has to exist.
        view = std::make_unique<CHuesetView>(
            std::make_shared<PictureLoading>(QFile::encodeName(dir.filePath("t.jpg")),
                QFile::encodeName(dir.filePath("s.jpg")), held.readers()));
        view->m_showProblem = [this](const QString& message) { problems << message; };
        view->m_showPreview = [this](const QImage&) { ++previews; };
        // Always yes, so a refusal seen below comes from the loading state and not from this
        // question.
        view->m_askUseDefault = [] { return true; };
        view->resize(1000, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Waits for the target only; the source decode stays blocked in HeldSource until a test
        // releases it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isTargetSettled(); }, 10000));
    }
};

TEST_F(LoadingViewTest, WhileLoadingTheViewSaysSoQuietlyAndTheCropFrameIsReady)
{
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(view->notice(), QStringLiteral("正在打开图片“s.jpg”…"));
    EXPECT_EQ(view->accessibleDescription(), view->notice());
    EXPECT_EQ(screenReaderDescription(view.get()), view->notice());
    EXPECT_TRUE(view->loadProblem().isEmpty());
    // HeldSource gives the 80 x 60 target size at once, so the frame is ready at (5, 5) before any
    // picture arrives.
    EXPECT_EQ(view->cropFrame().m_rect, (Rect { 5, 5, 85, 65 }));
    EXPECT_EQ(view->cropFrame().m_strLabel, QStringLiteral("80X60"));

    // Painted in grey, not in the red of a failure.
    const QImage screen = view->grab().toImage();
    // The grey of the loading notice is counted, and no pixel may match the red used for a
    // failure.
    EXPECT_GT(inkPixels(screen, QColor(110, 110, 110)), 20);
    EXPECT_EQ(inkPixels(screen, QColor(160, 0, 0)), 0);
}

TEST_F(LoadingViewTest, ResultsWaitForThePictureWithAReasonAndCancelStillCloses)
{
    QSignalSpy closed(view.get(), &CHuesetView::closeRequested);
    // Each of the three needs the picture, so each reports the same wait message once, and none of
    // them writes a file or closes the view.
    view->OnViewPreview();
    view->OnViewOk();
    view->OnViewDefault();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(problems, QStringList(3, QStringLiteral("图片“s.jpg”还在打开，请稍候。")));
    EXPECT_TRUE(QDir(dir.path()).isEmpty()); // nothing written

    // Cancel needs no picture and closes at once.
    view->OnViewCancel();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(LoadingViewTest, ThePictureArrivingLaterIsCentredAtFullScaleAndTheNoticeGoes)
{
    QSignalSpy arrived(view.get(), &CHuesetView::pictureArrived);
    // Releasing wakes the blocked decode; the view takes the result and emits pictureArrived.
    held.release(gradient(400, 300));
    ASSERT_TRUE(arrived.wait(10000));
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 310, 210, 710, 510 }));
    EXPECT_EQ(view->pictureFrame().m_fScale, 1.0f);
    EXPECT_TRUE(view->notice().isEmpty());
    EXPECT_TRUE(screenReaderDescription(view.get()).isEmpty());
    // (320, 220) is 10 pixels in from the picture's corner at (310, 210), so at 100 % with no
    // colour change it shows gradient pixel (10, 10) unchanged.
    EXPECT_EQ(view->grab().toImage().pixel(320, 220), gradient(400, 300).pixel(10, 10));

    view->OnViewOk();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(' ').toStdString();
    // Once the picture is in, OK writes the target into the empty directory.
    EXPECT_TRUE(QFile::exists(dir.filePath("t.jpg")));
}

TEST_F(LoadingViewTest, ZoomAskedForWhileLoadingIsAppliedOnArrivalAndTurnsAreIgnored)
{
    // Zoom and colour given before arrival are kept, while the turn is dropped: the picture stays
    // 400 x 300 instead of 300 x 400.
    view->OnViewZoom(50);
    view->OnViewTransform(RotateClockwise);
    ColourValues grey;
    grey.saturation = 0.0;
    view->OnColorChange(grey);

    held.release(gradient(400, 300));
    ASSERT_TRUE(waitForPicture(*view));
    EXPECT_EQ(view->picture().size(), QSize(400, 300));
    EXPECT_EQ(view->pictureFrame().m_fScale, 0.5f);
    // 400 x 300 at 50 % is 200 x 150, placed at (410, 285).
    EXPECT_EQ(view->pictureFrame().m_rect, (Rect { 410, 285, 610, 435 }));
    const QRgb shown = view->grab().toImage().pixel(500, 360);
    // Zero saturation makes the pixel grey, so its red and blue come out equal.
    EXPECT_NEAR(qRed(shown), qBlue(shown), 1);
}

TEST_F(LoadingViewTest, AFailureIsPaintedInRedAndDescribed)
{
    SourcePicture failed;
    // The failure carries no image; the notice must equal loadFailureText for a source named
    // s.jpg.
    failed.failure.kind = LoadFailureKind::NotRegularFile;
    held.release(failed);
    ASSERT_TRUE(waitForPicture(*view));
    const QString expected = loadFailureText(failed.failure, PictureRole::Source, QStringLiteral("s.jpg"));
    EXPECT_EQ(view->notice(), expected);
    EXPECT_EQ(view->loadProblem(), expected);
    EXPECT_EQ(screenReaderDescription(view.get()), expected);
    EXPECT_GT(inkPixels(view->grab().toImage(), QColor(160, 0, 0)), 20);

    // OK reports one problem, which contains the failure text.
    view->OnViewOk();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(expected));
}

TEST_F(LoadingViewTest, ADamagedPictureIsShownWithItsNotice)
{
    SourcePicture damaged;
    damaged.image = gradient(400, 300);
    // A damaged result that still has an image is shown, with the damage notice.
    damaged.damaged = true;
    held.release(damaged);
    ASSERT_TRUE(waitForPicture(*view));
    EXPECT_EQ(view->notice(), damagedPictureText(QStringLiteral("s.jpg")));
    EXPECT_EQ(screenReaderDescription(view.get()), view->notice());
    EXPECT_EQ(view->picture().size(), QSize(400, 300));
}

TEST_F(LoadingViewTest, AnIgnoredProfileIsSaidBesideTheDamage)
{
    SourcePicture picture;
    picture.image = gradient(400, 300);
    picture.damaged = true;
    picture.profileIgnored = true;
    held.release(picture);
    ASSERT_TRUE(waitForPicture(*view));
    // The two notices are joined with nothing between them, the damage first.
    EXPECT_EQ(view->notice(),
        damagedPictureText(QStringLiteral("s.jpg")) + profileIgnoredText(QStringLiteral("s.jpg")));
    EXPECT_EQ(screenReaderDescription(view.get()), view->notice());
}

TEST(LoadingView, APictureBeforeAnySizeStandsAtTheOriginAndIsCentredByTheFirstSize)
{
    HeldSource held;
    // Neither shown nor resized, so the view has no size yet when the picture arrives.
    CHuesetView view(std::make_shared<PictureLoading>("t.jpg", "s.jpg", held.readers()));
    held.release(gradient(400, 300));
    ASSERT_TRUE(waitForPicture(view));
    EXPECT_EQ(view.pictureFrame().m_rect, (Rect { 0, 0, 400, 300 }));
    // The first size centres the picture where the fixture's view of the same size puts it.
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.pictureFrame().m_rect, (Rect { 310, 210, 710, 510 }));
}

TEST(LoadingView, ATargetNameThatIsNotValidTextIsNotSavedUnderAnotherName)
{
    QTemporaryDir dir;
    HeldSource held;
    // The raw byte after "caf" makes the file name invalid as text; OK must report a problem
    // instead of writing under another name, and the directory stays empty.
    CHuesetView view(std::make_shared<PictureLoading>(
        QFile::encodeName(dir.path()) + "/caf\xe9.png", "s.png", held.readers()));
    QStringList problems;
    view.m_showProblem = [&](const QString& message) { problems << message; };
    held.release(gradient(400, 300));
    ASSERT_TRUE(waitForPicture(view));

    QSignalSpy closed(&view, &CHuesetView::closeRequested);
    view.OnViewOk();
    EXPECT_EQ(closed.count(), 0);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("不能写入"))) << problems[0].toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
} // namespace hueset
