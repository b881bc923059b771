/*
 * Runs a CBrowse preview modally and checks its caption, its size against the picture and the
 * screen, whether it scrolls, and which keys end it. showBrowse fills the dialog's public picture
 * members before exec. A zero-delay timer fires inside exec()'s event loop once the dialog is up,
 * records what is shown and accepts the dialog so that exec returns.
 */
#include "view/browse_dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// Runs the dialog and reads its caption and size while it is up.
struct Shown {
    QString caption;
    QSize size;
    // True when either scroll bar has a range, meaning the picture does not fit the view.
    bool scrolls = false;
};

Shown showBrowse(const QSize& pictureSize)
{
    CBrowse dialog;
    dialog.m_image = QImage(pictureSize, QImage::Format_RGB32);
    dialog.m_image.fill(Qt::darkGreen);
    dialog.m_nWidth = pictureSize.width();
    dialog.m_nHeight = pictureSize.height();
    Shown shown;
    // The timer uses the dialog as its context, and the lambda captures by reference, which holds
    // because exec blocks until the lambda has run.
    QTimer::singleShot(0, &dialog, [&] {
        shown.caption = dialog.windowTitle();
        shown.size = dialog.size();
        auto* scroll = dialog.findChild<QScrollArea*>();
        // If the dialog has no scroll area, the picture counts as not scrolling.
        shown.scrolls = scroll
            && (scroll->horizontalScrollBar()->maximum() > 0 || scroll->verticalScrollBar()->maximum() > 0);
        dialog.accept();
    });
    dialog.exec();
    return shown;
}

TEST(CBrowse, CaptionStatesThePictureSize)
{
    EXPECT_EQ(CBrowse::captionFor(800, 600), QStringLiteral("预览  图片大小:800 x 600"));
    const Shown small = showBrowse({ 300, 200 });
    EXPECT_EQ(small.caption, QStringLiteral("预览  图片大小:300 x 200"));
    // A small picture fits, so the dialog is at least as large as the picture and nothing scrolls.
    EXPECT_GE(small.size.width(), 300);
    EXPECT_GE(small.size.height(), 200);
    EXPECT_FALSE(small.scrolls);
    // A second preview of another size carries nothing over.
    EXPECT_EQ(showBrowse({ 120, 90 }).caption, QStringLiteral("预览  图片大小:120 x 90"));
}

TEST(CBrowse, ResultLargerThanTheScreenScrolls)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A picture twice the size of the available screen area: the dialog stays within that area and
    // scrolls instead.
    const Shown big = showBrowse(available.size() * 2);
    EXPECT_LE(big.size.width(), available.width());
    EXPECT_LE(big.size.height(), available.height());
    EXPECT_TRUE(big.scrolls);
}

TEST(CBrowse, EnterAcceptsAndEscapeCancels)
{
    const struct {
        Qt::Key key;
        int result;
    } cases[] = { { Qt::Key_Return, QDialog::Accepted }, { Qt::Key_Enter, QDialog::Accepted },
        { Qt::Key_Escape, QDialog::Rejected } };
    for (const auto& c : cases) {
        // Each key gets a fresh dialog with a small picture.
        CBrowse dialog;
        dialog.m_image = QImage(40, 30, QImage::Format_RGB32);
        dialog.m_nWidth = 40;
        dialog.m_nHeight = 30;
        QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, c.key); });
        // A key that did not end the dialog would leave it running; end it as a failure.
        QTimer::singleShot(2000, &dialog, [&] { dialog.done(-1); });
        // -1 matches neither Accepted nor Rejected, so a timed-out case fails here.
        EXPECT_EQ(dialog.exec(), c.result) << c.key;
    }
}

} // namespace
} // namespace hueset
