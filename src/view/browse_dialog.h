#pragma once

#include <QDialog>
#include <QImage>

namespace hueset {

// Shows one finished result, sized to fit it, with its pixel size in the caption. The
// dialog only borrows the picture. A result larger than the screen's free area scrolls
// instead of running off the screen.
class CBrowse : public QDialog {
    Q_OBJECT
public:
    explicit CBrowse(QWidget* parent = nullptr);

    // Set all three before exec(); width and height are the picture's own size.
    QImage m_image;
    int m_nWidth = 0;
    int m_nHeight = 0;

    int exec() override;

    static QString captionFor(int width, int height);

protected:
    // The dialog has no buttons, so Enter ends it here rather than through a default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
};

} // namespace hueset
