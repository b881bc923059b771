/*
 * Modal preview of one picture. exec() builds the layout just before running the dialog, so
 * m_image, m_nWidth and m_nHeight must be set beforehand. The dialog is sized to the picture plus
 * scroll bars where the screen's free area is too small. It is centred over the owner window and
 * then pulled back inside the free area. Enter accepts it.
 */
#include "view/browse_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace hueset {

CBrowse::CBrowse(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
}

QString CBrowse::captionFor(int width, int height)
{
    return QString::asprintf("预览  图片大小:%d x %d", width, height);
}

int CBrowse::exec()
{
    // The widgets and size are built from the fields as they stand at this moment.
    OnInitDialog();
    return QDialog::exec();
}

void CBrowse::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CBrowse::OnInitDialog()
{
    auto* picture = new QLabel;
    picture->setAlignment(Qt::AlignCenter);
    picture->setAutoFillBackground(true);
    if (!m_image.isNull())
        picture->setPixmap(QPixmap::fromImage(m_image));
    // The label takes m_nWidth x m_nHeight, not the pixmap's size, and a null image leaves an
    // empty label of that size.
    picture->setFixedSize(m_nWidth, m_nHeight);

    auto* scroll = new QScrollArea;
    scroll->setWidget(picture);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // The client area is the picture's size; only where the free area of the screen is
    // smaller does the dialog shrink and the picture scroll.
    QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen();
    // With no screen at all, a 4096-pixel square stands in as the free area.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
    // These are estimates of the window frame and title bar, each with 16 pixels of slack.
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2 + 16;
    const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 16;
    QSize client(m_nWidth, m_nHeight);
    const QSize room(available.width() - frameWidth, available.height() - titleHeight);
    if (client.width() > room.width() || client.height() > room.height()) {
        // Once scrolling is needed, the scroll-bar extent is added so the bars do not cover the
        // picture, still capped at the room. For example, 3000x500 with room 1900x1000 and a bar
        // of 16 gives 1900x516.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        client = QSize(
            std::min(client.width() + bar, room.width()), std::min(client.height() + bar, room.height()));
    }
    resize(client);

    const QRect over = owner ? owner->frameGeometry() : available;
    // Before the dialog is shown, frameSize may be smaller than the requested client size, so it
    // is expanded to at least that.
    QRect placed(QPoint(0, 0), frameSize().expandedTo(client));
    placed.moveCenter(over.center());
    // The upper bound never drops below the lower one, so std::clamp keeps its precondition. A
    // dialog wider than the free area is pinned to its left edge.
    placed.moveLeft(std::clamp(
        placed.left(), available.left(), std::max(available.left(), available.right() - placed.width())));
    placed.moveTop(std::clamp(
        placed.top(), available.top(), std::max(available.top(), available.bottom() - placed.height())));
    move(placed.topLeft());

    setWindowTitle(captionFor(m_nWidth, m_nHeight));
}

} // namespace hueset
