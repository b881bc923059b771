// Seen first by the widget-free layers only: every Qt Widgets header includes this one, in
// whatever form the widget header was named (<QWidget> or <QtWidgets/QWidget>).
#error "A widget-free layer (imaging/, colour/) includes a Qt Widgets header"
// A missing include is fatal, so the compiler stops here instead of listing the widget header's
// every line as an error.
#include "the widget-free layers use no widgets"
