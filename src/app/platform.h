#pragma once

#include "app/host_notify.h"

#include <memory>

namespace hueset {

// What start-up needs from the system it runs on. Each system has one source file with its
// forms: platform_x11.cpp and platform_win32.cpp; the build compiles the one that fits.

// The host's way of being told on close.
std::unique_ptr<HostNotifier> makeHostNotifier();

// Whether windows can be shown at all; without that the toolkit would end the process.
bool windowSystemAvailable();

} // namespace hueset
