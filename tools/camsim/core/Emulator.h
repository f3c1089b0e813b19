#pragma once

// A process full of cameras: one P2P device host, one pacing scheduler, one library of encoded
// loops, and the cameras themselves, each with a state directory below one root. What tests link
// and what the camsim program runs.

#include "Camera.h"
#include "CameraOptions.h"
#include "LoopLibrary.h"
#include "Scheduler.h"
#include "onvif/OnvifService.h"
#include "rtsp/RtspServer.h"

#include "p2p/P2PConfig.h"
#include "p2p/P2PDevice.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace camsim {

struct EmulatorOptions {
    std::string stateRoot;                // camera n keeps its state in <root>/camera<n> unless its
                                          // options name a directory
    std::vector<CameraOptions> cameras;   // one entry per camera
    std::string videoSource;              // empty: the test pattern
    double loopSeconds = 10;              // length of the encoded loop (at most, for a source)
    std::optional<p2p::HostPort> relay;   // register the cameras with this relay server
    std::optional<p2p::P2PConfig> config; // default: the deployment settings and environment
    std::optional<RtspServerOptions> rtsp; // also serve every camera over RTSP
    // Also answer ONVIF for every camera (needs rtsp; its user and password log in): camera n on
    // port + n - 1, or each on a free port when port is 0.
    std::optional<OnvifServiceOptions> onvif;
};

class Emulator {
public:
    static std::unique_ptr<Emulator> start(EmulatorOptions options, std::string* error);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    std::size_t cameraCount() const { return m_cameras.size(); }
    Camera& camera(std::size_t index) { return *m_cameras.at(index); }
    p2p::DeviceHost& host() { return *m_host; }
    // Null unless the options asked for RTSP. Camera n is at /camera<n> (its live stream) and
    // /camera<n>/sub (the same picture at 640 x 360).
    RtspServer* rtsp() { return m_rtsp.get(); }
    // Stops the RTSP server (every client sees the connection close) and starts it again on the
    // same port, as a camera that restarts its server does. False with `error` when it cannot.
    bool restartRtsp(std::string* error);
    // Camera `index`'s ONVIF service; null unless the options asked for ONVIF.
    OnvifService* onvif(std::size_t index) { return index < m_onvif.size() ? m_onvif[index].get() : nullptr; }

private:
    Emulator() = default;

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<LoopLibrary> m_loops;
    std::shared_ptr<p2p::DeviceHost> m_host;
    std::vector<std::unique_ptr<Camera>> m_cameras;
    std::optional<RtspServerOptions> m_rtspOptions;
    std::unique_ptr<RtspServer> m_rtsp;
    std::vector<std::unique_ptr<OnvifService>> m_onvif;

    std::unique_ptr<RtspServer> startRtsp(const RtspServerOptions& options, std::string* error);
};

} // namespace camsim
