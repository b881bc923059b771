#pragma once

#include "app/host_notify.h"
#include "app/launch.h"

#include <memory>
#include <string>

namespace hueset {

// What start-up needs from the system it runs on. Each system has one source file with its
// forms: platform_x11.cpp (X11 and POSIX) and platform_win32.cpp; the build compiles the one
// that fits.

// Text in the system's own form: bytes on POSIX, UTF-16 on Windows. The launch values stay in
// it until they are handed to Qt, so that a file name reaches us exactly as the host wrote it.
#ifdef _WIN32
using SystemString = std::wstring;
#else
using SystemString = std::string;
#endif
using SystemLaunchValues = BasicLaunchValues<SystemString>;

// The text the host wrote after the program's own name. Windows keeps the raw command line, so
// it is read from there, the program's path taken off by the system's quoting rules; a POSIX
// system hands over only the argument vector, whose arguments after the program are joined
// with single blanks.
SystemString hostCommandText(int argc, char** argv);

// The host's way of being told on close.
std::unique_ptr<HostNotifier> makeHostNotifier();

// Whether windows can be shown at all; without that the toolkit would end the process.
bool windowSystemAvailable();

} // namespace hueset
