#pragma once

namespace hueset {

// Lets assistive tools see the six picture buttons of every ButBar as buttons named by their
// tips, with a press action. A process-wide setting, made once at start-up: Qt keeps the
// interface it first made for a widget, so this comes before the first ButBar is created.
// Safe to call more than once.
void InstallButBarAccessibility();

} // namespace hueset
