#pragma once

// An emulated camera, connected, with the caches the settings window expects filled, and the
// settings window opened on it; shared by the window tests and the benchmark.

#include "GuiTestSupport.h"

#include "DeviceSetDlg.h"
#include "settings/CameraSettings.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

namespace devsettest {

class Rig {
public:
    // receiveRate: bytes a second the camera reads (0: no limit), a slow link.
    explicit Rig(camsim::CameraOptions options = {}, std::uint64_t receiveRate = 0);
    ~Rig();

    // Connected and the model configuration and attribute records received.
    bool Connect(int timeoutMs = 20000);
    QString Uid() { return m_cameras.Uid(0); }
    Linkvane& Session() { return m_program.Session(); }
    camsim::Camera& Camera() { return m_cameras.Camera(0); }
    // A path in the program's throw-away tree ("conf/<UID>.dat").
    QString ProgramPath(const QString& relative) const { return m_program.Path(relative); }

    // A new, shown window; null when it did not build.
    DeviceSetDlg* Open();
    bool WaitFilled(DeviceSetDlg* window, int timeoutMs = 15000);
    // Closes and deletes the window.
    void Close(DeviceSetDlg*& window);

    // The commands the camera received after the last Mark(), waiting until `count` are there.
    void Mark();
    std::vector<uint32_t> CommandsSinceMark(std::size_t count, int timeoutMs = 15000);
    // Posts a read that nothing else sends now and waits until it arrived: every command posted
    // before it has arrived as well. The commands before it since the last Mark().
    std::vector<uint32_t> CommandsUntilFlushed(int timeoutMs = 15000);

    // The camera's stored settings, as it kept them on disk.
    camsim::SettingsState StoredState();

private:
    guitest::EmulatedCameras m_cameras;
    guitest::ProgramUnderTest m_program;
    std::vector<uint32_t> Since();

    std::uint64_t m_mark = 0;
};

// What differs between two stored states, one entry per record ("alarm: byte 7 is 1, not 0");
// empty when they are the same. A test that changes one setting expects every other to stay.
std::vector<std::string> StateDifferences(const camsim::SettingsState& expected, const camsim::SettingsState& actual);

} // namespace devsettest
