/*
 * Checks the program icon and the about box with GoogleTest and QTest: the icon must give a
 * non-null 32 by 32 pixmap, and the dialog must show its title, its label texts, a label named
 * icon with a pixmap and a single default OK button. A real click on that button must hide the
 * dialog with an accepted result.
 */
#include "app/about_dlg.h"
#include "app/hueset_app.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace hueset {
namespace {

TEST(ApplicationIcon, IsBuiltIntoTheProgram)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

TEST(AboutDlg, ShowsNameVersionIconAndClosesWithOk)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Hueset"));

    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Hueset Version 1.0")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Demonstration of QColorMatrix class")));
    // filter matches substrings, so exactly one label must mention authors, whatever the rest of
    // its text says.
    EXPECT_TRUE(texts.filter(QStringLiteral("authors")).size() == 1) << "author notice";

    const auto* icon = about.findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());

    const QList<QPushButton*> buttons = about.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(buttons.front()->isDefault());

    // The dialog is shown and waited on until exposed, so isVisible afterwards tells whether the
    // click closed it.
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
} // namespace hueset
