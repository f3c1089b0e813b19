/*
 * Simulates one network camera: it keeps the camera's identity and settings in a state directory,
 * answers client commands and sends live, playback and event data. Host callbacks arrive through
 * makeHandlers; commands on channel 0 go to handleCommand, those on other channels to playback.
 * Session state, the current format, the loop and the endpoint are shared under m_mutex, and the
 * pattern throughout is to pick objects up under that lock and call into them after releasing it.
 * setUp must succeed before putOnline. Restarts and format changes finish later on callbacks,
 * which first check that nothing newer has replaced them.
 */
#include "Camera.h"

#include "ListMessages.h"
#include "Log.h"
#include "TimeDay.h"
#include "settings/CameraSettings.h"
#include "settings/SettingsResponder.h"

#include "G711ALaw.h"
#include "records/Records.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace camsim {

namespace fs = std::filesystem;

namespace {

// Upper limit for connecting to a channel the client serves for talk audio; onClientServesChannel
// passes it on as a plain number of milliseconds.
constexpr auto kTalkOpenTimeout = std::chrono::milliseconds(5000);
// Long enough for the reply to leave before the sessions close.
constexpr auto kGoingDownDelay = std::chrono::milliseconds(200);

// Twelve characters drawn from an alphabet that leaves out look-alikes such as l, o, I, O, 0 and
// 1, so that a password read off a screen can be typed without mistakes.
std::string randomPassword() {
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    // The array has 56 characters plus the terminating zero, so sizeof is 57 and the last valid
    // index is 55. The distribution includes both ends; with "- 1" it could pick the terminator.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string password;
    for (int i = 0; i < 12; ++i) {
        password += alphabet[pick(device)];
    }
    return password;
}

std::uint32_t nowSeconds() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// The cast keeps the low 32 bits, so the value wraps about every 49.7 days. It serves as a
// timestamp base, not as a date.
std::uint32_t nowMillis() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

// Gives 0 once the session behind the channel is gone. Callers use the result only to look the
// session up in m_sessions, and return when there is no entry.
std::uint64_t sessionIdOf(const std::shared_ptr<p2p::DeviceChannel>& channel) {
    const auto session = channel->session();
    return session ? session->id() : 0;
}

} // namespace

// Only stores its arguments. Everything that can fail is in setUp and putOnline, where an error
// text can be handed back.
Camera::Camera(const CameraOptions& options, int number, CameraEnvironment environment)
    : m_options(options), m_number(number), m_env(std::move(environment)) {}

// The order matters: a client can log in as soon as putOnline succeeds, and the handlers then use
// the settings, the responder and the loop that setUp prepares. On failure the half-built camera
// is destroyed here and the caller gets null, with the reason in *error.
std::unique_ptr<Camera> Camera::create(const CameraOptions& options, int number,
                                       CameraEnvironment environment, std::string* error) {
    std::unique_ptr<Camera> camera(new Camera(options, number, std::move(environment)));
    if (!camera->setUp(error) || !camera->putOnline(error)) {
        return nullptr;
    }
    return camera;
}

Camera::~Camera() {
    {
        // The exclusive lock waits for a password lookup that still holds the shared lock.
        // Callbacks arriving later find alive false and leave the members alone, so this has to
        // come before anything is torn down.
        std::unique_lock lock(m_lifetime->mutex);
        m_lifetime->alive = false;
    }
    Scheduler::JobId eventJob;
    Scheduler::JobId returnJob;
    {
        // The job numbers are taken out under the lock and cancelled after it is released. The new
        // generation makes a restart that is still pending give up as well.
        std::lock_guard lock(m_mutex);
        eventJob = std::exchange(m_eventJob, 0);
        returnJob = std::exchange(m_returnJob, 0);
        ++m_generation;
    }
    m_env.scheduler->cancel(eventJob);
    m_env.scheduler->cancel(returnJob);
    takeOffline();
}

// Prepares everything the camera needs before it is reachable, and stops at the first failure with
// the reason in *error. Later steps build on earlier ones: the directory holds the key, settings
// and card, and the video format comes from the loaded settings.
bool Camera::setUp(std::string* error) {
    const std::string& dir = m_options.stateDirectory;
    std::error_code code;
    fs::create_directories(dir, code);
    if (code) {
        *error = "cannot create the state directory " + dir + ": " + code.message();
        return false;
    }
    // The key and the password live here: only this user may look in.
    ::chmod(dir.c_str(), 0700);

    std::string keyError;
    m_identity = p2p::DeviceIdentity::loadOrCreate((fs::path(dir) / "device.key").string(), &keyError);
    if (!m_identity) {
        *error = "cannot load or create the device key in " + dir + ": " + keyError;
        return false;
    }
    m_uid = m_identity->uid();

    const QString qdir = QString::fromStdString(dir);
    // Checked before saveSettings below can create the file; afterwards a first start could no
    // longer be told from a later one.
    const bool firstStart = !fs::exists(fs::path(dir) / "settings.json");
    m_settings = std::make_unique<CameraSettings>();
    QString loadError;
    if (!m_settings->Load(qdir, loadError)) {
        *error = "cannot read the settings in " + dir + ": " + loadError.toStdString();
        return false;
    }
    // A password from the options replaces the stored one. Without it the stored one stays, and a
    // random one is made only when there is none; saveSettings below keeps it for the next run.
    if (!m_options.password.empty()) {
        m_settings->SetPassword(m_options.password);
    } else if (m_settings->Password().empty()) {
        m_settings->SetPassword(randomPassword());
    }
    // Every new camera gets a name of its own, so that a list of many can be told apart.
    const std::string name = m_options.name.empty() && (firstStart || m_settings->DeviceName().empty())
                                 ? "Camera " + std::to_string(m_number)
                                 : m_options.name;
    // The hardware is what the options say, whatever an older run stored.
    std::uint32_t capabilities = 0;
    // Each option contributes one bit or nothing, so the set is built from zero on every start and
    // a capability that is switched off disappears from the stored settings.
    capabilities |= m_options.microphone ? records::kCapabilityAudio : 0;
    capabilities |= m_options.speaker ? records::kCapabilityTalk : 0;
    capabilities |= m_options.wifi ? records::kCapabilityWifi : 0;
    capabilities |= m_options.alarmIo ? records::kCapabilityAlarmIo : 0;
    capabilities |= m_options.sdCard ? records::kCapabilitySdCard : 0;
    capabilities |= m_options.panTilt ? records::kCapabilityPanTilt : 0;
    m_settings->SetCapabilities(capabilities);
    m_settings->Update([&](SettingsState& state) {
        // An empty name here means that no name was given and a stored one exists, which must not
        // be overwritten. Camera 3 without a name option becomes "Camera 3" on its first start and
        // keeps whatever a client renames it to later.
        if (!name.empty()) {
            state.deviceName = name;
        }
        records::SetText(state.company.model, m_options.model);
        records::SetText(state.company.vendor, m_options.vendor);
        state.company.version = m_options.firmwareVersion;
    });
    m_responder = std::make_unique<SettingsResponder>(*m_settings, qdir);

    // Without a card the open call is skipped and m_card stays unopened, which is why other uses
    // of the card check m_options.sdCard first. The error text comes from open itself.
    if (m_options.sdCard && !m_card.open((fs::path(dir) / "sdcard").string(), m_options.seedRecordings,
                                         std::time(nullptr), error)) {
        return false;
    }
    // Needs the card to be open, and comes before the save so that the stored settings carry the
    // current sizes.
    updateCardSizes();
    if (!saveSettings()) {
        *error = "cannot save the settings in " + dir;
        return false;
    }
    if (!m_options.talkWavPath.empty() && !m_talkWav.open(m_options.talkWavPath, error)) {
        return false;
    }

    // Resolution, frame rate and bitrate are what a client last stored, while the codec comes from
    // the options. applyVideoSettings combines them in the same way.
    const SMsgAVIoctrlVideoQuality quality = m_settings->State().quality;
    m_format = videoFormatFor(m_options.videoCodec, quality.resolution, quality.fps, quality.bitrate);
    m_loop = m_env.loops->get(m_format, error);
    if (!m_loop) {
        return false;
    }

    m_faults.refuseLogins = m_options.refuseLogins;
    // An interval of zero or less turns periodic events off. The job number is kept so that the
    // destructor can cancel it.
    if (m_options.eventInterval.count() > 0) {
        m_eventJob = m_env.scheduler->every(m_options.eventInterval,
                                            whileAlive([this] { raiseEvent(m_options.eventType); }),
                                            m_options.eventInterval);
    }
    return true;
}

// The host may still report a closing session or channel after the camera has left it (closes
// complete on its network threads), so every handler runs only while the camera is alive.
p2p::DeviceHandlers Camera::makeHandlers() {
    p2p::DeviceHandlers handlers;
    // Takes the lifetime lock itself because it must return a string even when the camera is gone.
    // The lambda holds its own reference to the lifetime object, so the mutex outlives the camera,
    // and alive is tested before any member is touched.
    handlers.currentPassword = [this, lifetime = m_lifetime] {
        std::shared_lock lock(lifetime->mutex);
        if (!lifetime->alive || m_faults.refuseLogins) {
            // No password can match a fresh random one.
            return randomPassword() + randomPassword();
        }
        // Read anew at each call, so a password changed through the settings counts from the next
        // login on.
        return password();
    };
    handlers.onSessionOpened = whileAlive([this](const std::shared_ptr<p2p::DeviceSession>& session) {
        ++m_counters.sessionsOpened;
        logDebug("%s: session %llu from %s", m_uid.c_str(), static_cast<unsigned long long>(session->id()),
                 session->peerAddress().c_str());
    });
    handlers.onSessionClosed = whileAlive(
        [this](const std::shared_ptr<p2p::DeviceSession>& session, int) { onSessionClosed(session); });
    handlers.onChannelOpened =
        whileAlive([this](const std::shared_ptr<p2p::DeviceChannel>& channel) { onChannelOpened(channel); });
    handlers.onChannelClosed = whileAlive(
        [this](const std::shared_ptr<p2p::DeviceChannel>& channel, int) { onChannelClosed(channel); });
    handlers.onIOCtrl =
        whileAlive([this](const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                          std::span<const std::uint8_t> payload) { onIOCtrl(channel, type, payload); });
    handlers.onClientServesChannel =
        whileAlive([this](const std::shared_ptr<p2p::DeviceSession>& session, std::uint8_t channel) {
            onClientServesChannel(session, channel);
        });
    // The channel is not looked at: an audio frame from a client is treated as talk audio
    // whichever channel brought it.
    handlers.onAudioFrame =
        whileAlive([this](const std::shared_ptr<p2p::DeviceChannel>&, const p2p::FrameInfo& info,
                          std::span<const std::uint8_t> data, std::uint32_t) { onTalkAudio(info, data); });
    return handlers;
}

// Registers the camera with the host; used for the first start, after a reboot and by comeBack.
// The identity stays the same, so clients find the camera under the same UID each time.
bool Camera::putOnline(std::string* error) {
    std::string addError;
    p2p::DeviceOptions deviceOptions;
    deviceOptions.receiveRate = m_options.receiveRate;
    auto endpoint = m_env.host->addDevice(*m_identity, makeHandlers(), deviceOptions, &addError);
    if (!endpoint) {
        *error = "cannot put camera " + m_uid + " on the network: " + addError;
        return false;
    }
    // Taken only after addDevice has returned, because the handlers registered there take the same
    // mutex and can be called from the host's threads.
    std::lock_guard lock(m_mutex);
    m_endpoint = std::move(endpoint);
    m_online = true;
    return true;
}

// Must run without m_mutex: stopping and closing can lead to onChannelClosed and onSessionClosed,
// which take it. Callers therefore fill the Teardown under the lock and run it afterwards. Streams
// stop first, so that none is still sending when its channel closes.
void Camera::Teardown::run() {
    for (const auto& stream : streams) {
        stream->stop();
    }
    for (const auto& channel : channels) {
        channel->close();
    }
    for (const auto& [session, number] : served) {
        session->stopServingChannel(number);
    }
}

// Leaves the network and forgets all sessions. A second call, such as the destructor's after
// goAway, finds no endpoint and no sessions and so does nothing to the host.
void Camera::takeOffline() {
    Teardown teardown;
    std::shared_ptr<p2p::DeviceEndpoint> endpoint;
    {
        std::lock_guard lock(m_mutex);
        endpoint = std::move(m_endpoint);
        m_endpoint.reset();
        for (auto& [id, state] : m_sessions) {
            if (state.live) {
                teardown.streams.push_back(state.live);
            }
            stopPlaybackLocked(state, teardown);
        }
        // Once the map is empty, close reports that arrive late find no entry in onChannelClosed
        // or onSessionClosed and return without stopping anything twice.
        m_sessions.clear();
        m_online = false;
    }
    teardown.run();
    if (endpoint) {
        endpoint->stop();
        m_env.host->removeDevice(m_uid);
    }
}

std::string Camera::name() const {
    return m_settings->DeviceName();
}

std::string Camera::password() const {
    return m_settings->Password();
}

bool Camera::saveSettings() {
    QString error;
    if (!m_settings->Save(QString::fromStdString(m_options.stateDirectory), error)) {
        logError("%s: settings not saved: %s", m_uid.c_str(), error.toStdString().c_str());
        return false;
    }
    return true;
}

// Copies the card's sizes into the settings record that clients read. Called wherever that record
// is about to be sent or saved, since the sizes change with recordings and formatting. Without a
// card both are 0.
void Camera::updateCardSizes() {
    const std::uint32_t total = m_options.sdCard ? m_card.totalMegabytes() : 0;
    const std::uint32_t free = m_options.sdCard ? m_card.freeMegabytes() : 0;
    m_settings->Update([&](SettingsState& state) {
        state.company.total = total;
        state.company.free = free;
    });
}

std::size_t Camera::sessionCount() const {
    std::lock_guard lock(m_mutex);
    return m_sessions.size();
}

VideoFormat Camera::currentVideoFormat() const {
    std::lock_guard lock(m_mutex);
    return m_format;
}

VideoLoopPtr Camera::currentLoop() const {
    std::lock_guard lock(m_mutex);
    return m_loop;
}

// Returns a copy made under the lock, because handleUpgrade may be feeding the receiver at the
// same moment.
std::vector<std::uint8_t> Camera::lastFirmwareImage() const {
    std::lock_guard lock(m_mutex);
    return m_firmware.image();
}

// No value means the camera has no microphone; streams are then set up without an audio codec.
std::optional<AudioCodec> Camera::microphoneCodec() const {
    if (!m_options.microphone) {
        return std::nullopt;
    }
    return m_options.audioCodec;
}

// ---- Handlers ----

void Camera::onChannelOpened(const std::shared_ptr<p2p::DeviceChannel>& channel) {
    const auto session = channel->session();
    if (!session) {
        return;
    }
    std::shared_ptr<MediaStream> replaced;
    bool commandChannel = false;
    {
        std::lock_guard lock(m_mutex);
        // Creates the entry if this is the first sign of the session. onClientServesChannel does
        // the same, so either may come first.
        SessionState& state = m_sessions[session->id()];
        state.session = session;
        // Channel 0 carries the commands and the live picture. Its stream is created now but sends
        // nothing on request until IoVideoStart or IoAudioStart reaches handleLiveMedia.
        if (channel->number() == 0) {
            commandChannel = true;
            // If the client opens channel 0 again, the old stream is moved out here and stopped
            // below, outside the lock.
            replaced = std::move(state.live);
            state.command = channel;
            MediaStream::Setup setup;
            setup.channel = channel;
            setup.scheduler = m_env.scheduler;
            setup.loop = m_loop;
            setup.audio = microphoneCodec();
            // The stream gets the addresses of members of this camera, so faults and counters are
            // shared with it. It must be stopped before the camera goes away, which the destructor
            // does through takeOffline.
            setup.misbehaviour = &m_faults;
            setup.counters = &m_counters.media;
            setup.timestampBase = nowMillis();
            state.live = MediaStream::create(std::move(setup));
        } else if (state.playback && state.playback->channelNumber == channel->number()) {
            // The client has connected to the number that handlePlaybackRequest gave it. The
            // stream is not made until the client sends IoVideoStart on this channel.
            state.playback->channel = channel;
        }
    }
    if (replaced) {
        replaced->stop();
    }
    if (commandChannel) {
        logInfo("%s: client logged in from %s", m_uid.c_str(), session->peerAddress().c_str());
        // Sent unasked, so that the client knows the camera's capabilities right after login.
        sendDeviceInfo(channel);
    }
}

// Detaches whichever role the channel had. The session entry stays, because its other channels may
// still be open; onSessionClosed removes it.
void Camera::onChannelClosed(const std::shared_ptr<p2p::DeviceChannel>& channel) {
    const std::uint64_t id = sessionIdOf(channel);
    std::vector<std::shared_ptr<MediaStream>> streams;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(id);
        if (it == m_sessions.end()) {
            return;
        }
        SessionState& state = it->second;
        // Compares the channel objects, not their numbers. When channel 0 has been reopened, the
        // late close of the old one does not match and leaves the new stream running.
        if (state.command == channel) {
            if (state.live) {
                streams.push_back(std::move(state.live));
            }
            state.command.reset();
        } else if (state.playback && state.playback->channel == channel) {
            if (state.playback->stream) {
                streams.push_back(std::move(state.playback->stream));
            }
            // Only the channel and stream go; the recording, rate and pause flag stay. A client
            // that opens the same channel again and sends IoVideoStart gets a new stream from the
            // start of the recording.
            state.playback->channel.reset();
        } else if (state.talk == channel) {
            state.talk.reset();
        }
    }
    for (const auto& stream : streams) {
        stream->stop();
    }
}

// Ends everything the session still had. An unknown id is normal here: takeOffline may have
// cleared the map already.
void Camera::onSessionClosed(const std::shared_ptr<p2p::DeviceSession>& session) {
    Teardown teardown;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(session->id());
        if (it == m_sessions.end()) {
            return;
        }
        if (it->second.live) {
            teardown.streams.push_back(it->second.live);
        }
        stopPlaybackLocked(it->second, teardown);
        m_sessions.erase(it);
    }
    teardown.run();
    logInfo("%s: session from %s ended", m_uid.c_str(), session->peerAddress().c_str());
}

std::vector<std::uint32_t> Camera::recentCommands() const {
    std::lock_guard lock(m_historyMutex);
    return {m_commandHistory.begin(), m_commandHistory.end()};
}

std::vector<std::uint8_t> Camera::recentPtzControls() const {
    std::lock_guard lock(m_historyMutex);
    return {m_ptzHistory.begin(), m_ptzHistory.end()};
}

void Camera::onIOCtrl(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                      std::span<const std::uint8_t> payload) {
    // Counting and history come before the test for silence, so a silent camera still shows which
    // commands reached it.
    ++m_counters.ioctrlReceived;
    {
        std::lock_guard lock(m_historyMutex);
        // The oldest entry goes before the new one is added, so the history never holds more than
        // kCommandHistory entries.
        if (m_commandHistory.size() == kCommandHistory) {
            m_commandHistory.pop_front();
        }
        m_commandHistory.push_back(type);
    }
    logDebug("%s: command 0x%x, %zu bytes, channel %u", m_uid.c_str(), type, payload.size(),
             channel->number());
    if (m_faults.silent) {
        return;
    }
    if (channel->number() != 0) {
        handlePlaybackChannel(channel, type);
        return;
    }
    handleCommand(channel, type, payload);
}

// Runs a command from channel 0. Commands that concern streams, the card or a restart are handled
// here; everything else goes to the settings responder through the default case.
void Camera::handleCommand(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                           std::span<const std::uint8_t> payload) {
    switch (type) {
    // Accepted without an answer, so that it does not reach the responder and get logged as an
    // unknown command.
    case IoVideoPrepare:
        return;
    case IoVideoStart:
    case IoVideoStop:
    case IoAudioStart:
    case IoAudioStop:
        handleLiveMedia(channel, type);
        return;
    case IoSpeakerStart:
        handleSpeaker(channel, true);
        return;
    case IoSpeakerStop:
        handleSpeaker(channel, false);
        return;
    case IoPlaybackReq:
        handlePlaybackRequest(channel, payload);
        return;
    case IoPlaybackRateReq:
        handlePlaybackRate(channel, payload);
        return;
    case IoListEventReq:
        handleListEvents(channel, payload);
        return;
    case IoListAlarmReq:
        handleListAlarms(channel, payload);
        return;
    case IoPtzCommand:
        handlePtz(channel, payload);
        return;
    case IoUpgradeReq:
        handleUpgrade(channel, payload);
        return;
    case IoCardRecordReq:
        handleCardRecord(payload);
        return;
    case IoRebootReq:
        // The answer is sent before the restart is scheduled, because takeOffline ends the channel
        // it travels on.
        replyResult(channel, IoRebootResp, 0);
        logInfo("%s: reboot requested", m_uid.c_str());
        restartAfter(kGoingDownDelay);
        return;
    case IoFactoryResetReq:
        // The identity and the owner's password survive: a reset must not leave the camera open
        // with a password everybody knows.
        m_settings->ResetToFactory();
        // Saved before the answer goes out, so that the client is not told of a reset that has not
        // been written yet.
        saveSettings();
        replyResult(channel, IoFactoryResetResp, 0);
        logInfo("%s: factory reset, restarting", m_uid.c_str());
        // The reset can change the stored picture quality, and the restart by itself does not
        // reload the loop. A format forced by changeStream still takes precedence.
        applyVideoSettings();
        restartAfter(kGoingDownDelay);
        return;
    case IoFormatStorageReq: {
        SMsgAVIoctrlFormatStorageResp response{};
        // Both a missing card and a failed format give -1. With no card, format is not called at
        // all.
        response.result = static_cast<std::int8_t>(m_options.sdCard && m_card.format() ? 0 : -1);
        updateCardSizes();
        reply(channel, IoFormatStorageResp, records::BytesOf(response));
        return;
    }
    default:
        handleSettings(channel, type, payload);
        return;
    }
}

void Camera::handleSettings(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                            std::span<const std::uint8_t> payload) {
    // The sizes must be fresh before Handle builds its answer from the settings.
    if (type == IoGetCompanyConfigReq) {
        updateCardSizes();
    }
    std::vector<Reply> replies;
    // False means that the responder does not know the command. The client then gets no answer at
    // all, not an error.
    if (!m_responder->Handle(type, payload, replies)) {
        logDebug("%s: command 0x%x is not one this camera knows; ignored", m_uid.c_str(), type);
        return;
    }
    for (const Reply& answer : replies) {
        reply(channel, answer.type, answer.payload);
    }
    // Comes after the replies, so the client has its confirmation before the picture changes.
    if (type == IoSetVideoQualityReq) {
        applyVideoSettings();
    }
}

void Camera::handleLiveMedia(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type) {
    std::shared_ptr<MediaStream> live;
    {
        // Takes a reference under the lock and uses it after release, so the stream cannot vanish
        // if the session closes meanwhile. A stream that is already gone makes the command a
        // no-op.
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(sessionIdOf(channel));
        if (it == m_sessions.end() || !it->second.live) {
            return;
        }
        live = it->second.live;
    }
    switch (type) {
    case IoVideoStart:
        live->startVideo();
        break;
    case IoVideoStop:
        live->stopVideo();
        break;
    case IoAudioStart:
        // Without a microphone the request is ignored silently. Stopping needs no such test.
        if (m_options.microphone) {
            live->startAudio();
        }
        break;
    case IoAudioStop:
        live->stopAudio();
        break;
    default:
        break;
    }
}

// ---- Talk ----

void Camera::handleSpeaker(const std::shared_ptr<p2p::DeviceChannel>& channel, bool start) {
    if (!m_options.speaker) {
        return;
    }
    std::shared_ptr<p2p::DeviceSession> session = channel->session();
    std::shared_ptr<p2p::DeviceChannel> toClose;
    std::optional<std::uint8_t> toOpen;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(sessionIdOf(channel));
        if (it == m_sessions.end()) {
            return;
        }
        SessionState& state = it->second;
        // Stored even if no channel can be opened yet: a start that arrives before the client
        // serves its channel is completed by onClientServesChannel.
        state.speakerRequested = start;
        if (!start) {
            toClose = std::move(state.talk);
        } else if (!state.talk && !state.clientServedChannels.empty()) {
            // The most recently served number is used. If the client served channel 3 and then
            // asks for the speaker, toOpen becomes 3 and the connection is started below.
            toOpen = state.clientServedChannels.back();
        }
    }
    if (toClose) {
        toClose->close();
    }
    if (toOpen && session) {
        // Called after the lock is released because it takes m_mutex itself. The number is already
        // in the list, so this call only gets it past the speaker test and on to connecting.
        onClientServesChannel(session, *toOpen);
    }
}

void Camera::onClientServesChannel(const std::shared_ptr<p2p::DeviceSession>& session, std::uint8_t number) {
    {
        std::lock_guard lock(m_mutex);
        // The client can announce a channel before anything else has created the session's entry,
        // so it is created here if needed.
        SessionState& state = m_sessions[session->id()];
        state.session = session;
        auto& served = state.clientServedChannels;
        // Keeps each number once in the list, although handleSpeaker passes in numbers that are
        // already there.
        if (std::find(served.begin(), served.end(), number) == served.end()) {
            served.push_back(number);
        }
        // The client may serve its talk channel before the speaker request arrives; the camera
        // connects once both are there.
        if (!state.speakerRequested || state.talk) {
            return;
        }
    }
    // The callback keeps the id and not a reference to the state, because the entry may have been
    // erased by the time the connection is made.
    const std::uint64_t id = session->id();
    session->openClientChannel(number, static_cast<unsigned>(kTalkOpenTimeout.count()),
                               [this, id, number](std::shared_ptr<p2p::DeviceChannel> channel, int result) {
                                   if (!channel) {
                                       logWarn("%s: cannot connect to the client's talk channel %u: %d",
                                               m_uid.c_str(), number, result);
                                       return;
                                   }
                                   bool keep = false;
                                   {
                                       std::lock_guard lock(m_mutex);
                                       const auto it = m_sessions.find(id);
                                       // Connecting can take seconds, so the situation is checked
                                       // again. If the session has ended, the client has stopped
                                       // the speaker, or another talk channel got there first, the
                                       // new channel is not kept.
                                       if (it != m_sessions.end() && it->second.speakerRequested &&
                                           !it->second.talk) {
                                           it->second.talk = channel;
                                           keep = true;
                                       }
                                   }
                                   if (!keep) {
                                       // Nobody else owns this channel, so it is closed here,
                                       // outside the lock, instead of being left open.
                                       channel->close();
                                       return;
                                   }
                                   logInfo("%s: receiving talk audio on channel %u", m_uid.c_str(), number);
                               });
}

// Takes one frame of talk audio from the client. Only A-law is understood; accepted frames are
// counted whether or not a WAV file is being written.
void Camera::onTalkAudio(const p2p::FrameInfo& info, std::span<const std::uint8_t> data) {
    FrameInfo header{};
    // Copied byte by byte because the raw header bytes need not be aligned for the struct.
    std::memcpy(&header, info.data(), sizeof header);
    if (header.codec_id != records::kCodecAlaw) {
        logWarn("%s: talk frame with codec %u ignored", m_uid.c_str(), header.codec_id);
        return;
    }
    ++m_counters.talkFrames;
    m_counters.talkBytes += data.size();
    // A mutex of its own, so that writing to disk does not hold up session handling, and frames
    // are written one at a time.
    std::lock_guard lock(m_talkMutex);
    if (m_talkWav.isOpen()) {
        // A-law holds one sample in each byte, so the element count equals the byte count: 160
        // bytes become 160 samples, or 320 bytes of PCM.
        std::vector<std::int16_t> pcm(data.size());
        audio::alawDecode(data.data(), data.size(), pcm.data());
        m_talkWav.write(pcm.data(), pcm.size());
    }
}

// ---- Playback ----

void Camera::stopPlaybackLocked(SessionState& state, Teardown& teardown) {
    // The caller must hold m_mutex. This only moves the parts into the teardown; the caller runs
    // it once the lock is released.
    if (!state.playback) {
        return;
    }
    if (state.playback->stream) {
        teardown.streams.push_back(std::move(state.playback->stream));
    }
    if (state.playback->channel) {
        teardown.channels.push_back(std::move(state.playback->channel));
    }
    // The session is held weakly. If it is already gone, there is nothing left that serves the
    // channel.
    if (auto session = state.session.lock()) {
        teardown.served.emplace_back(session, state.playback->channelNumber);
    }
    // Last, because the channel number is still read just above.
    state.playback.reset();
}

// Starts, pauses, resumes or stops a recording. The state changes under the lock, and what must be
// done to streams is noted in teardown, toPause and toResume and carried out after it. A start
// does not send video: the client first connects to the channel named in the answer and sends
// IoVideoStart there.
void Camera::handlePlaybackRequest(const std::shared_ptr<p2p::DeviceChannel>& channel,
                                   std::span<const std::uint8_t> payload) {
    const auto request = records::DecodeExact<SMsgAVIoctrlPlaybackReq>(payload);
    if (!request) {
        logWarn("%s: playback request of %zu bytes ignored", m_uid.c_str(), payload.size());
        return;
    }
    const auto session = channel->session();
    Teardown teardown;
    std::shared_ptr<MediaStream> toResume;
    std::shared_ptr<MediaStream> toPause;
    SMsgAVIoctrlPlaybackResp response{};
    bool answer = true;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(sessionIdOf(channel));
        if (it == m_sessions.end() || !session) {
            return;
        }
        SessionState& state = it->second;
        switch (request->command) {
        case records::kPlaybackStart: {
            const std::optional<Recording> recording =
                m_options.sdCard ? m_card.find(request->stTimeDay) : std::nullopt;
            if (!recording) {
                // Nothing to play: the playback ends before it starts.
                response.command = records::kPlaybackEnd;
                logInfo("%s: no recording starts at %s", m_uid.c_str(),
                        timeDayName(request->stTimeDay).c_str());
                break;
            }
            // Starting the recording that is paused means "resume": the stream is kept, so it goes
            // on from where it stopped. If the client has not opened the channel yet, there is no
            // stream to resume, and clearing the flag is enough.
            if (state.playback && sameTimeDay(state.playback->recording.start, recording->start) &&
                state.playback->paused) {
                state.playback->paused = false;
                toResume = state.playback->stream;
            } else if (state.playback) {
                // Another recording on the channel that is already open.
                if (state.playback->stream) {
                    // Moving the stream out leaves it null, which makes handlePlaybackChannel
                    // create a new one at the next IoVideoStart. It also makes the end callback of
                    // the old stream recognise that it no longer counts. The chosen rate is kept.
                    teardown.streams.push_back(std::move(state.playback->stream));
                }
                state.playback->recording = *recording;
                state.playback->paused = false;
            } else {
                // Taken only when the session has no playback; a later recording uses the same
                // channel again.
                const std::optional<std::uint8_t> number = session->freeChannelNumber();
                if (!number) {
                    response.command = records::kPlaybackEnd;
                    logWarn("%s: no free channel for a playback", m_uid.c_str());
                    break;
                }
                // The channel must be served before the answer leaves, because the client may
                // connect as soon as it learns the number.
                session->serveChannel(*number);
                PlaybackState playback;
                playback.channelNumber = *number;
                playback.recording = *recording;
                state.playback = playback;
            }
            response.command = records::kPlaybackStart;
            response.channel = state.playback->channelNumber;
            break;
        }
        case records::kPlaybackPause:
            // A pause gets no answer. The flag is stored as well as passed to the stream, because
            // the stream may not exist yet.
            answer = false;
            if (state.playback) {
                state.playback->paused = true;
                toPause = state.playback->stream;
            }
            break;
        case records::kPlaybackStop:
            response.command = records::kPlaybackStop;
            // A stop is answered even when nothing is playing, with channel 0. The number is read
            // before stopPlaybackLocked discards it.
            response.channel = state.playback ? state.playback->channelNumber : 0;
            stopPlaybackLocked(state, teardown);
            break;
        default:
            answer = false;
            logWarn("%s: playback command %u ignored", m_uid.c_str(), request->command);
            break;
        }
    }
    teardown.run();
    if (toPause) {
        toPause->pause();
    }
    if (toResume) {
        toResume->resume();
    }
    if (answer) {
        reply(channel, IoPlaybackResp, records::BytesOf(response));
    }
}

// Handles commands that arrive on a playback channel; only starting and stopping video mean
// anything here, the rest is ignored.
void Camera::handlePlaybackChannel(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type) {
    if (type != IoVideoStart && type != IoVideoStop) {
        return;
    }
    std::shared_ptr<MediaStream> stream;
    bool start = type == IoVideoStart;
    bool held = false;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(sessionIdOf(channel));
        // The channel must be the one that belongs to the playback now. Commands from a channel
        // that has been replaced are dropped.
        if (it == m_sessions.end() || !it->second.playback || it->second.playback->channel != channel) {
            return;
        }
        PlaybackState& playback = *it->second.playback;
        // Only the first start creates the stream. Later ones reuse it, so a stop followed by a
        // start continues at the same position.
        if (start && !playback.stream) {
            MediaStream::Setup setup;
            setup.channel = channel;
            setup.scheduler = m_env.scheduler;
            setup.loop = m_loop;
            setup.audio = microphoneCodec();
            setup.misbehaviour = &m_faults;
            setup.counters = &m_counters.media;
            // The recording's own start time in milliseconds, cut to 32 bits as nowMillis does. A
            // start at 1,700,000,000 s is 1,700,000,000,000 ms, which leaves 3,487,918,080.
            setup.timestampBase = static_cast<std::uint32_t>(
                static_cast<std::uint64_t>(timeOfLocal(playback.recording.start)) * 1000);
            playback.stream = MediaStream::create(std::move(setup));
            // Applies a rate that the client set before the stream existed.
            playback.stream->setRate(playback.rate);
            // The length is counted in frames, so a changed rate alters how long playback takes
            // but not what is shown: 60 seconds at 25 frames per second are 1500 frames. Widening
            // before multiplying avoids a 32-bit overflow.
            const std::uint64_t frames = static_cast<std::uint64_t>(playback.recording.seconds) *
                                         static_cast<std::uint64_t>(m_loop->format.fps);
            const std::uint64_t sessionId = it->first;
            // The callback belongs to the stream, so holding a shared pointer to it would keep the
            // stream alive through itself.
            std::weak_ptr<MediaStream> weak = playback.stream;
            playback.stream->limitTo(frames, [this, sessionId, weak] {
                std::shared_ptr<p2p::DeviceChannel> command;
                SMsgAVIoctrlPlaybackResp response{};
                {
                    std::lock_guard lock(m_mutex);
                    const auto found = m_sessions.find(sessionId);
                    // The stream may have been replaced or stopped just as it ran out. Only the
                    // one that is still current may report the end, or the client would see its
                    // new recording end at once.
                    if (found == m_sessions.end() || !found->second.playback ||
                        found->second.playback->stream != weak.lock()) {
                        return;
                    }
                    // The end is reported on channel 0, where the client sent its playback
                    // request, and is dropped if that channel has closed.
                    command = found->second.command;
                    response.command = records::kPlaybackEnd;
                    response.channel = found->second.playback->channelNumber;
                }
                if (command) {
                    reply(command, IoPlaybackResp, records::BytesOf(response));
                }
            });
        }
        stream = playback.stream;
        // A pause the client sent before it opened the channel still holds: only a new start of
        // the recording resumes it.
        held = start && playback.paused;
    }
    if (!stream) {
        return;
    }
    if (start) {
        if (held) {
            // Pausing comes before the start, so that a held playback does not run for a moment
            // first.
            stream->pause();
        }
        stream->startVideo();
        stream->startAudio();
        if (!held) {
            // Needed when the client stopped this channel earlier, since IoVideoStop only pauses
            // the stream and leaves the playback's paused flag alone.
            stream->resume();
        }
    } else {
        stream->pause();
    }
}

void Camera::handlePlaybackRate(const std::shared_ptr<p2p::DeviceChannel>& channel,
                                std::span<const std::uint8_t> payload) {
    const auto request = records::DecodeExact<SMsgAVIoctrlPlaybackRateReq>(payload);
    // NaN and infinity have to be refused here, because clamp would not turn a NaN into a usable
    // rate. Zero and negative rates are refused too: pausing has its own command.
    if (!request || !std::isfinite(request->rate) || request->rate <= 0) {
        logWarn("%s: playback rate request ignored (bad length or value)", m_uid.c_str());
        return;
    }
    // Limits extreme values instead of refusing them: 100 becomes 16 and 0.01 becomes 0.0625.
    const double rate = std::clamp(request->rate, 1.0 / 16, 16.0);
    std::shared_ptr<MediaStream> stream;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(sessionIdOf(channel));
        if (it == m_sessions.end() || !it->second.playback) {
            return;
        }
        // Stored even if there is no stream yet; handlePlaybackChannel applies it when it creates
        // one.
        it->second.playback->rate = rate;
        stream = it->second.playback->stream;
    }
    if (stream) {
        stream->setRate(rate);
    }
}

// ---- Lists ----

void Camera::handleListEvents(const std::shared_ptr<p2p::DeviceChannel>& channel,
                              std::span<const std::uint8_t> payload) {
    const auto request = records::DecodeExact<SMsgAVIoctrlListEventReq>(payload);
    if (!request) {
        logWarn("%s: event list request of %zu bytes ignored", m_uid.c_str(), payload.size());
        return;
    }
    std::vector<STimeDay> starts;
    // Without a card the list stays empty, and the messages are built from that empty list in the
    // same way.
    if (m_options.sdCard) {
        for (const Recording& recording : m_card.between(request->stStartTime, request->stEndTime)) {
            starts.push_back(recording.start);
        }
    }
    for (const Payload& message : eventListMessages(starts)) {
        reply(channel, IoListEventResp, message);
    }
}

void Camera::handleListAlarms(const std::shared_ptr<p2p::DeviceChannel>& channel,
                              std::span<const std::uint8_t> payload) {
    const auto request = records::DecodeExact<SMsgAVIoctrlListAlarmReq>(payload);
    if (!request) {
        logWarn("%s: alarm list request of %zu bytes ignored", m_uid.c_str(), payload.size());
        return;
    }
    // Alarms come from the event log that raiseEvent and addPastEvent fill, not from the card, so
    // this works on a camera without one.
    for (const Payload& message : alarmListMessages(m_events.between(request->start, request->end))) {
        reply(channel, IoListAlarmResp, message);
    }
}

// ---- Pan/tilt, card, firmware ----

void Camera::handlePtz(const std::shared_ptr<p2p::DeviceChannel>& channel,
                       std::span<const std::uint8_t> payload) {
    if (!m_options.panTilt) {
        return;
    }
    const auto command = records::DecodeExact<SMsgAVIoctrlPtzCmd>(payload);
    if (!command) {
        logWarn("%s: pan/tilt command of %zu bytes ignored", m_uid.c_str(), payload.size());
        return;
    }
    {
        std::lock_guard lock(m_historyMutex);
        if (m_ptzHistory.size() == kCommandHistory) {
            m_ptzHistory.pop_front();
        }
        m_ptzHistory.push_back(command->control);
    }
    // Not every command yields a status; one is sent only when apply returns it, and only to the
    // client that gave the command.
    if (const auto status = m_ptz.apply(*command)) {
        reply(channel, IoPtzStatusResp, records::BytesOf(*status));
    }
}

// The way in for pan/tilt commands that did not come over a channel. They enter the same history
// and move the same simulated head, but the status is not sent to anyone. Returns false if the
// camera has no pan/tilt.
bool Camera::applyPtz(const SMsgAVIoctrlPtzCmd& command) {
    if (!m_options.panTilt) {
        return false;
    }
    {
        std::lock_guard lock(m_historyMutex);
        if (m_ptzHistory.size() == kCommandHistory) {
            m_ptzHistory.pop_front();
        }
        m_ptzHistory.push_back(command.control);
    }
    m_ptz.apply(command);
    return true;
}

// Only mode 1 has an effect, and the command is never answered. With a wrong length or no card it
// is dropped.
void Camera::handleCardRecord(std::span<const std::uint8_t> payload) {
    const auto request = records::DecodeExact<SMsgAVIoctrlCardRecordReq>(payload);
    if (!request || !m_options.sdCard) {
        return;
    }
    // A recording started from the client appears on the card at once, one minute long.
    if (request->mode == 1) {
        m_card.add(Recording{localTimeDay(std::time(nullptr)), 60});
    }
}

void Camera::handleUpgrade(const std::shared_ptr<p2p::DeviceChannel>& channel,
                           std::span<const std::uint8_t> payload) {
    if (m_faults.refuseFirmware) {
        SMsgAVIoctrlUpgradeReq chunk{};
        // The length test is needed because chunk starts zeroed: a payload too short to hold a
        // header would also show seq 0. Only the first chunk is answered, so the client gets one
        // refusal and not one for each chunk.
        if (records::DecodeInto(payload, chunk) >= records::kUpgradeHeaderBytes && chunk.seq == 0) {
            logWarn("%s: firmware upload refused: the refuse-firmware fault is on", m_uid.c_str());
            replyResult(channel, IoUpgradeResp, -1);
        }
        return;
    }
    FirmwareReceiver::Step step;
    std::vector<std::uint8_t> image;
    {
        // The receiver collects the image over many commands and is also read by
        // lastFirmwareImage. The finished image is copied out here so that the file is written
        // without the lock.
        std::lock_guard lock(m_mutex);
        step = m_firmware.accept(payload);
        if (step.outcome == FirmwareReceiver::Outcome::Complete) {
            image = m_firmware.image();
        }
    }
    // One chunk can lead to no answer or to several; all are sent before a restart is scheduled.
    for (const std::int32_t result : step.results) {
        replyResult(channel, IoUpgradeResp, result);
    }
    if (step.outcome == FirmwareReceiver::Outcome::Failed) {
        logWarn("%s: firmware upload refused: %s", m_uid.c_str(), step.reason.c_str());
    } else if (step.outcome == FirmwareReceiver::Outcome::Complete) {
        ++m_counters.firmwareUploads;
        // Replaces the file of an earlier upload. The image is only stored; the camera keeps
        // behaving as before once it is back.
        std::ofstream(fs::path(m_options.stateDirectory) / "firmware.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        logInfo("%s: firmware of %zu bytes received, restarting", m_uid.c_str(), image.size());
        restartAfter(kGoingDownDelay);
    }
}

// ---- Sending ----

void Camera::reply(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                   std::span<const std::uint8_t> payload) {
    // Tested here as well as in onIOCtrl, because event reports, device information and the end of
    // a playback are sent without a command having come in.
    if (m_faults.silent) {
        return;
    }
    std::vector<std::uint8_t> bytes(payload.begin(), payload.end());
    // With this fault active a zero byte is added to the payload, so a 4-byte answer goes out as 5
    // bytes. The payload is copied first, so the caller's data stays unchanged.
    if (Misbehaviour::take(m_faults.wrongLengthReplies)) {
        bytes.push_back(0);
    }
    const int result = channel->sendIOCtrl(type, bytes);
    if (result != 0) {
        logDebug("%s: reply 0x%x not sent: %d", m_uid.c_str(), type, result);
        return;
    }
    ++m_counters.repliesSent;
}

void Camera::replyResult(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                         std::int32_t result) {
    SMsgAVIoctrlResultResp response{};
    response.result = result;
    reply(channel, type, records::BytesOf(response));
}

void Camera::sendDeviceInfo(const std::shared_ptr<p2p::DeviceChannel>& channel) {
    updateCardSizes();
    reply(channel, IoDeviceInfoResp, m_responder->DeviceInfoRecord());
}

// Copies the channels, so that broadcast can send without holding m_mutex. Sessions whose channel
// 0 is not open are left out.
std::vector<std::shared_ptr<p2p::DeviceChannel>> Camera::commandChannels() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<p2p::DeviceChannel>> channels;
    for (const auto& [id, state] : m_sessions) {
        if (state.command) {
            channels.push_back(state.command);
        }
    }
    return channels;
}

void Camera::broadcast(std::uint32_t type, std::span<const std::uint8_t> payload) {
    for (const auto& channel : commandChannels()) {
        reply(channel, type, payload);
    }
}

// ---- Control ----

void Camera::raiseEvent(std::uint32_t type) {
    // Logged before it is sent, and logged even when no client is connected, so that a client
    // logging in later still finds it with an alarm list request.
    const SMsgAVIoctrlEvent event = m_events.add(type, nowSeconds());
    broadcast(IoEventReport, records::BytesOf(event));
}

// Puts an event with a given time into the log without reporting it to connected clients.
void Camera::addPastEvent(std::uint32_t type, std::uint32_t time) {
    m_events.add(type, time);
}

// Only asks the sessions to close. Their entries in m_sessions are removed when the host reports
// each close to onSessionClosed.
void Camera::dropSessions() {
    std::vector<std::shared_ptr<p2p::DeviceSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, state] : m_sessions) {
            if (auto session = state.session.lock()) {
                sessions.push_back(session);
            }
        }
    }
    for (const auto& session : sessions) {
        session->close();
    }
}

// Restarts in two steps: after the delay the camera goes offline, and after rebootTime it comes
// back. Each call takes a new generation number and both steps compare it, so only the latest
// request counts. With requests 5 and 6 pending, the job of 5 sees 6 and does nothing.
void Camera::restartAfter(std::chrono::milliseconds delay) {
    std::uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        generation = ++m_generation;
    }
    ++m_counters.reboots;
    m_env.scheduler->after(delay, whileAlive([this, generation] {
                               {
                                   std::lock_guard lock(m_mutex);
                                   if (generation != m_generation) {
                                       return;
                                   }
                               }
                               takeOffline();
                               logInfo("%s: rebooting, back in %lld ms", m_uid.c_str(),
                                       static_cast<long long>(m_options.rebootTime.count()));
                               const Scheduler::JobId job = m_env.scheduler->after(
                                   m_options.rebootTime, whileAlive([this, generation] {
                                       {
                                           std::lock_guard lock(m_mutex);
                                           // Checked a second time because goAway or another
                                           // restart may have come while the camera was down.
                                           if (generation != m_generation || m_away) {
                                               return;
                                           }
                                       }
                                       std::string error;
                                       if (!putOnline(&error)) {
                                           logError("%s", error.c_str());
                                           // There is no further attempt: the camera stays offline
                                           // until comeBack or another restart.
                                           return;
                                       }
                                       logInfo("%s: back after reboot", m_uid.c_str());
                                   }));
                               // The job's number is stored so that the destructor can cancel a
                               // return that is still waiting.
                               std::lock_guard lock(m_mutex);
                               m_returnJob = job;
                           }));
}

// No answer has to leave first, so there is no delay; the steps are otherwise those of a restart
// asked for by a client.
void Camera::reboot() {
    restartAfter(std::chrono::milliseconds(0));
}

// Takes the camera off the network until comeBack is called. The flag and the new generation are
// set before takeOffline, so that a restart in progress cannot undo it.
void Camera::goAway() {
    m_away = true;
    {
        std::lock_guard lock(m_mutex);
        ++m_generation; // a pending reboot must not bring the camera back
    }
    takeOffline();
}

// Clears the flag even if the camera is already online, because later restarts refuse to return
// while it is set.
void Camera::comeBack() {
    m_away = false;
    if (m_online) {
        return;
    }
    std::string error;
    if (!putOnline(&error)) {
        logError("%s", error.c_str());
    }
}

// Forces a format regardless of what clients have set. It builds on a format forced earlier, so
// changing the resolution and then the codec keeps both changes; an argument left empty keeps its
// current value.
void Camera::changeStream(std::optional<int> resolutionIndex, std::optional<VideoCodec> codec) {
    {
        std::lock_guard lock(m_mutex);
        VideoFormat format = m_forcedFormat.value_or(m_format);
        if (resolutionIndex) {
            const PictureSize size = pictureSizeForResolution(*resolutionIndex);
            const VideoFormat sized = videoFormatFor(format.codec, *resolutionIndex, format.fps, 0);
            format.width = size.width;
            format.height = size.height;
            // The bitrate follows the new size. Keeping the old one would carry a small picture's
            // rate over to a large one, or the reverse.
            format.bitrateKbps = sized.bitrateKbps;
        }
        if (codec) {
            format.codec = *codec;
        }
        m_forcedFormat = format;
    }
    applyVideoSettings();
}

// Works out the format that should be running and, if it differs, requests a loop for it. Streams
// carry on with the old loop until the new one arrives.
void Camera::applyVideoSettings() {
    VideoFormat wanted;
    {
        const SMsgAVIoctrlVideoQuality quality = m_settings->State().quality;
        wanted = videoFormatFor(m_options.videoCodec, quality.resolution, quality.fps, quality.bitrate);
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_forcedFormat) {
            wanted = *m_forcedFormat;
        }
        // Without this a client that stores unchanged settings would cause a needless change of
        // stream.
        if (wanted == m_format) {
            return;
        }
        // Set before the loop exists, so that the callback can tell whether its request is still
        // the latest. Until then m_loop still holds the previous format.
        m_format = wanted;
    }
    logInfo("%s: stream changes to %s", m_uid.c_str(), wanted.describe().c_str());
    m_env.loops->request(wanted, whileAlive([this, wanted](VideoLoopPtr loop) {
                             // Without a loop nothing is switched and the streams keep the one
                             // they have.
                             if (!loop) {
                                 return;
                             }
                             std::vector<std::shared_ptr<MediaStream>> streams;
                             {
                                 std::lock_guard lock(m_mutex);
                                 // If the format goes to B and then to C, B's loop may arrive when
                                 // m_format is already C; it is then discarded.
                                 if (!(m_format == wanted)) {
                                     return; // a later change won
                                 }
                                 // Set under the same lock that collects the streams, so a client
                                 // logging in at this moment either starts with the new loop or is
                                 // in the list.
                                 m_loop = loop;
                                 // Only live streams are switched. A playback keeps the loop it
                                 // began with, since its frame limit was worked out from that
                                 // loop's frame rate.
                                 for (const auto& [id, state] : m_sessions) {
                                     if (state.live) {
                                         streams.push_back(state.live);
                                     }
                                 }
                             }
                             for (const auto& stream : streams) {
                                 stream->switchLoop(loop);
                             }
                         }));
}

} // namespace camsim
