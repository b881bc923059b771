#pragma once

namespace hueset {

// The SIMD target that dynamic dispatch runs the kernels on, on this machine.
const char* simdKernelTarget();

} // namespace hueset
