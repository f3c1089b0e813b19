/*
 * Keeps one settings state behind a mutex and moves it to and from the settings file. Readers get
 * copies, so nothing they hold changes under them, while changes are made in place under the lock.
 * Saving takes a snapshot first, so the state lock is not held during the disk write.
 */
#include "CameraSettings.h"

#include "SettingsFile.h"

#include <QDir>
#include <QFile>

namespace camsim {

CameraSettings::CameraSettings() : m_state(FactoryState()) {}

SettingsState CameraSettings::State() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

// The callback runs with m_mutex held, and std::mutex is not recursive, so calling State() from
// inside it would deadlock.
void CameraSettings::Update(const std::function<void(SettingsState&)>& change) {
    std::lock_guard lock(m_mutex);
    change(m_state);
}

std::string CameraSettings::Password() const {
    std::lock_guard lock(m_mutex);
    return m_state.password;
}

void CameraSettings::SetPassword(std::string password) {
    std::lock_guard lock(m_mutex);
    m_state.password = std::move(password);
}

std::string CameraSettings::DeviceName() const {
    std::lock_guard lock(m_mutex);
    return m_state.deviceName;
}

uint32_t CameraSettings::Capabilities() const {
    std::lock_guard lock(m_mutex);
    return m_state.model.capability;
}

void CameraSettings::SetCapabilities(uint32_t capabilities) {
    std::lock_guard lock(m_mutex);
    m_state.model.capability = capabilities;
    // Set in the same locked section as the capability bits, so no reader sees the two disagree.
    m_state.attribute.mic = (capabilities & records::kCapabilityAudio) ? 1 : 0;
    m_state.attribute.speaker = (capabilities & records::kCapabilityTalk) ? 1 : 0;
}

void CameraSettings::ResetToFactory() {
    std::lock_guard lock(m_mutex);
    ResetSettings(m_state);
}

bool CameraSettings::Load(const QString& dir, QString& error) {
    QFile file(QDir(dir).filePath(QLatin1String(kSettingsFileName)));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    const QByteArray document = file.readAll();
    std::lock_guard lock(m_mutex);
    // Parsing works on a copy, so a document that fails halfway cannot leave m_state partly
    // changed.
    SettingsState state = m_state;
    if (!ParseSettings(document, state, error)) {
        error = file.fileName() + QLatin1String(": ") + error;
        return false;
    }
    m_state = std::move(state);
    return true;
}

bool CameraSettings::Save(const QString& dir, QString& error) const {
    // Taken before the snapshot: of two savers, the second to enter also copies the state second,
    // so an older state cannot replace a newer one. State() locks m_mutex inside this lock, and
    // that order must be kept.
    std::lock_guard saveLock(m_saveMutex);
    const QByteArray document = SerializeSettings(State());
    return WriteFileAtomically(QDir(dir).filePath(QLatin1String(kSettingsFileName)), document, error);
}

} // namespace camsim
