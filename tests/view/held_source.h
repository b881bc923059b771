#pragma once

#include "view/picture_loading.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace hueset {

// Readers whose source decode holds until the test lets it go or the load is abandoned, as a
// slow decode of a huge or hostile file would. The target's size comes at once.
class HeldSource {
public:
    TargetSize target;
    std::atomic<bool> started = false;
    std::atomic<bool> stopped = false; // the decode saw the stop request

    explicit HeldSource(QSize targetSize = { 80, 60 }) { target.size = targetSize; }

    PictureReaders readers()
    {
        return {
            .readTarget = [this](const QByteArray&) { return target; },
            .loadSource =
                [this](const QByteArray&, std::stop_token stop) {
                    started = true;
                    std::unique_lock lock(m_mutex);
                    m_released.wait(lock, stop, [this] { return m_bReleased; });
                    if (stop.stop_requested()) {
                        stopped = true;
                        SourcePicture cancelled;
                        cancelled.failure.kind = LoadFailureKind::Cancelled;
                        return cancelled;
                    }
                    return m_result;
                },
        };
    }

    void release(SourcePicture result)
    {
        std::scoped_lock lock(m_mutex);
        m_result = std::move(result);
        m_bReleased = true;
        m_released.notify_all();
    }

    void release(const QImage& picture)
    {
        SourcePicture result;
        result.image = picture.convertToFormat(QImage::Format_RGB32);
        release(std::move(result));
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_released;
    bool m_bReleased = false;
    SourcePicture m_result;
};

} // namespace hueset
