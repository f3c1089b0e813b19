#include "FrameQueue.h"

namespace record {

int FrameQueue::Push(FrameItem&& item) {
    if (m_kind == Kind::Video && m_waitForKey) {
        if (!item.keyFrame) {
            return 1;
        }
        m_waitForKey = false;
    }
    m_bytes += item.bytes.size();
    m_items.push_back(std::move(item));
    int dropped = 0;
    while (m_bytes > m_maxBytes && !m_items.empty()) {
        if (m_kind == Kind::Audio) {
            m_bytes -= m_items.front().bytes.size();
            m_items.pop_front();
            ++dropped;
            continue;
        }
        const int group = DropFrontGroup();
        if (group > 0) {
            dropped += group;
            continue;
        }
        // One group only: cut its tail instead and skip ahead to the next key frame.
        m_bytes -= m_items.back().bytes.size();
        m_items.pop_back();
        ++dropped;
        m_waitForKey = true;
    }
    return dropped;
}

// Removes the frames before the second key frame of the queue; 0 when there is no second one.
int FrameQueue::DropFrontGroup() {
    std::size_t next = 1;
    while (next < m_items.size() && !m_items[next].keyFrame) {
        ++next;
    }
    if (next >= m_items.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < next; ++i) {
        m_bytes -= m_items.front().bytes.size();
        m_items.pop_front();
    }
    return static_cast<int>(next);
}

FrameItem FrameQueue::Pop() {
    FrameItem item = std::move(m_items.front());
    m_items.pop_front();
    m_bytes -= item.bytes.size();
    return item;
}

uint32_t FrameQueue::SpanMs() const {
    if (m_items.size() < 2) {
        return 0;
    }
    const uint32_t first = m_items.front().timestamp;
    const uint32_t last = m_items.back().timestamp;
    return last >= first ? last - first : 0;
}

void FrameQueue::Clear() {
    m_items.clear();
    m_bytes = 0;
    m_waitForKey = false;
}

int FrameQueue::TrimToSpan(uint32_t spanMs) {
    int dropped = 0;
    while (m_items.size() > 1 && SpanMs() > spanMs) {
        m_bytes -= m_items.front().bytes.size();
        m_items.pop_front();
        ++dropped;
    }
    return dropped;
}

} // namespace record
