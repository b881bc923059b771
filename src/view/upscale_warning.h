#pragma once

#include "view/crop_mapping.h"

#include <QSize>
#include <QString>
#include <optional>

class QPainter;

namespace hueset {

class CCropTracker;

// How many times the result enlarges the picture pixels under the crop frame: the larger
// of the two directions' factors. Nothing when the result is not enlarged, when the frame
// covers no picture pixel or when the target's size is unknown.
std::optional<double> upscaleFactor(const SourceBox& box, QSize target);

// The warning line under the size label, "放大 3.8 倍", empty without an enlargement. The
// factor is rounded up to a tenth, so that any enlargement reads more than 1.0.
QString upscaleWarningText(const SourceBox& box, QSize target);

// The crop frame's tooltip: the picture pixels under it and the size they become,
// "原图 1240 x 930 → 800 x 600"; empty when either size is unknown.
QString cropToolTipText(const SourceBox& box, QSize target);

// Draws the warning line in its warning colour just under the frame's size label.
void drawUpscaleWarning(QPainter& painter, const CCropTracker& crop, const QString& text);

} // namespace hueset
