#include "imaging/kernel_runtime.h"

#include "imaging/kernel_target.h"

#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <cstdlib>
#include <sys/mman.h>
#endif

namespace hueset {

// Silent unless asked for: QT_LOGGING_RULES="hueset.imaging.kernels.debug=true".
Q_LOGGING_CATEGORY(lcKernels, "hueset.imaging.kernels", QtInfoMsg)

namespace {

// Below this much work (in the callers' per-sample units) waking a thread costs more than it saves.
constexpr std::int64_t kMinParallelWork = 1 << 17;
// A chunk this large keeps the atomic counter out of the profile; many chunks per thread keep
// the last one short, so no thread waits long for another.
constexpr std::int64_t kMinChunkWork = 1 << 15;
constexpr int kChunksPerThread = 16;

std::atomic<bool> g_simdEnabled { true };
std::atomic<int> g_threadLimit { 0 };

int coreCount()
{
    static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return cores;
}

struct Job {
    const std::function<void(int, int)>* body = nullptr;
    int rows = 0;
    int chunkRows = 1;
    int helpersWanted = 0;
    int helpers = 0; // guarded by the pool's mutex
    std::atomic<int> nextChunk { 0 };

    void drain()
    {
        for (;;) {
            const int first = nextChunk.fetch_add(1, std::memory_order_relaxed) * chunkRows;
            if (first >= rows)
                return;
            (*body)(first, std::min(rows, first + chunkRows));
        }
    }
};

// The workers sleep between jobs. One job runs at a time; the thread that brings it works on it
// too and does not return before every helper has left it, so a job can live on its stack.
class KernelPool {
public:
    static KernelPool& instance()
    {
        static KernelPool pool;
        return pool;
    }

    ~KernelPool()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    // False when another job holds the pool; the caller then runs the job alone.
    bool tryRun(Job& job)
    {
        bool idle = false;
        if (!m_submitting.compare_exchange_strong(idle, true, std::memory_order_acquire))
            return false;
        {
            const std::lock_guard lock(m_mutex);
            while (static_cast<int>(m_workers.size()) < job.helpersWanted)
                m_workers.emplace_back([this] { workerLoop(); });
            m_job = &job;
            ++m_generation;
        }
        m_wake.notify_all();
        job.drain();
        {
            std::unique_lock lock(m_mutex);
            m_job = nullptr; // no late helper joins a job whose rows are all taken
            m_done.wait(lock, [this] { return m_busy == 0; });
        }
        m_submitting.store(false, std::memory_order_release);
        return true;
    }

private:
    KernelPool() = default;

    void workerLoop()
    {
        std::uint64_t seen = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || (m_job != nullptr && m_generation != seen); });
            if (m_stop)
                return;
            seen = m_generation;
            Job* job = m_job;
            if (job->helpers >= job->helpersWanted)
                continue;
            ++job->helpers;
            ++m_busy;
            lock.unlock();
            job->drain();
            lock.lock();
            if (--m_busy == 0)
                m_done.notify_all();
        }
    }

    std::atomic<bool> m_submitting { false };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
    Job* m_job = nullptr;
    std::uint64_t m_generation = 0;
    int m_busy = 0;
    bool m_stop = false;
};

} // namespace

void forEachRowChunk(int rows, std::int64_t workPerRow, const std::function<void(int, int)>& body)
{
    if (rows <= 0)
        return;
    workPerRow = std::max<std::int64_t>(workPerRow, 1);
    const int threads = kernelThreads();
    if (threads == 1 || rows == 1 || rows * workPerRow < kMinParallelWork) {
        body(0, rows);
        return;
    }
    const std::int64_t byWork = (kMinChunkWork + workPerRow - 1) / workPerRow;
    const std::int64_t bySpread = rows / (static_cast<std::int64_t>(threads) * kChunksPerThread);
    Job job;
    job.body = &body;
    job.rows = rows;
    job.chunkRows = static_cast<int>(std::clamp<std::int64_t>(std::max(byWork, bySpread), 1, rows));
    const int chunks = (rows + job.chunkRows - 1) / job.chunkRows;
    job.helpersWanted = std::min(threads, chunks) - 1;
    if (job.helpersWanted < 1 || !KernelPool::instance().tryRun(job))
        body(0, rows);
}

void setKernelThreadLimit(int threads)
{
    g_threadLimit.store(std::max(threads, 0));
}

int kernelThreads()
{
    const int limit = g_threadLimit.load();
    return limit > 0 ? std::min(limit, coreCount()) : coreCount();
}

void setSimdKernelsEnabled(bool enabled)
{
    g_simdEnabled.store(enabled);
}

bool simdKernelsEnabled()
{
    return g_simdEnabled.load();
}

const char* kernelPath()
{
    return simdKernelsEnabled() ? simdKernelTarget() : "scalar";
}

#if defined(__linux__)
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// A buffer larger than this is never kept back: holding it would cost more than faulting in another.
constexpr std::size_t kLargestKept = std::size_t(256) << 20;

// The last large buffer given back, kept for the next image of about its size: a fresh one is
// zeroed page by page by the system on first write, which costs a 24-megapixel turn about as
// much as the turn. At most one is kept.
class BufferShelf {
public:
    static BufferShelf& instance()
    {
        static BufferShelf shelf;
        return shelf;
    }

    ~BufferShelf() { std::free(m_buffer); }

    // A buffer of at least `bytes` and less than twice that (its size in `held`), or null.
    void* take(std::size_t bytes, std::size_t& held)
    {
        const std::lock_guard lock(m_mutex);
        if (m_buffer == nullptr || m_bytes < bytes || m_bytes / 2 >= bytes)
            return nullptr;
        held = m_bytes;
        return std::exchange(m_buffer, nullptr);
    }

    void giveBack(void* buffer, std::size_t bytes)
    {
        if (bytes <= kLargestKept) {
            const std::lock_guard lock(m_mutex);
            std::swap(buffer, m_buffer);
            m_bytes = bytes;
        }
        std::free(buffer);
    }

private:
    std::mutex m_mutex;
    void* m_buffer = nullptr;
    std::size_t m_bytes = 0;
};

struct KernelBuffer {
    void* data;
    std::size_t bytes;
};

void releaseKernelBuffer(void* info)
{
    auto* buffer = static_cast<KernelBuffer*>(info);
    BufferShelf::instance().giveBack(buffer->data, buffer->bytes);
    delete buffer;
}

} // namespace
#endif

QImage newKernelImage(const QSize& size)
{
#if defined(__linux__)
    const auto bytesPerLine = static_cast<qsizetype>(std::max(size.width(), 0)) * 4;
    const auto bytes
        = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(std::max(size.height(), 0));
    // Below a few huge pages the allocator's recycled memory serves as well.
    if (bytes >= 4 * kHugePage && bytesPerLine <= std::numeric_limits<int>::max()) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        std::size_t held = rounded;
        void* data = BufferShelf::instance().take(rounded, held);
        if (data == nullptr) {
            data = std::aligned_alloc(kHugePage, rounded);
            if (data == nullptr)
                return QImage();
            madvise(data, rounded, MADV_HUGEPAGE); // only advice: without it the pages are small
        }
        auto* buffer = new KernelBuffer { data, held };
        QImage image(static_cast<uchar*>(data), size.width(), size.height(), bytesPerLine,
            QImage::Format_RGB32, releaseKernelBuffer, buffer);
        if (image.isNull())
            releaseKernelBuffer(buffer);
        return image;
    }
#endif
    return QImage(size, QImage::Format_RGB32);
}

void configureKernelsFromEnvironment()
{
    setSimdKernelsEnabled(qEnvironmentVariableIntValue("HUESET_SCALAR_KERNELS") == 0);
    qCDebug(lcKernels) << "pixel kernels:" << kernelPath() << "on" << kernelThreads() << "threads";
}

} // namespace hueset
