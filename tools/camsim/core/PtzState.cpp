#include "PtzState.h"

#include <algorithm>

namespace camsim {

namespace {
PtzPosition clampPosition(PtzPosition p) {
    p.pan = std::clamp(p.pan, -180.0, 180.0);
    p.tilt = std::clamp(p.tilt, -45.0, 90.0);
    return p;
}
} // namespace

void PtzState::advanceLocked(Clock::time_point now) {
    if (m_since != Clock::time_point{}) {
        const double seconds = std::chrono::duration<double>(now - m_since).count();
        m_position.pan += m_panRate * seconds;
        m_position.tilt += m_tiltRate * seconds;
        m_position = clampPosition(m_position);
    }
    m_since = now;
}

std::optional<SMsgAVIoctrlGetPtzStatusResp> PtzState::apply(const SMsgAVIoctrlPtzCmd& command,
                                                            Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    advanceLocked(now);
    // The client sends speed 60; read it as degrees per 10 s so a move is visible but slow.
    const double rate = std::max<int>(1, command.speed) / 10.0;
    PtzStatus status = PtzStatus::Stopped;
    const auto stop = [&] { m_panRate = m_tiltRate = 0; };
    switch (command.control) {
    case PTZ_STOP:
        stop();
        break;
    case PTZ_UP:
        m_panRate = 0;
        m_tiltRate = rate;
        status = PtzStatus::Moving;
        break;
    case PTZ_DOWN:
        m_panRate = 0;
        m_tiltRate = -rate;
        status = PtzStatus::Moving;
        break;
    case PTZ_LEFT:
        m_panRate = -rate;
        m_tiltRate = 0;
        status = PtzStatus::Moving;
        break;
    case PTZ_RIGHT:
        m_panRate = rate;
        m_tiltRate = 0;
        status = PtzStatus::Moving;
        break;
    case PTZ_SET_POINT:
        stop();
        m_presets[command.point] = m_position;
        status = PtzStatus::PresetStored;
        break;
    case PTZ_CLEAR_POINT:
        stop();
        status = m_presets.erase(command.point) ? PtzStatus::PresetCleared : PtzStatus::UnknownPreset;
        break;
    case PTZ_GOTO_POINT: {
        stop();
        const auto it = m_presets.find(command.point);
        if (it == m_presets.end()) {
            status = PtzStatus::UnknownPreset;
        } else {
            m_position = it->second;
            status = PtzStatus::AtPreset;
        }
        break;
    }
    case PTZ_CENTER:
        stop();
        m_position = {};
        status = PtzStatus::Centred;
        break;
    default:
        return std::nullopt;
    }
    SMsgAVIoctrlGetPtzStatusResp reply{};
    reply.status = static_cast<std::uint8_t>(status);
    reply.speed = command.speed;
    return reply;
}

PtzPosition PtzState::position(Clock::time_point now) const {
    std::lock_guard lock(m_mutex);
    PtzPosition p = m_position;
    if (m_since != Clock::time_point{}) {
        const double seconds = std::chrono::duration<double>(now - m_since).count();
        p.pan += m_panRate * seconds;
        p.tilt += m_tiltRate * seconds;
    }
    return clampPosition(p);
}

bool PtzState::moving() const {
    std::lock_guard lock(m_mutex);
    return m_panRate != 0 || m_tiltRate != 0;
}

bool PtzState::hasPreset(int index) const {
    std::lock_guard lock(m_mutex);
    return m_presets.count(index) != 0;
}

std::vector<int> PtzState::presets() const {
    std::lock_guard lock(m_mutex);
    std::vector<int> indexes;
    for (const auto& entry : m_presets) {
        indexes.push_back(entry.first);
    }
    return indexes;
}

} // namespace camsim
