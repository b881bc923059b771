/*
 * Builds the about box: the icon at the top left, three fixed lines of text in the middle and a
 * vertical button box with one OK button on the right. The dialog is held at its layout's size.
 */
#include "app/about_dlg.h"

#include "app/hueset_app.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace hueset {

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Hueset"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(applicationIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    // These lines are plain literals, so they are not translated.
    for (const QString& line :
        { QStringLiteral("Hueset Version 1.0"), QStringLiteral("Demonstration of QColorMatrix class"),
            QStringLiteral("Copyright (C) the Hueset authors, GPL-3.0-or-later") })
        texts->addWidget(new QLabel(line, this));

    // The one button says "OK" whatever the interface language.
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    // Stretch 1 gives any extra width to the text column.
    layout->addLayout(texts, 1);
    layout->addWidget(buttons);
    // Fixes the dialog at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace hueset
