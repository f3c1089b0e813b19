#include "PlayClock.h"

namespace playfile {

void PlayClock::Reset(Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    m_speed = 1.0;
    m_pausedAt.reset();
    m_zero = now;
}

void PlayClock::Anchor(double position, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    AnchorLocked(position, now);
}

void PlayClock::AnchorLocked(double position, Clock::time_point now) {
    const Clock::time_point reference = m_pausedAt.value_or(now);
    m_zero = reference - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(position / m_speed));
}

void PlayClock::SetSpeed(double speed, double position, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    m_speed = speed;
    AnchorLocked(position, now);
}

void PlayClock::Pause(Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (!m_pausedAt) {
        m_pausedAt = now;
    }
}

void PlayClock::Resume(Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_pausedAt) {
        m_zero += now - *m_pausedAt;
        m_pausedAt.reset();
    }
}

double PlayClock::Read(Clock::time_point now) const {
    std::lock_guard lock(m_mutex);
    return std::chrono::duration<double>(m_pausedAt.value_or(now) - m_zero).count() * m_speed;
}

double PlayClock::Speed() const {
    std::lock_guard lock(m_mutex);
    return m_speed;
}

bool PlayClock::Paused() const {
    std::lock_guard lock(m_mutex);
    return m_pausedAt.has_value();
}

} // namespace playfile
