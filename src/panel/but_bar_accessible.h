#pragma once

namespace hueset {

// Lets assistive tools see the six picture buttons of every ButBar as buttons named by their
// tips, with a press action. Safe to call more than once.
void InstallButBarAccessibility();

} // namespace hueset
