// Prints the text on the X display's clipboard. The program's message boxes put their whole text
// there on Ctrl+C, so a test can read what a box says.
//
//   hueset_clipboard_probe
//
// Exits 1 when the clipboard holds no text.

#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString text = QGuiApplication::clipboard()->text();
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    return text.isEmpty() ? 1 : 0;
}
