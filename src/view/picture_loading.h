#pragma once

#include "imaging/picture_load.h"

#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace hueset {

// How the two pictures are read. Tests put slow or failing readers in their place.
struct PictureReaders {
    std::function<TargetSize(const QByteArray& path)> readTarget = readTargetSize;
    std::function<SourcePicture(const QByteArray& path, std::stop_token stop)> loadSource = loadSourcePicture;
};

// Opening the two pictures as a stage of its own. A worker thread, started as soon as the paths
// are known, reads the target's size (a header, quick) and then decodes the source, so that the
// window can be built and shown meanwhile. Results that come before anyone listens are kept.
class PictureLoading {
public:
    // Called on the worker thread, or at once by listen() for what is already there; never
    // after abandon() has returned. They must be quick: hand the result on and return.
    struct Listener {
        std::function<void(const TargetSize&)> targetRead;
        std::function<void(const SourcePicture&)> sourceLoaded;
    };

    PictureLoading(QByteArray targetPath, QByteArray sourcePath, PictureReaders readers = {});
    // Abandons the load and waits for the worker: a reader that honours the stop request
    // returns soon. At process exit, use waitFinished() instead to bound the wait.
    ~PictureLoading();

    PictureLoading(const PictureLoading&) = delete;
    PictureLoading& operator=(const PictureLoading&) = delete;

    const QByteArray& targetPath() const { return m_targetPath; }
    const QByteArray& sourcePath() const { return m_sourcePath; }

    // One listener for the life of the stage; a second call replaces the first.
    void listen(Listener listener);
    // Nobody wants the pictures any more: the decode is asked to stop and nothing more is
    // delivered. Safe to call more than once and from any thread.
    void abandon();
    // Whether the worker has finished, waiting at most that long.
    bool waitFinished(std::chrono::milliseconds timeout);

private:
    void run(std::stop_token stop);
    void deliverLocked();

    const QByteArray m_targetPath;
    const QByteArray m_sourcePath;
    const PictureReaders m_readers;

    std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    Listener m_listener;
    std::optional<TargetSize> m_target;
    std::optional<SourcePicture> m_source;
    bool m_bTargetDelivered = false;
    bool m_bSourceDelivered = false;
    bool m_bAbandoned = false;
    bool m_bFinished = false;

    // Last: the worker starts once everything above exists, and is stopped and joined first.
    std::jthread m_worker;
};

} // namespace hueset
