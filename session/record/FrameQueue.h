#pragma once

// A recorder's queue of frames waiting for the disk, with a bound on the bytes it holds, so that
// a stalled disk or a stream that stops arriving never grows memory without limit.
//
// At the bound, video loses whole groups of pictures from the front (the next frame to be
// written is then a key frame again); when the queue holds a single group it loses the newest
// frame and every following one up to the next key frame, so that nothing written ever refers
// to a missing picture. Audio frames stand alone and are lost oldest first.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace record {

struct FrameItem {
    uint32_t codecId = 0;
    uint32_t timestamp = 0; // milliseconds, camera clock
    bool keyFrame = false;
    std::vector<uint8_t> bytes;
};

class FrameQueue {
public:
    enum class Kind { Video, Audio };
    FrameQueue(Kind kind, std::size_t maxBytes) : m_kind(kind), m_maxBytes(maxBytes) {}

    // Appends the item; returns how many frames (the new one included) the bound cost.
    int Push(FrameItem&& item);
    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    std::size_t bytes() const { return m_bytes; }
    const FrameItem& front() const { return m_items.front(); }
    const FrameItem& back() const { return m_items.back(); }
    FrameItem Pop();
    // Milliseconds between the oldest and the newest queued frame.
    uint32_t SpanMs() const;
    void Clear();
    // Drops the oldest frames until the span is at most spanMs; returns how many went.
    int TrimToSpan(uint32_t spanMs);

private:
    int DropFrontGroup();

    Kind m_kind;
    std::size_t m_maxBytes;
    std::size_t m_bytes = 0;
    bool m_waitForKey = false;
    std::deque<FrameItem> m_items;
};

} // namespace record
