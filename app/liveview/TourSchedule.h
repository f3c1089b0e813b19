#pragma once

// When a tour moves on: every interval, counted again from the person's last touch, so that the
// view never changes under a hand that is using it. Times are milliseconds on any steady clock
// the caller keeps.

#include <cstdint>
#include <optional>

namespace liveview {

class TourSchedule {
public:
    // stops: how many layouts or cameras the tour goes round; intervalMs > 0.
    TourSchedule(int stops, std::int64_t intervalMs, std::int64_t nowMs);

    // The stop to show now when the tour is due to move (then counted from now), else nothing.
    // A tour of fewer than two stops never moves.
    std::optional<int> Poll(std::int64_t nowMs);
    // The person pointed, clicked or typed: the next move waits a whole interval from now.
    void Touched(std::int64_t nowMs) { m_dueMs = nowMs + m_intervalMs; }

    int Stop() const { return m_stop; }

private:
    int m_stops;
    std::int64_t m_intervalMs;
    std::int64_t m_dueMs;
    int m_stop = 0;
};

} // namespace liveview
