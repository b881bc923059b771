#pragma once

#include <cstdint>
#include <functional>

namespace hueset {

// Runs body(firstRow, endRow) over [0, rows) in contiguous bands, one per core, on the
// calling thread alone when the work (rows x workPerRow, in rough per-sample units) is too
// small to pay for starting threads. Returns when every band is done.
void forEachRowBand(int rows, std::int64_t workPerRow, const std::function<void(int, int)>& body);

// The SIMD target that dynamic dispatch runs every kernel on, on this machine.
const char* simdKernelTarget();

} // namespace hueset
