// Seen first by the widget-free layers only: every Qt Print Support header includes this one.
#error "A widget-free layer (imaging/, colour/) includes a Qt Print Support header"
// A missing include is fatal, so the compiler stops here instead of listing the widget header's
// every line as an error.
#include "the widget-free layers use no widgets"
