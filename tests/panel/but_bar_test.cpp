/*
 * Checks ButBar as a widget. Button pictures are loaded from the first listed res/ folder holding
 * but.bmp or but_dis.bmp and drawn with magenta as transparent, and cells are drawn raised or
 * sunken by the press state. Releases post clicked with the pressed index, tooltips change only
 * between buttons and appear after a short rest, and each button is exposed to accessibility by
 * its tip. The fixture creates a temporary folder with res/ and makes it current, then restores
 * the previous current folder, so relative lookups find the test's strips.
 */
#include "panel/but_bar.h"
#include "panel/button_pictures.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// A 96 x 16 strip of six pictures: a square of one colour each on a magenta background.
void WriteStrip(const QString& path, const QList<QColor>& colours)
{
    // Each 16-pixel slot gets a 10 x 10 square from 3 to 12 on magenta, so (8, 8) in a slot shows
    // its colour and (2, 2) the background.
    QImage strip(96, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    for (int i = 0; i < colours.size(); ++i) {
        for (int y = 3; y < 13; ++y) {
            for (int x = 3; x < 13; ++x)
                strip.setPixelColor(16 * i + x, y, colours[i]);
        }
    }
    ASSERT_TRUE(strip.save(path, "BMP"));
}

// All six share one red value and have green 20 x i, so red tells which file was used and green
// which slot: Shades(150) slot 2 is (150, 40, 40).
QList<QColor> Shades(int nRed)
{
    QList<QColor> colours;
    for (int i = 0; i < 6; ++i)
        colours.append(QColor(nRed, 20 * i, 40));
    return colours;
}

class ButBarTest : public ::testing::Test {
protected:
    // The bar is given the relative res/, so the current folder is switched to the temporary one;
    // TearDown puts the previous one back for later tests.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_strOldCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("res")));
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_strOldCurrent); }

    QString ResPath(const char* file) const { return m_dir.filePath(QStringLiteral("res/")) + file; }

    QTemporaryDir m_dir;
    QString m_strOldCurrent;
};

TEST_F(ButBarTest, ShowsPicturesOfTheFirstFileThatCanBeRead)
{
    struct Case {
        bool bButPresent;
        bool bDisPresent;
        int nShownRed; // red of the pictures in the cells, or -1 for none
    };
    const Case cases[] = {
        { true, true, 200 },
        { false, true, 100 }, // the greyed set moves up to the shown places
        { false, false, -1 },
    };
    // Both files are removed first, so each case sees only the files it writes.
    for (const Case& c : cases) {
        QFile::remove(ResPath("but.bmp"));
        QFile::remove(ResPath("but_dis.bmp"));
        if (c.bButPresent)
            WriteStrip(ResPath("but.bmp"), Shades(200));
        if (c.bDisPresent)
            WriteStrip(ResPath("but_dis.bmp"), Shades(100));

        // Looked up relative to the current folder.
        ButBar bar(QStringList { QStringLiteral("res/") });
        const QImage shot = bar.grab().toImage();
        const QRgb background = bar.palette().color(QPalette::Window).rgb();
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            // Cells are 18 apart and each picture starts at its cell's left, so x 18i + 8, y 8
            // falls in square i, and 18i + 2, 2 is magenta that must show the window colour.
            const QRgb centre = shot.pixel(18 * i + 8, 8);
            if (c.nShownRed < 0)
                EXPECT_EQ(centre, background);
            else
                EXPECT_EQ(centre, qRgb(c.nShownRed, 20 * i, 40));
            // Magenta is transparent.
            EXPECT_EQ(shot.pixel(18 * i + 2, 2), background);
        }
        EXPECT_EQ(bar.PictureCount(), (c.bButPresent ? 6 : 0) + (c.bDisPresent ? 6 : 0));
    }
}

// With the relative res/ listed first, the installed folder is used only while the current one
// lacks both files; writing just but_dis.bmp there switches every picture to it.
TEST_F(ButBarTest, InstalledPicturesServeWhenTheCurrentFolderHasNone)
{
    QTemporaryDir installed;
    ASSERT_TRUE(QDir(installed.path()).mkdir(QStringLiteral("res")));
    WriteStrip(installed.filePath(QStringLiteral("res/but.bmp")), Shades(150));

    const QStringList dirs { QStringLiteral("res/"), installed.filePath(QStringLiteral("res/")) };
    EXPECT_EQ(LoadButtonPictures(dirs).size(), 6);
    EXPECT_EQ(LoadButtonPictures(dirs).at(2).pixel(8, 8), qRgb(150, 40, 40));

    // The current folder wins as soon as it holds either file.
    WriteStrip(ResPath("but_dis.bmp"), Shades(100));
    EXPECT_EQ(LoadButtonPictures(dirs).at(2).pixel(8, 8), qRgb(100, 40, 40));

    EXPECT_EQ(ButtonPictureDirs().front(), QStringLiteral("res/"));
}

// A press at x 40 sinks cell 2: its top edge near the right and its bottom edge change from Light
// and Dark to Shadow and Midlight, and the release raises it again.
TEST_F(ButBarTest, PressedCellIsSunkenOthersRaised)
{
    ButBar bar(QStringList { QStringLiteral("res/") });
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(40, 5));

    const QImage shot = bar.grab().toImage();
    const QPalette& palette = bar.palette();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const bool bSunken = i == 2;
        EXPECT_EQ(
            shot.pixel(18 * i + 16, 0), palette.color(bSunken ? QPalette::Shadow : QPalette::Light).rgb());
        EXPECT_EQ(
            shot.pixel(18 * i + 8, 17), palette.color(bSunken ? QPalette::Midlight : QPalette::Dark).rgb());
    }
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(bar.grab().toImage().pixel(18 * 2 + 8, 17), palette.color(QPalette::Dark).rgb());
}

TEST_F(ButBarTest, ReleasePostsTheClickOfThePressedButton)
{
    struct Case {
        QPoint press;
        QPoint release;
        QList<int> posted;
    };
    const Case cases[] = {
        { { 5, 5 }, { 5, 5 }, { 0 } }, { { 100, 10 }, { 100, 10 }, { 5 } },
        { { 108, 5 }, { 108, 5 }, {} }, // the strip right of the cells
        { { 109, 19 }, { 109, 19 }, {} }, { { 20, 19 }, { 20, 19 }, { 1 } }, // low in the bar: the cell above
        { { 40, 5 }, { 80, 5 }, { 2 } }, // released over another button
        { { 40, 5 }, { 300, 60 }, {} }, // released outside the bar: no click
    };
    // The bar sits in a larger window, so a release at (300, 60) lands outside the bar but still
    // inside the window.
    QWidget window;
    window.resize(400, 100);
    auto* bar = new ButBar(QStringList { QStringLiteral("res/") }, &window);
    bar->move(0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Case& c : cases) {
        QSignalSpy spy(bar, &ButBar::clicked);
        QTest::mousePress(bar, Qt::LeftButton, {}, c.press);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(spy.count(), 0) << "posted, not emitted inside the release";
        QCoreApplication::processEvents();
        QList<int> posted;
        for (const QList<QVariant>& args : spy)
            posted.append(args.at(0).toInt());
        EXPECT_EQ(posted, c.posted) << c.press.x() << "," << c.press.y();
        // Every case ends with no button pressed, whether or not it clicked.
        EXPECT_EQ(bar->State().Pressed(), -1);
    }
}

// Counts how often the bar's tooltip text is set.
class TipChangeCounter : public QObject {
public:
    int m_nChanges = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTipChange)
            ++m_nChanges;
        // Returning false lets the bar still handle every event.
        return false;
    }
};

TEST_F(ButBarTest, TooltipTextChangesOnlyBetweenButtons)
{
    ButBar bar(QStringList { QStringLiteral("res/") });
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    TipChangeCounter counter;
    bar.installEventFilter(&counter);

    // (20, 5) and (33, 12) both fall in button 1's cell from 18 to 35, and (60, 5) is in button 3.
    QTest::mouseMove(&bar, QPoint(20, 5));
    EXPECT_EQ(bar.toolTip(), QStringLiteral("垂直翻转"));
    EXPECT_EQ(counter.m_nChanges, 1);
    QTest::mouseMove(&bar, QPoint(33, 12));
    EXPECT_EQ(counter.m_nChanges, 1) << "moving within one button";
    QTest::mouseMove(&bar, QPoint(60, 5));
    EXPECT_EQ(bar.toolTip(), QStringLiteral("逆时针旋转"));
    EXPECT_EQ(counter.m_nChanges, 2);
    QTest::mouseMove(&bar, QPoint(109, 5));
    EXPECT_EQ(counter.m_nChanges, 2) << "the strip is no button";

    // A synthetic Leave clears the hover, so coming back to button 3 sets the tip again and counts
    // as a change.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_EQ(bar.State().Hover(), -1);
    QTest::mouseMove(&bar, QPoint(60, 5));
    EXPECT_EQ(counter.m_nChanges, 3) << "back onto the same button after leaving";
}

TEST_F(ButBarTest, TipShowsAfterAShortRestOnAButton)
{
    ButBar bar(QStringList { QStringLiteral("res/") });
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Any tip left from before is hidden, so visibility reflects only this move.
    QToolTip::hideText();
    QTest::mouseMove(&bar, QPoint(20, 5));
    EXPECT_FALSE(QToolTip::isVisible()) << "not at once";
    // Well past 300 ms and well short of the 700 ms other widgets wait.
    QTest::qWait(450);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("垂直翻转"));
    QToolTip::hideText();
}

// The children are the six buttons by index; the press action on child 3 posts clicked(3), which
// arrives once processEvents runs.
TEST_F(ButBarTest, ButtonsAreAccessibleByTheirTips)
{
    ButBar bar(QStringList { QStringLiteral("res/") });
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(iface, nullptr);
    ASSERT_EQ(iface->childCount(), 6);
    EXPECT_EQ(iface->child(4)->text(QAccessible::Name), QStringLiteral("放大"));
    EXPECT_EQ(iface->child(4)->role(), QAccessible::Button);
    EXPECT_EQ(iface->indexOfChild(iface->child(4)), 4);

    QSignalSpy spy(&bar, &ButBar::clicked);
    QAccessibleActionInterface* action = iface->child(3)->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
}

} // namespace
} // namespace hueset
