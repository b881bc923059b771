#pragma once

namespace hueset {

// Everything the imaging layer sets for the whole process: Qt's image-reader limit and the
// kernels' SIMD switch. Made once at start-up, before the first picture is read; the program,
// its tests, probes and benchmarks all set themselves up through this one call.
void configureImaging();

} // namespace hueset
