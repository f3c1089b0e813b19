#pragma once

// Answers the settings requests of the command set the way a camera does: get requests with the
// stored record, set requests by checking, storing and persisting the new values and, where the
// command set has one, a result reply. Media, playback, lists, PTZ, maintenance actions and
// firmware are the emulator runtime's: Handle returns false for them.
//
// Handle may run on several threads at once (one per client session): the state is guarded by
// CameraSettings. Set the listener and the clock before the first request.

#include "CameraSettings.h"
#include "Reply.h"

#include <QString>

#include <chrono>
#include <functional>
#include <span>
#include <vector>

namespace camsim {

class SettingsResponder {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `stateDir` is where every accepted change is saved; the settings must outlive the responder.
    SettingsResponder(CameraSettings& settings, QString stateDir);

    // Handles one request; appends the replies (possibly none) and returns true when the type is
    // a settings request. Malformed payloads never read past `payload`.
    bool Handle(uint32_t type, std::span<const uint8_t> payload, std::vector<Reply>& replies);

    // The device information message a camera sends unasked after a login.
    std::vector<uint8_t> DeviceInfoRecord() const;

    static bool IsSettingsRequest(uint32_t type);

    // Called with the request type after a set request changed the settings (for example to
    // re-encode the stream after a new video quality). Runs on the thread that called Handle.
    void SetChangeListener(std::function<void(uint32_t type)> listener);
    // The time source of the camera's clock; the system clock unless a test sets one.
    void SetClock(Clock clock);

private:
    void Answer(uint32_t type, std::vector<Reply>& replies) const;
    // Applies a set request; returns the result for its reply (0 success, -1 refused or not saved).
    int32_t Apply(uint32_t type, std::span<const uint8_t> payload);
    bool Persist();

    CameraSettings& m_settings;
    QString m_stateDir;
    std::function<void(uint32_t)> m_changed;
    Clock m_clock;
};

} // namespace camsim
