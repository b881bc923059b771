#pragma once

#include "app/host_notify.h"

namespace hueset {

// Tells the host as it expects on its own system: the first top-level window of any class whose
// title matches without regard to case (FindWindow with no class name) has message 1210 posted
// to it. Posting neither waits for the host nor learns whether it arrived.
class Win32HostNotifier : public HostNotifier {
public:
    void notify(const HostNotification& notification) override;
};

} // namespace hueset
