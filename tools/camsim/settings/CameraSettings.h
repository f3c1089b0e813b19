#pragma once

// The persistent settings of one emulated camera. Safe to use from several threads: the command
// handler changes it while the login check reads the password.

#include "SettingsState.h"

#include <QString>

#include <functional>
#include <mutex>
#include <string>

namespace camsim {

class CameraSettings {
public:
    CameraSettings();

    // A copy of the whole state.
    SettingsState State() const;
    // Changes the state under the lock; `change` must not call back into this object.
    void Update(const std::function<void(SettingsState&)>& change);

    // The login password as Latin-1 bytes, the form the password change record carries.
    std::string Password() const;
    void SetPassword(std::string password);
    // UTF-8.
    std::string DeviceName() const;
    uint32_t Capabilities() const;
    // Also sets the attribute record's microphone and speaker flags to match.
    void SetCapabilities(uint32_t capabilities);

    // Back to the factory settings; identity (model, capabilities, firmware) and password stay.
    void ResetToFactory();

    // Reads "settings.json" from the camera's state directory. A missing file is a new camera
    // (true, state unchanged); an unreadable or foreign file is an error (false, state unchanged).
    bool Load(const QString& dir, QString& error);
    // Writes "settings.json" into the (existing) state directory, replacing the old file atomically.
    bool Save(const QString& dir, QString& error) const;

private:
    mutable std::mutex m_mutex;     // guards m_state
    mutable std::mutex m_saveMutex; // keeps saves in order, so the newest state is written last
    SettingsState m_state;
};

} // namespace camsim
