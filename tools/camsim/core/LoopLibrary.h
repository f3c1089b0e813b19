#pragma once

// The encoded video loops of the process, one per format, shared by every camera and stream that
// sends that format. Building a loop takes seconds of encoding, so it happens on a worker thread
// of its own; network handlers only ask whether a loop is ready and get told when it is.

#include "VideoLoop.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace camsim {

class LoopLibrary {
public:
    // `source` empty: the test pattern; otherwise any libavformat input, read for at most
    // `seconds` (the pattern loop is `seconds` long).
    LoopLibrary(std::string source, double seconds);
    ~LoopLibrary();
    LoopLibrary(const LoopLibrary&) = delete;
    LoopLibrary& operator=(const LoopLibrary&) = delete;

    // Builds (or finds) the loop on the caller's thread; for start-up.
    VideoLoopPtr get(const VideoFormat& format, std::string* error);
    // The loop if it is built, else null.
    VideoLoopPtr find(const VideoFormat& format) const;
    // Calls `ready` on the worker thread once the loop exists (at once on this thread when it
    // already does); `ready` gets null when the loop cannot be built.
    void request(const VideoFormat& format, std::function<void(VideoLoopPtr)> ready);

private:
    struct Key {
        VideoFormat format;
        bool operator<(const Key& other) const;
    };
    VideoLoopPtr build(const VideoFormat& format, std::string* error) const;
    void work();

    const std::string m_source;
    const double m_seconds;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<Key, VideoLoopPtr> m_loops;
    std::map<Key, std::string> m_failures;
    std::deque<std::pair<VideoFormat, std::function<void(VideoLoopPtr)>>> m_requests;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace camsim
