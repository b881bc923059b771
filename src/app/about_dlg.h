#pragma once

#include <QDialog>

namespace hueset {

// Name, version and authors of the tool, with its icon and an OK button.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace hueset
