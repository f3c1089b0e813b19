#pragma once

// The emulator's cameras over RTSP: GStreamer's RTSP server on one loopback port, one mount per
// stream, fed from the same encoded loops the P2P streams send (no encoding per client). Clients
// of one mount share one pipeline. With a password the server asks for digest authentication.
//
// Threads: the server runs its own GLib main context on a thread of its own; every client's
// media gets a pacing thread that pushes the loop's frames (and the A-law tone) in real time.
// Destroying the server closes every client connection and stops every pacing thread before it
// returns, so nothing it started touches a camera afterwards.

#include "VideoLoop.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace camsim {

struct RtspStream {
    std::string path;                      // "/camera1"
    VideoFormat format;                    // codec and size announced to clients
    std::function<VideoLoopPtr()> loop;    // what to send; asked when a client's media starts
    bool audio = false;                    // the A-law tone beside the video
    const std::atomic<bool>* stalled = nullptr; // while set nothing is sent; connections stay up
};

struct RtspServerOptions {
    std::uint16_t port = 0; // 0: any free port (see port())
    std::string user = "admin";
    std::string password; // empty: no authentication
};

class RtspServer {
public:
    static std::unique_ptr<RtspServer> start(const RtspServerOptions& options, std::vector<RtspStream> streams,
                                             std::string* error);
    ~RtspServer();
    RtspServer(const RtspServer&) = delete;
    RtspServer& operator=(const RtspServer&) = delete;

    std::uint16_t port() const { return m_port; }
    // rtsp://127.0.0.1:<port><path>, without credentials.
    std::string url(const std::string& path) const;
    // Video frames pushed to clients since start, over all mounts.
    std::uint64_t videoFramesSent() const { return m_videoFramesSent; }

    struct Impl;

private:
    RtspServer();
    std::unique_ptr<Impl> m_impl;
    std::uint16_t m_port = 0;
    std::atomic<std::uint64_t> m_videoFramesSent{0};
};

} // namespace camsim
