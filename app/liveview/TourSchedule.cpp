/*
 * Poll compares the caller's time with a due time and steps round the stops.
 */
#include "TourSchedule.h"

namespace liveview {

TourSchedule::TourSchedule(int stops, std::int64_t intervalMs, std::int64_t nowMs)
    : m_stops(stops), m_intervalMs(intervalMs > 0 ? intervalMs : 1), m_dueMs(nowMs + m_intervalMs) {}

std::optional<int> TourSchedule::Poll(std::int64_t nowMs) {
    if (m_stops < 2 || nowMs < m_dueMs) {
        return std::nullopt;
    }
    m_stop = (m_stop + 1) % m_stops;
    // Counting from now means a late poll moves one stop only.
    m_dueMs = nowMs + m_intervalMs;
    return m_stop;
}

} // namespace liveview
