#pragma once

#include "panel/but_bar_state.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace hueset {

// The strip of six picture buttons: flip horizontally, flip vertically, rotate clockwise,
// rotate counter-clockwise, zoom in, zoom out. It only reports which one was clicked.
class ButBar : public QWidget {
    Q_OBJECT
public:
    // A button's tip shows this long after the pointer came onto it.
    static constexpr int kTipDelayMs = 300;

    explicit ButBar(QWidget* parent = nullptr);
    // Pictures from the first of these folders that holds a picture file.
    explicit ButBar(const QStringList& pictureDirs, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    qsizetype PictureCount() const { return m_pictures.size(); }
    const ButBarState& State() const { return m_state; }
    // Reports a click on that button as a release over it would (posted).
    void Click(int nIndex);

Q_SIGNALS:
    // Posted: it arrives after the release has been handled, never inside it.
    void clicked(int nIndex);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowTip();

    ButBarState m_state;
    QTimer m_tipTimer;
    QPoint m_tipPos;
    QList<QImage> m_pictures;
};

} // namespace hueset
