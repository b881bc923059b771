#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>

namespace hueset {

// Where every pixel kernel runs: one persistent pool of worker threads that the calling thread
// joins, and the one switch between the SIMD forms and their scalar references.

// Runs body(firstRow, endRow) over [0, rows) in small chunks of consecutive rows, handed out to
// whichever thread comes free next, so a core that another process holds only delays the chunk
// it is on. The calling thread takes part; the call returns when every row is done. Work below
// what a wake-up costs (rows x workPerRow, in rough per-sample units) runs on the caller alone,
// as does a call made while the pool is busy (from a kernel body or from another thread), so
// calls never wait for each other. Bodies must not throw.
void forEachRowChunk(int rows, std::int64_t workPerRow, const std::function<void(int, int)>& body);

// How many threads the kernels may use, the caller included: 0 (the default) means one per
// core. For measurements that compare one core with several.
void setKernelThreadLimit(int threads);
int kernelThreads();

// Turns the SIMD forms of every kernel off (or back on) for the whole process. Each SIMD form
// gives the levels of its scalar reference, or a neighbouring level at a rounding tie.
void setSimdKernelsEnabled(bool enabled);
bool simdKernelsEnabled();
// "scalar", or the name of the SIMD target that dynamic dispatch chose on this machine.
const char* kernelPath();

// A new Format_RGB32 image for a kernel to fill: its pixels are undefined until the kernel
// writes every one (a null image when there is no memory for it). A large one lies on huge
// pages where the system has them, and reuses the last large buffer given back when its size
// fits: a fresh buffer costs a page fault every 4 KiB and the system's zeroing on first write,
// together more than a 24-megapixel turn itself.
QImage newKernelImage(const QSize& size);

// Start-up: HUESET_SCALAR_KERNELS=1 in the environment turns the SIMD forms off; the chosen
// path goes to the log category "hueset.imaging.kernels" (debug level).
void configureKernelsFromEnvironment();

} // namespace hueset
