#pragma once

// One emulated camera's ONVIF services on a loopback port of its own: device (clock,
// capabilities), media (a main and a sub profile with their RTSP addresses) and, for a camera
// with a pan/tilt head, PTZ (continuous move, stop, presets) on the very head the P2P commands
// move. Requests carry a UsernameToken password digest, checked against the camera's credentials
// and its clock, which may run apart from this machine's by a set offset.
//
// Threads: an HTTP server thread of its own; destroying the service stops it before returning.

#include "VideoFormat.h"
#include "records/Ptz.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace camsim {

struct OnvifServiceOptions {
    std::uint16_t port = 0; // 0: any free port
    std::string user = "admin";
    std::string password; // empty: no authentication
    std::chrono::seconds clockOffset{0}; // the camera's clock minus this machine's
};

struct OnvifCameraView {
    std::string name;
    VideoFormat mainFormat;
    VideoFormat subFormat;
    std::string mainUri; // rtsp://...
    std::string subUri;
    bool panTilt = false;
    std::function<bool(const SMsgAVIoctrlPtzCmd&)> ptz;
    std::function<std::vector<int>()> presets;
};

class OnvifService {
public:
    static std::unique_ptr<OnvifService> start(const OnvifServiceOptions& options, OnvifCameraView camera,
                                               std::string* error);
    ~OnvifService();
    OnvifService(const OnvifService&) = delete;
    OnvifService& operator=(const OnvifService&) = delete;

    std::uint16_t port() const;
    // "127.0.0.1:<port>", what a person types to add the camera.
    std::string address() const;

    struct Impl;

private:
    OnvifService();
    std::unique_ptr<Impl> m_impl;
};

} // namespace camsim
