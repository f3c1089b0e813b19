#pragma once

// One emulated camera on loopback and a client session to it, for the media threads' tests:
// the P2P device host and the emulator's media stream on one side, the P2P client library (as
// the session thread would use it) on the other. The test plays the controller: it sends the
// video, audio and speaker commands over the real command channel.

#include "MediaStream.h"
#include "Scheduler.h"
#include "VideoLoop.h"

#include "p2p/P2PDevice.h"
#include "records/Media.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mediatest {

struct TalkFrame {
    FrameInfo info{};
    std::vector<uint8_t> bytes;
};

// A client session logged in on a camera's command channel, as the session thread holds it.
struct ClientLink {
    int sessionId = -1;
    int avIndex = -1;
    std::string error; // empty on success
};
// Stops the client library and the device host of the process. Runs at exit anyway; test
// programs call it earlier (LoopbackShutdown.cpp), while every other library is still up.
void shutDownLoopback();

// Connects to the camera with this UID through the probe port of its device host.
ClientLink connectClient(const std::string& uid, uint16_t probePort);

class LoopbackCamera {
public:
    struct Options {
        camsim::VideoFormat video;
        std::optional<camsim::AudioCodec> audio;
        double loopSeconds = 2.0;
        bool answerTalk = true; // open the channel the client serves for talk
    };

    explicit LoopbackCamera(Options options);
    ~LoopbackCamera();

    const std::string& uid() const { return m_uid; }
    uint16_t probePort() const;
    // The camera's end of the command channel once a client logged in (null before).
    std::shared_ptr<p2p::DeviceChannel> commandChannel() const;
    // Keeps the emulator's own stream from sending (a caller that sends frames itself).
    void detachStream();

    // Connects and logs in on channel 0; false (with a test failure message in error()) if not.
    bool connect();
    int sessionId() const { return m_sessionId; }
    int avIndex() const { return m_avIndex; }
    const std::string& error() const { return m_error; }

    // Sends a command as the controller does (0 = accepted).
    int command(unsigned int type, const void* payload = nullptr, int size = 0);

    // Emulator switches.
    camsim::Misbehaviour& misbehaviour() { return m_misbehaviour; }
    // From the next picture group on, this format (a codec change switches at once).
    bool switchVideo(const camsim::VideoFormat& format);
    // Ends the session from the camera's side.
    void dropSession();

    std::vector<TalkFrame> talkFrames() const;
    bool talkChannelOpen() const;
    // Closes the talk channel from the camera's side; the client serves a new one.
    void closeTalkChannel();
    uint64_t videoFramesSent() const { return m_counters.videoFrames; }

    // The password every emulated camera of the tests accepts.
    static QString password();

    static camsim::VideoLoopPtr loop(const camsim::VideoFormat& format, double seconds);
    // Loops built from now on show this video file (the emulator's "--video") instead of the
    // test pattern; empty goes back to the pattern.
    static void setVideoSource(std::string path);

private:
    void onIOCtrl(const std::shared_ptr<p2p::DeviceChannel>& channel, uint32_t type);

    Options m_options;
    std::string m_error;
    camsim::Scheduler m_scheduler;
    camsim::Misbehaviour m_misbehaviour;
    camsim::MediaCounters m_counters;
    std::shared_ptr<p2p::DeviceHost> m_host;
    std::shared_ptr<p2p::DeviceEndpoint> m_endpoint;
    std::string m_uid;
    int m_sessionId = -1;
    int m_avIndex = -1;

    std::mutex m_handlerMutex;
    bool m_closing = false; // guarded by m_handlerMutex
    mutable std::mutex m_mutex;
    std::shared_ptr<camsim::MediaStream> m_stream;
    std::shared_ptr<p2p::DeviceSession> m_session;
    std::shared_ptr<p2p::DeviceChannel> m_talkChannel;
    std::vector<TalkFrame> m_talk;
    bool m_detached = false;
};

} // namespace mediatest
