#include "LoopLibrary.h"

#include "Log.h"

#include <tuple>

namespace camsim {

bool LoopLibrary::Key::operator<(const Key& other) const {
    const auto tie = [](const VideoFormat& f) {
        return std::tie(f.codec, f.width, f.height, f.fps, f.bitrateKbps, f.keyFrameInterval);
    };
    return tie(format) < tie(other.format);
}

LoopLibrary::LoopLibrary(std::string source, double seconds)
    : m_source(std::move(source)), m_seconds(seconds) {
    m_worker = std::thread([this] { work(); });
}

LoopLibrary::~LoopLibrary() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

VideoLoopPtr LoopLibrary::build(const VideoFormat& format, std::string* error) const {
    logInfo("encoding the %s loop (%s)", format.describe().c_str(),
            m_source.empty() ? "test pattern" : m_source.c_str());
    return m_source.empty() ? buildPatternLoop(format, m_seconds, error)
                            : buildSourceLoop(m_source, format, m_seconds, error);
}

VideoLoopPtr LoopLibrary::get(const VideoFormat& format, std::string* error) {
    if (VideoLoopPtr loop = find(format)) {
        return loop;
    }
    VideoLoopPtr loop = build(format, error);
    std::lock_guard lock(m_mutex);
    if (!loop) {
        return nullptr;
    }
    // Another thread may have built it meanwhile; keep one copy so that cameras share it.
    auto [it, inserted] = m_loops.emplace(Key{format}, loop);
    return it->second;
}

VideoLoopPtr LoopLibrary::find(const VideoFormat& format) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_loops.find(Key{format});
    return it == m_loops.end() ? nullptr : it->second;
}

void LoopLibrary::request(const VideoFormat& format, std::function<void(VideoLoopPtr)> ready) {
    if (VideoLoopPtr loop = find(format)) {
        ready(loop);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.emplace_back(format, std::move(ready));
    }
    m_wake.notify_all();
}

void LoopLibrary::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_requests.empty(); });
        if (m_stopping) {
            return;
        }
        auto [format, ready] = std::move(m_requests.front());
        m_requests.pop_front();
        VideoLoopPtr loop;
        const auto known = m_loops.find(Key{format});
        if (known != m_loops.end()) {
            loop = known->second;
        } else if (m_failures.count(Key{format}) == 0) {
            lock.unlock();
            std::string error;
            loop = build(format, &error);
            if (!loop) {
                logError("cannot encode %s: %s", format.describe().c_str(), error.c_str());
            }
            lock.lock();
            if (loop) {
                m_loops.emplace(Key{format}, loop);
            } else {
                m_failures.emplace(Key{format}, error);
            }
        }
        lock.unlock();
        ready(loop);
        lock.lock();
    }
}

} // namespace camsim
