/*
 * Tests PictureLoading, which runs a target reader and a stoppable source loader on the given
 * paths and hands each result to a Listener. A result that finished before listen is kept and
 * handed over on the first listen, target before source, and only once. HeldSource's readers
 * report a target 80 wide and keep the source decode waiting until release. abandon stops that
 * decode through its stop_token, and afterwards nothing more is delivered. A reader that throws
 * std::bad_alloc yields a result whose failure kind is OutOfMemory.
 */
#include "view/held_source.h"
#include "view/picture_loading.h"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace hueset {
namespace {

using namespace std::chrono_literals;

// What reached the listener, in order.
struct Deliveries {
    // Guards events: the listener's callbacks and seen() are called from different threads, as
    // every access here locks it.
    std::mutex mutex;
    std::vector<std::string> events;

    // Records each delivery as "target" or "source" plus the picture's width, so ordering and
    // content can be checked as strings.
    PictureLoading::Listener listener()
    {
        return {
            .targetRead =
                [this](const TargetSize& target) {
                    std::scoped_lock lock(mutex);
                    events.push_back("target " + std::to_string(target.size.width()));
                },
            .sourceLoaded =
                [this](const SourcePicture& source) {
                    std::scoped_lock lock(mutex);
                    events.push_back("source " + std::to_string(source.image.width()));
                },
        };
    }
    // Returns a copy taken under the lock, so the caller compares a stable snapshot.
    std::vector<std::string> seen()
    {
        std::scoped_lock lock(mutex);
        return events;
    }
};

TEST(PictureLoading, PathsReachTheReadersByteForByte)
{
    // Not UTF-8, and longer than the system's limit for a whole path.
    const QByteArray target = "/pictures/caf\xe9/t.jpg";
    // A 5000-byte directory name plus bytes that are not valid UTF-8 catches any conversion
    // through a text type or a length limit on the way to the readers.
    const QByteArray source = "/" + QByteArray(5000, 'd') + "/\xff\xfe.jpg";
    std::mutex mutex;
    QByteArray gotTarget, gotSource;
    PictureLoading loading(target, source,
        { .readTarget =
                [&](const QByteArray& path) {
                    std::scoped_lock lock(mutex);
                    gotTarget = path;
                    return TargetSize {};
                },
            .loadSource =
                [&](const QByteArray& path, std::stop_token) {
                    std::scoped_lock lock(mutex);
                    gotSource = path;
                    return SourcePicture {};
                } });
    // Waits at most ten seconds; on timeout the assertion ends the test instead of reading the
    // captured paths while a reader may still run.
    ASSERT_TRUE(loading.waitFinished(10s));
    // The readers wrote gotTarget and gotSource under this mutex on another thread, so reading
    // them needs it too.
    std::scoped_lock lock(mutex);
    EXPECT_EQ(gotTarget, target);
    EXPECT_EQ(gotSource, source);
}

TEST(PictureLoading, ResultsThatCameBeforeTheListenerAreKeptForIt)
{
    HeldSource held;
    PictureLoading loading("t", "s", held.readers());
    held.release(QImage(30, 20, QImage::Format_RGB32));
    ASSERT_TRUE(loading.waitFinished(10s));

    Deliveries deliveries;
    loading.listen(deliveries.listener());
    // Both results had already finished, yet they arrive on listen, target first.
    EXPECT_EQ(deliveries.seen(), (std::vector<std::string> { "target 80", "source 30" }));
    // Each result is handed over once.
    loading.listen(deliveries.listener());
    // Still two events: the second listen replays nothing already handed over.
    EXPECT_EQ(deliveries.seen().size(), 2u);
}

TEST(PictureLoading, TheTargetComesWhileTheSourceIsStillDecoding)
{
    HeldSource held;
    PictureLoading loading("t", "s", held.readers());
    Deliveries deliveries;
    loading.listen(deliveries.listener());
    // Polls for up to 10000 ms until the source decode has begun, so the target's delivery is
    // checked while the source is provably unfinished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.started.load(); }, 10000));
    EXPECT_EQ(deliveries.seen(), (std::vector<std::string> { "target 80" }));
    // A zero timeout returns false at once while the source is still held.
    EXPECT_FALSE(loading.waitFinished(0ms));

    held.release(QImage(30, 20, QImage::Format_RGB32));
    ASSERT_TRUE(loading.waitFinished(10s));
    EXPECT_EQ(deliveries.seen(), (std::vector<std::string> { "target 80", "source 30" }));
}

TEST(PictureLoading, AbandoningStopsTheDecodeAndDeliversNothingMore)
{
    HeldSource held;
    PictureLoading loading("t", "s", held.readers());
    Deliveries deliveries;
    loading.listen(deliveries.listener());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.started.load(); }, 10000));

    // Requests the held decode to stop; held.stopped then shows the loader's stop_token reached
    // it, and no source event follows.
    loading.abandon();
    ASSERT_TRUE(loading.waitFinished(10s));
    EXPECT_TRUE(held.stopped);
    EXPECT_EQ(deliveries.seen(), (std::vector<std::string> { "target 80" }));
    // A second abandon after finishing must be harmless.
    loading.abandon();
}

TEST(PictureLoading, ADecoderOutOfMemoryBecomesAFailure)
{
    std::optional<LoadFailureKind> target, source;
    std::mutex mutex;
    // Both readers throw std::bad_alloc; the test expects no exception to escape and instead a
    // delivered result of kind OutOfMemory for each.
    PictureLoading loading("t", "s",
        { .readTarget = [](const QByteArray&) -> TargetSize { throw std::bad_alloc(); },
            .loadSource
            = [](const QByteArray&, std::stop_token) -> SourcePicture { throw std::bad_alloc(); } });
    loading.listen({ .targetRead =
                         [&](const TargetSize& t) {
                             std::scoped_lock lock(mutex);
                             target = t.failure.kind;
                         },
        .sourceLoaded =
            [&](const SourcePicture& s) {
                std::scoped_lock lock(mutex);
                source = s.failure.kind;
            } });
    ASSERT_TRUE(loading.waitFinished(10s));
    std::scoped_lock lock(mutex);
    EXPECT_EQ(target, LoadFailureKind::OutOfMemory);
    EXPECT_EQ(source, LoadFailureKind::OutOfMemory);
}

} // namespace
} // namespace hueset
