#pragma once

namespace hueset {

// Starts the tool from the host's command line and runs it until the window closes.
// Returns the process exit status.
int runApplication(int argc, char** argv);

} // namespace hueset
