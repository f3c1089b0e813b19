#pragma once

// The list queries one camera was sent and whose answers may still come, in the order they were
// sent. A list answer names no query: it is a run of messages numbered from 0, the last one with
// the end flag (or without entries), and a camera answers its queries one after the other. So a
// run belongs to the oldest query whose answer may still come, also to one nobody waits for any
// more (it timed out or was replaced): that late answer is passed over instead of being counted
// toward the query sent after it.
//
// A camera may also never answer a query. A run that the oldest such query cannot have asked for
// (an entry outside its range) shows that it was skipped; a query asked again for the same range
// goes before it, since either answer serves both; and only a few such queries are kept.

#include <algorithm>
#include <deque>

template <class Range> class ListAnswerOrder {
public:
    // The passed-over queries kept; older ones are taken to be unanswered.
    static constexpr int kMaxOwed = 4;

    struct Asked {
        Range range;
        bool wanted = true; // somebody waits for this answer
        bool begun = false; // its first message came
    };

    // A query was sent; one still waited for is passed over from now on.
    void Begin(const Range& range) {
        Cancel();
        const auto sameRange = std::find_if(m_asked.begin(), m_asked.end(), [&](const Asked& earlier) {
            return !earlier.begun && earlier.range == range;
        });
        m_asked.insert(sameRange, Asked{range, true, false});
        auto owed = m_asked.size() - 1;
        for (auto it = m_asked.begin(); owed > kMaxOwed && it != m_asked.end();) {
            if (!it->wanted && !it->begun) {
                it = m_asked.erase(it);
                --owed;
            } else {
                ++it;
            }
        }
    }
    // Nobody waits for the answer any more; if it still comes, it is passed over.
    void Cancel() {
        for (Asked& asked : m_asked) {
            asked.wanted = false;
        }
    }
    bool IsPending() const {
        return std::any_of(m_asked.cbegin(), m_asked.cend(), [](const Asked& asked) { return asked.wanted; });
    }
    bool IsEmpty() const { return m_asked.empty(); }

    // The query a message belongs to; null when none may be answered. `fits(range)` tells whether
    // the message, should it begin a run, could answer a query of that range.
    template <class Fits> const Asked* Route(Fits fits) {
        while (!m_asked.empty() && !m_asked.front().begun && !m_asked.front().wanted &&
               !fits(m_asked.front().range)) {
            m_asked.pop_front();
        }
        if (m_asked.empty()) {
            return nullptr;
        }
        m_asked.front().begun = true;
        return &m_asked.front();
    }
    // The run of the query that Route gave ended.
    void EndRun() {
        if (!m_asked.empty()) {
            m_asked.pop_front();
        }
    }

private:
    std::deque<Asked> m_asked;
};
