// Prints the text of the X display's clipboard, or with --selection of its primary selection
// (the text last selected with the mouse), so that a test can read what a window says.
//
//   hueset_clipboard_probe [--selection]
//
// Exits 1 when there is no text.

#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool selection = argc > 1 && std::strcmp(argv[1], "--selection") == 0;
    QGuiApplication app(argc, argv);
    const QString text
        = QGuiApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    return text.isEmpty() ? 1 : 0;
}
