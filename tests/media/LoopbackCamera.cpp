#include "LoopbackCamera.h"

#include "records/IoTypes.h"

#include "p2p/P2PClient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace mediatest {

namespace {

constexpr const char* kPassword = "media-test";

// The device host of the process and whether the client library runs; both end before the
// process does (leak checkers look at what is left then).
std::mutex g_setupMutex;
std::shared_ptr<p2p::DeviceHost> g_host;
bool g_clientRunning = false;

} // namespace

void shutDownLoopback() {
    std::lock_guard lock(g_setupMutex);
    if (g_clientRunning) {
        avDeInitialize();
        IOTC_DeInitialize();
        g_clientRunning = false;
    }
    if (g_host) {
        g_host->stop();
        g_host.reset();
    }
}

namespace {

void ensureShutDownAtExit() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(shutDownLoopback); });
}

// The client library is set up once per process, pointed at the probe port of the device host.
void ensureClient(uint16_t probePort) {
    std::lock_guard lock(g_setupMutex);
    if (g_clientRunning) {
        return;
    }
    p2p::P2PConfig config;
    config.lanTargets = {{"127.0.0.1", probePort}};
    config.relayHosts = {{"127.0.0.1", 1}}; // nothing listens: only the direct path is used
    config.connectTimeoutMs = 3000;
    config.keepaliveTimeoutMs = 2000;
    p2p::setClientConfigOverride(config);
    IOTC_Initialize(0, nullptr, nullptr, nullptr, nullptr);
    avInitialize(128);
    g_clientRunning = true;
    ensureShutDownAtExit();
}

// One device host (and so one probe port) for the whole process: the client's probe target is
// fixed at its first set-up.
std::shared_ptr<p2p::DeviceHost> sharedHost(std::string* error) {
    std::lock_guard lock(g_setupMutex);
    if (!g_host) {
        p2p::DeviceHostOptions options;
        options.config.lanPort = 0;
        options.config.deviceListenAddress = "127.0.0.1";
        // No relay: the default relay port is no test's own, and whatever listens there is not
        // this test's business.
        options.config.relayHosts.clear();
        g_host = p2p::DeviceHost::create(options, error);
        ensureShutDownAtExit();
    }
    return g_host;
}

} // namespace

QString LoopbackCamera::password() {
    return QString::fromLatin1(kPassword);
}

namespace {

std::mutex g_loopMutex;
std::string g_videoSource; // guarded by g_loopMutex

} // namespace

void LoopbackCamera::setVideoSource(std::string path) {
    std::lock_guard lock(g_loopMutex);
    g_videoSource = std::move(path);
}

camsim::VideoLoopPtr LoopbackCamera::loop(const camsim::VideoFormat& format, double seconds) {
    static std::map<std::string, camsim::VideoLoopPtr> loops;
    std::lock_guard lock(g_loopMutex);
    const std::string key = format.describe() + "/" + std::to_string(seconds) + "/" + g_videoSource;
    auto& entry = loops[key];
    if (!entry) {
        std::string error;
        entry = g_videoSource.empty() ? camsim::buildPatternLoop(format, seconds, &error)
                                      : camsim::buildSourceLoop(g_videoSource, format, seconds, &error);
        if (!entry) {
            std::fprintf(stderr, "no video loop for %s: %s\n", format.describe().c_str(), error.c_str());
        }
    }
    return entry;
}

LoopbackCamera::LoopbackCamera(Options options) : m_options(std::move(options)) {
    m_host = sharedHost(&m_error);
    if (!m_host) {
        return;
    }
    auto identity = p2p::DeviceIdentity::generate();
    if (!identity) {
        m_error = "no device key";
        return;
    }
    m_uid = identity->uid();

    // Handlers run on network threads and may still arrive while the camera is destroyed: each
    // runs whole under m_handlerMutex, and none after the destructor has begun.
    auto guarded = [this](auto body) {
        return [this, body](auto&&... arguments) {
            std::lock_guard lock(m_handlerMutex);
            if (!m_closing) {
                body(arguments...);
            }
        };
    };
    p2p::DeviceHandlers handlers;
    handlers.currentPassword = [] { return std::string(kPassword); };
    handlers.onSessionOpened = guarded([this](const std::shared_ptr<p2p::DeviceSession>& session) {
        std::lock_guard lock(m_mutex);
        m_session = session;
    });
    handlers.onChannelOpened = guarded([this](const std::shared_ptr<p2p::DeviceChannel>& channel) {
        if (channel->number() != 0) {
            return;
        }
        camsim::MediaStream::Setup setup;
        setup.channel = channel;
        setup.scheduler = &m_scheduler;
        setup.loop = loop(m_options.video, m_options.loopSeconds);
        setup.audio = m_options.audio;
        setup.misbehaviour = &m_misbehaviour;
        setup.counters = &m_counters;
        auto stream = camsim::MediaStream::create(std::move(setup));
        std::lock_guard lock(m_mutex);
        m_stream = std::move(stream);
    });
    handlers.onIOCtrl = guarded([this](const std::shared_ptr<p2p::DeviceChannel>& channel, uint32_t type,
                                       std::span<const uint8_t>) { onIOCtrl(channel, type); });
    handlers.onClientServesChannel =
        guarded([this, guarded](const std::shared_ptr<p2p::DeviceSession>& session, uint8_t channel) {
            if (!m_options.answerTalk) {
                return;
            }
            session->openClientChannel(channel, 3000,
                                       guarded([this](std::shared_ptr<p2p::DeviceChannel> opened, int) {
                                           std::lock_guard lock(m_mutex);
                                           m_talkChannel = std::move(opened);
                                       }));
        });
    handlers.onAudioFrame =
        guarded([this](const std::shared_ptr<p2p::DeviceChannel>&, const p2p::FrameInfo& info,
                       std::span<const uint8_t> data, uint32_t) {
            TalkFrame frame;
            std::memcpy(&frame.info, info.data(), sizeof frame.info);
            frame.bytes.assign(data.begin(), data.end());
            std::lock_guard lock(m_mutex);
            m_talk.push_back(std::move(frame));
        });
    m_endpoint = m_host->addDevice(*identity, std::move(handlers), &m_error);
}

LoopbackCamera::~LoopbackCamera() {
    {
        std::lock_guard lock(m_handlerMutex);
        m_closing = true;
    }
    if (m_avIndex >= 0) {
        avClientStop(m_avIndex);
    }
    if (m_sessionId >= 0) {
        IOTC_Session_Close(m_sessionId);
    }
    std::shared_ptr<camsim::MediaStream> stream;
    {
        std::lock_guard lock(m_mutex);
        stream = std::move(m_stream);
    }
    if (stream) {
        stream->stop();
    }
    if (m_host && m_endpoint) {
        m_host->removeDevice(m_uid);
    }
    m_scheduler.stop();
}

bool LoopbackCamera::connect() {
    if (!m_endpoint) {
        m_error = "the camera did not start: " + m_error;
        return false;
    }
    if (!loop(m_options.video, m_options.loopSeconds)) {
        m_error = "the video loop could not be encoded";
        return false;
    }
    const ClientLink link = connectClient(m_uid, m_host->lanProbePort());
    m_sessionId = link.sessionId;
    m_avIndex = link.avIndex;
    m_error = link.error;
    return link.error.empty();
}

ClientLink connectClient(const std::string& uid, uint16_t probePort) {
    ensureClient(probePort);
    ClientLink link;
    link.sessionId = IOTC_Get_SessionID();
    if (link.sessionId < 0) {
        link.error = "no session id: " + std::to_string(link.sessionId);
        link.sessionId = -1;
        return link;
    }
    const int connected = IOTC_Connect_ByUID_Parallel(uid.c_str(), link.sessionId);
    if (connected < 0) {
        link.error = "connect returned " + std::to_string(connected);
        link.sessionId = -1;
        return link;
    }
    link.avIndex = avClientStart2(link.sessionId, "admin", kPassword, 5, nullptr, 0, nullptr);
    if (link.avIndex < 0) {
        link.error = "login returned " + std::to_string(link.avIndex);
    }
    return link;
}

int LoopbackCamera::command(unsigned int type, const void* payload, int size) {
    return avSendIOCtrl(m_avIndex, type, static_cast<const char*>(payload), size);
}

void LoopbackCamera::onIOCtrl(const std::shared_ptr<p2p::DeviceChannel>&, uint32_t type) {
    std::shared_ptr<camsim::MediaStream> stream;
    {
        std::lock_guard lock(m_mutex);
        stream = m_detached ? nullptr : m_stream;
    }
    if (!stream) {
        return;
    }
    switch (type) {
    case IoVideoStart:
        stream->startVideo();
        break;
    case IoVideoStop:
        stream->stopVideo();
        break;
    case IoAudioStart:
        stream->startAudio();
        break;
    case IoAudioStop:
        stream->stopAudio();
        break;
    default:
        break;
    }
}

bool LoopbackCamera::switchVideo(const camsim::VideoFormat& format) {
    auto next = loop(format, m_options.loopSeconds);
    std::lock_guard lock(m_mutex);
    if (!next || !m_stream) {
        return false;
    }
    m_stream->switchLoop(next);
    return true;
}

void LoopbackCamera::dropSession() {
    std::shared_ptr<p2p::DeviceSession> session;
    {
        std::lock_guard lock(m_mutex);
        session = m_session;
    }
    if (session) {
        session->close();
    }
}

std::vector<TalkFrame> LoopbackCamera::talkFrames() const {
    std::lock_guard lock(m_mutex);
    return m_talk;
}

uint16_t LoopbackCamera::probePort() const {
    return m_host ? m_host->lanProbePort() : 0;
}

std::shared_ptr<p2p::DeviceChannel> LoopbackCamera::commandChannel() const {
    std::lock_guard lock(m_mutex);
    return m_stream ? m_stream->channel() : nullptr;
}

void LoopbackCamera::detachStream() {
    std::shared_ptr<camsim::MediaStream> stream;
    {
        std::lock_guard lock(m_mutex);
        m_detached = true;
        stream = m_stream;
    }
    if (stream) {
        stream->stop();
    }
}

void LoopbackCamera::closeTalkChannel() {
    std::shared_ptr<p2p::DeviceChannel> channel;
    {
        std::lock_guard lock(m_mutex);
        channel = std::move(m_talkChannel);
    }
    if (channel) {
        channel->close();
    }
}

bool LoopbackCamera::talkChannelOpen() const {
    std::lock_guard lock(m_mutex);
    return m_talkChannel && m_talkChannel->isOpen();
}

} // namespace mediatest
