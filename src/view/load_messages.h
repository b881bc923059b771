#pragma once

#include "imaging/picture_load.h"

#include <QString>

namespace hueset {

// Which of the two pictures a sentence is about.
enum class PictureRole { Target, Source };

// The one place where a failure to open a picture becomes a sentence for the user. shownName
// is the file as the user gave it.
QString loadFailureText(const LoadFailure& failure, PictureRole role, const QString& shownName);

// The notice over a picture that was read only in part.
QString damagedPictureText(const QString& shownName);

// The notice over a picture whose colour profile could not be read.
QString profileIgnoredText(const QString& shownName);

// The quiet notice while the source picture is being opened.
QString pictureLoadingText(const QString& shownName);

// Why a result cannot be made yet: the source picture is still being opened.
QString pictureStillLoadingText(const QString& shownName);

} // namespace hueset
