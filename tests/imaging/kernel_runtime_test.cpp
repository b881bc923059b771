/*
 * Checks the row-parallel kernel runtime and its image buffers. forEachRowChunk must hand every
 * row in [0, rows) to the body exactly once: at every thread limit, when nested, and when several
 * threads call it at once. newKernelImage must give RGB32 images, and a large buffer given back
 * must serve a later request of about the same size. setKernelThreadLimit changes a setting every
 * later call sees, so each test that sets it holds a ThreadLimitGuard.
 */
#include "imaging/kernel_runtime.h"

#include <QImage>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace hueset {
namespace {

struct ThreadLimitGuard {
    // Runs even when an ASSERT ends the test early, so the next test starts with the limit at 0,
    // the value the zero-thread cases use.
    ~ThreadLimitGuard() { setKernelThreadLimit(0); }
};

// Counts how often each row is visited; a row visited twice or never is a lost or doubled chunk.
struct RowTally {
    // One atomic counter per row, because chunks of one call may run on several threads at once.
    std::vector<std::atomic<int>> visits;
    explicit RowTally(int rows)
        : visits(static_cast<std::size_t>(rows))
    {
    }
    // Counts the half-open range [first, end), matching the chunk bounds forEachRowChunk passes.
    void visit(int first, int end)
    {
        for (int y = first; y < end; ++y)
            visits[static_cast<std::size_t>(y)].fetch_add(1, std::memory_order_relaxed);
    }
    // A row is wrong when it was visited zero times or more than once; with 7 rows, chunk [0, 4)
    // run twice and [4, 7) once gives 4.
    int wrongRows() const
    {
        int wrong = 0;
        for (const auto& v : visits)
            wrong += v.load() != 1;
        return wrong;
    }
};

TEST(KernelRuntime, EveryRowRunsExactlyOnce)
{
    ThreadLimitGuard guard;
    // A threads value of 0 is the default setting that ThreadLimitGuard restores, so five cases
    // run under the same setting other tests see.
    const struct {
        const char* name;
        int rows;
        std::int64_t workPerRow;
        int threads;
    } cases[] = {
        { .name = "too little work to share", .rows = 7, .workPerRow = 10, .threads = 0 },
        { .name = "one row", .rows = 1, .workPerRow = 1 << 24, .threads = 0 },
        { .name = "many small chunks", .rows = 4099, .workPerRow = 1 << 12, .threads = 0 },
        { .name = "few heavy rows", .rows = 3, .workPerRow = 1 << 22, .threads = 0 },
        { .name = "rows not a multiple of the chunk", .rows = 1081, .workPerRow = 1 << 10, .threads = 0 },
        { .name = "one thread", .rows = 500, .workPerRow = 1 << 16, .threads = 1 },
        { .name = "more threads than cores", .rows = 500, .workPerRow = 1 << 16, .threads = 64 },
    };
    for (const auto& c : cases) {
        setKernelThreadLimit(c.threads);
        for (int round = 0; round < 3; ++round) { // the pool is reused between calls
            RowTally tally(c.rows);
            forEachRowChunk(c.rows, c.workPerRow, [&](int first, int end) {
                // An ASSERT inside the lambda returns only from the lambda; an empty or reversed
                // chunk still fails the test, and its rows stay unvisited, so wrongRows reports
                // them as well.
                ASSERT_LT(first, end);
                tally.visit(first, end);
            });
            EXPECT_EQ(tally.wrongRows(), 0) << c.name << ", round " << round;
        }
    }
    // Zero rows must not call the body at all, however heavy the work per row.
    int calls = 0;
    forEachRowChunk(0, 1 << 20, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0) << "no rows, no call";
}

TEST(KernelRuntime, OneThreadRunsOnTheCaller)
{
    ThreadLimitGuard guard;
    setKernelThreadLimit(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere { 0 };
    // Adds one for each chunk that ran on a thread other than the caller; with a limit of 1 every
    // chunk must run on the calling thread.
    forEachRowChunk(300, 1 << 20, [&](int, int) { elsewhere += std::this_thread::get_id() != caller; });
    EXPECT_EQ(elsewhere.load(), 0);
}

TEST(KernelRuntime, NestedAndConcurrentCallsFinishWithoutWaitingForEachOther)
{
    // A kernel body that runs a kernel, and several threads running kernels at once (a loading
    // thread while the view paints): the busy pool lets them run on their own threads.
    constexpr int kOuter = 64;
    constexpr int kInner = 300;
    // Outer row y runs a whole inner kernel whose rows land in slots y * kInner to y * kInner +
    // kInner - 1; outer row 2, inner row 5 is slot 605, and each of the 19200 slots must end with
    // one visit.
    const auto nested = [&](RowTally& inner) {
        forEachRowChunk(kOuter, 1 << 16, [&](int first, int end) {
            for (int y = first; y < end; ++y)
                forEachRowChunk(
                    kInner, 1 << 16, [&](int a, int b) { inner.visit(y * kInner + a, y * kInner + b); });
        });
    };
    std::vector<RowTally> tallies;
    // All four tallies are built before any thread takes a reference to one, so none is moved
    // while a kernel writes into it.
    tallies.reserve(4);
    for (int n = 0; n < 4; ++n)
        tallies.emplace_back(kOuter * kInner);
    std::vector<std::thread> threads;
    for (int n = 1; n < 4; ++n)
        threads.emplace_back([&, n] { nested(tallies[static_cast<std::size_t>(n)]); });
    // The calling thread runs the first set itself while three other threads run the rest at the
    // same time.
    nested(tallies[0]);
    for (std::thread& t : threads)
        t.join();
    for (const RowTally& tally : tallies)
        EXPECT_EQ(tally.wrongRows(), 0);
}

TEST(KernelRuntime, LargeImageBufferGivenBackServesTheNextOfAboutItsSizeOnly)
{
#if !defined(__linux__)
    GTEST_SKIP() << "large buffers are kept back on Linux only";
#else
    // 3000 × 2000 at four bytes a pixel is 24,000,000 bytes.
    const QSize large(3000, 2000);
    const uchar* kept = nullptr;
    {
        QImage first = newKernelImage(large);
        ASSERT_EQ(first.format(), QImage::Format_RGB32);
        ASSERT_EQ(first.size(), large);
        // Only the address is kept; the image goes away at the end of this block, which gives its
        // buffer back.
        kept = first.constBits();
        first.fill(0xff102030u);
        ASSERT_EQ(first.constBits(), kept) << "a kernel writes into the buffer, not into a copy";
    }
    {
        QImage turned = newKernelImage(large.transposed());
        EXPECT_EQ(turned.constBits(), kept) << "the same bytes serve the turned size";
        turned.fill(0xff000000u);
        // While that one holds the buffer, another image gets its own.
        const QImage other = newKernelImage(large);
        EXPECT_NE(other.constBits(), kept);
    }
    // A quarter of the size would leave most of the kept buffer idle.
    const QImage small = newKernelImage(QSize(1500, 1500));
    EXPECT_NE(small.constBits(), kept);
    EXPECT_EQ(small.size(), QSize(1500, 1500));
    // After the smaller request, the large size must still get the kept buffer.
    const QImage again = newKernelImage(large);
    EXPECT_EQ(again.constBits(), kept) << "the small one did not take the kept buffer away";
#endif
}

} // namespace
} // namespace hueset
