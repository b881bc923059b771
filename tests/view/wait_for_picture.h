#pragma once

#include "view/hueset_view.h"

#include <QTest>

namespace hueset {

// Runs the event queue until the view's loading stage has delivered the source picture.
inline bool waitForPicture(const CHuesetView& view)
{
    return QTest::qWaitFor([&] { return !view.isLoading(); }, 10000);
}

} // namespace hueset
