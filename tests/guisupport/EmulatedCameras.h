#pragma once

// Emulated cameras in the test's own process, on loopback, with the client side of the P2P layer
// set to probe only them (no relay). Start them before ProgramUnderTest: the session library reads
// the P2P settings when it starts.

#include "Emulator.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace guitest {

class EmulatedCameras {
public:
    // Cameras without a password get "pass<n>" (n from 0), without a name "Camera <n>".
    // receiveRate: bytes a second the cameras read from the program (0: no limit), a slow link.
    // rtsp: also serve the cameras over RTSP (Emulator().rtsp() then names the port).
    explicit EmulatedCameras(std::vector<camsim::CameraOptions> cameras, std::uint64_t receiveRate = 0,
                             std::optional<camsim::RtspServerOptions> rtsp = std::nullopt);
    // `count` H.264 cameras with the default options.
    explicit EmulatedCameras(int count = 1);
    ~EmulatedCameras();
    EmulatedCameras(const EmulatedCameras&) = delete;
    EmulatedCameras& operator=(const EmulatedCameras&) = delete;

    bool Ok() const { return m_emulator != nullptr; }
    QString Error() const { return m_error; }
    std::size_t Count() const { return m_emulator ? m_emulator->cameraCount() : 0; }

    QString Uid(std::size_t index) const;
    QString Password(std::size_t index) const;
    QString Name(std::size_t index) const;
    camsim::Camera& Camera(std::size_t index) { return m_emulator->camera(index); }
    camsim::Emulator& Emulator() { return *m_emulator; }
    // Where the client's LAN probe goes ("127.0.0.1:<port>").
    QString ProbeTarget() const { return m_probeTarget; }

    // Stops every camera (they vanish from the network).
    void Stop() { m_emulator.reset(); }

private:
    QTemporaryDir m_stateRoot;
    std::unique_ptr<camsim::Emulator> m_emulator;
    QString m_error;
    QString m_probeTarget;
};

// Points the client side of the P2P layer at these LAN targets only, with short time-outs and
// keep-alives so that lost cameras are noticed within about a second.
void SetClientP2PEnvironment(const QString& lanTargets);

} // namespace guitest
