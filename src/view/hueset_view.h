#pragma once

#include <QWidget>

namespace hueset {

// The picture view: shows the source picture with the colour adjustments, the crop
// frame, and produces the result.
class CHuesetView : public QWidget {
    Q_OBJECT
public:
    CHuesetView(const QString& targetPath, const QString& sourcePath, QWidget* parent = nullptr);

Q_SIGNALS:
    // The user ended the editing (OK after a successful save, an accepted default, Cancel):
    // the main window closes.
    void closeRequested();

private:
    QString m_strTargetPath;
    QString m_strSourcePath;
};

} // namespace hueset
