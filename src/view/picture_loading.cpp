#include "view/picture_loading.h"

#include <new>

namespace hueset {

namespace {

// A decoder that runs out of memory must not take the process with it from a worker thread:
// the user gets the reason instead.
template <class Read> auto guarded(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        decltype(read()) result;
        result.failure.kind = LoadFailureKind::OutOfMemory;
        return result;
    }
}

} // namespace

PictureLoading::PictureLoading(QByteArray targetPath, QByteArray sourcePath, PictureReaders readers)
    : m_targetPath(std::move(targetPath))
    , m_sourcePath(std::move(sourcePath))
    , m_readers(std::move(readers))
    , m_worker([this](std::stop_token stop) { run(stop); })
{
}

PictureLoading::~PictureLoading()
{
    abandon();
}

void PictureLoading::run(std::stop_token stop)
{
    // The target first: it is only a header, and the crop frame waits for its size.
    TargetSize target = guarded([&] { return m_readers.readTarget(m_targetPath); });
    {
        std::scoped_lock lock(m_mutex);
        m_target = std::move(target);
        deliverLocked();
    }
    std::optional<SourcePicture> source;
    if (!stop.stop_requested())
        source = guarded([&] { return m_readers.loadSource(m_sourcePath, stop); });
    std::scoped_lock lock(m_mutex);
    m_source = std::move(source);
    deliverLocked();
    m_bFinished = true;
    m_finishedChanged.notify_all();
}

void PictureLoading::deliverLocked()
{
    // Delivering under the lock is what lets abandon() promise that no call comes after it.
    if (m_bAbandoned)
        return;
    if (m_target && !m_bTargetDelivered && m_listener.targetRead) {
        m_bTargetDelivered = true;
        m_listener.targetRead(*m_target);
    }
    if (m_source && !m_bSourceDelivered && m_listener.sourceLoaded) {
        m_bSourceDelivered = true;
        m_listener.sourceLoaded(*m_source);
    }
}

void PictureLoading::listen(Listener listener)
{
    std::scoped_lock lock(m_mutex);
    m_listener = std::move(listener);
    deliverLocked();
}

void PictureLoading::abandon()
{
    m_worker.request_stop();
    std::scoped_lock lock(m_mutex);
    m_bAbandoned = true;
    m_listener = {};
}

bool PictureLoading::waitFinished(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_finishedChanged.wait_for(lock, timeout, [this] { return m_bFinished; });
}

} // namespace hueset
