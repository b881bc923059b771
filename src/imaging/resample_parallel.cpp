/*
 * Splits [0, rows) into contiguous bands, no more than the hardware threads, the rows or the work
 * in kMinWorkPerBand units allow. It runs band 0 on the calling thread and the rest on new
 * threads, then joins them all.
 */
#include "imaging/resample_parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace hueset {

namespace {
// Below this much work a thread start costs more than it saves.
constexpr std::int64_t kMinWorkPerBand = 1 << 17;
} // namespace

void forEachRowBand(int rows, std::int64_t workPerRow, const std::function<void(int, int)>& body)
{
    if (rows <= 0)
        return;
    const std::int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    // For example, 1000 rows of 1000 units make 1e6 / 131072 = 7 bands at most.
    const std::int64_t byWork
        = std::max<std::int64_t>(1, rows * std::max<std::int64_t>(workPerRow, 1) / kMinWorkPerBand);
    const int bands = static_cast<int>(std::min({ cores, byWork, static_cast<std::int64_t>(rows) }));
    if (bands == 1) {
        body(0, rows);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(bands - 1));
    auto bandStart
        = [&](int band) { return static_cast<int>(static_cast<std::int64_t>(rows) * band / bands); };
    for (int band = 1; band < bands; ++band)
        workers.emplace_back(body, bandStart(band), bandStart(band + 1));
    body(0, bandStart(1));
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace hueset
