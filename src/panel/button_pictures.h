#pragma once

#include <QImage>
#include <QList>
#include <QStringList>

namespace hueset {

// The folders searched for "but.bmp" and "but_dis.bmp", in order: "res/" under the current
// folder first, then the copies installed with the program (beside it, then the data folder),
// so that a host that starts the tool from elsewhere still gets its buttons.
QStringList ButtonPictureDirs();

// The 16 x 16 pictures of both files of the first folder that holds either of them: every
// 16-pixel column of "but.bmp", then of "but_dis.bmp", with magenta made transparent. A file
// that cannot be read adds nothing.
QList<QImage> LoadButtonPictures(const QStringList& dirs);

} // namespace hueset
