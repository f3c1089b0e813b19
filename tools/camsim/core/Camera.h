#pragma once

// One emulated camera on the P2P layer's device side. It answers the command set on channel 0 of
// every session a client opens: media start and stop, talk, lists of alarms and recordings,
// remote playback on further channels, pan/tilt, card, reboot, factory reset and firmware
// upload; settings requests go to the settings responder, which keeps them in the camera's
// state directory together with the device key, so a camera keeps its UID and password across
// restarts.
//
// Threads: P2P handlers arrive on the host's network threads (several sessions at once), media
// and timers run on the shared scheduler thread, and the control methods below come from the
// test or the command line. m_mutex guards the session table and the playback state; media
// streams guard themselves; counters and fault switches are atomic.

#include "CameraOptions.h"
#include "EventHistory.h"
#include "FirmwareReceiver.h"
#include "LoopLibrary.h"
#include "MediaStream.h"
#include "Misbehaviour.h"
#include "PtzState.h"
#include "Scheduler.h"
#include "SdCard.h"
#include "WavWriter.h"

#include "p2p/P2PDevice.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

namespace camsim {

class CameraSettings;
class SettingsResponder;

// What a camera needs from the process around it.
struct CameraEnvironment {
    std::shared_ptr<p2p::DeviceHost> host;
    Scheduler* scheduler = nullptr;
    LoopLibrary* loops = nullptr;
};

struct CameraCounters {
    MediaCounters media;
    std::atomic<std::uint64_t> ioctrlReceived{0};
    std::atomic<std::uint64_t> repliesSent{0};
    std::atomic<std::uint64_t> talkFrames{0};
    std::atomic<std::uint64_t> talkBytes{0};
    std::atomic<std::uint64_t> sessionsOpened{0};
    std::atomic<std::uint64_t> reboots{0};
    std::atomic<std::uint64_t> firmwareUploads{0};
};

class Camera {
public:
    // Loads or creates the camera's identity and settings in its state directory, encodes its
    // video loop (shared with cameras of the same format) and puts it on the network.
    static std::unique_ptr<Camera> create(const CameraOptions& options, int number,
                                          CameraEnvironment environment, std::string* error);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    const std::string& uid() const { return m_uid; }
    std::string name() const;
    std::string password() const;
    const CameraOptions& options() const { return m_options; }
    bool online() const { return m_online; }
    std::size_t sessionCount() const;

    // ---- Events ----
    // Raises an alarm now: kept in the history and reported to every logged-in client.
    void raiseEvent(std::uint32_t type);
    // Adds an alarm to the history only (for list tests with fixed times).
    void addPastEvent(std::uint32_t type, std::uint32_t time);
    SdCard& sdCard() { return m_card; }

    // ---- Faults ----
    Misbehaviour& misbehaviour() { return m_faults; }
    // Closes every session now (the client sees the peer vanish).
    void dropSessions();
    // Goes away as after IoRebootReq and comes back after the reboot time.
    void reboot();
    // Leaves the network (the UID answers nowhere) until comeBack().
    void goAway();
    void comeBack();
    // Changes the live stream's resolution index and/or codec at once, without telling the
    // client (the stored quality settings stay as they were).
    void changeStream(std::optional<int> resolutionIndex, std::optional<VideoCodec> codec);

    // ---- What the camera received ----
    const CameraCounters& counters() const { return m_counters; }
    // The types of the last commands received on any channel, oldest first; what a client sent
    // and in which order.
    std::vector<std::uint32_t> recentCommands() const;
    std::vector<std::uint8_t> lastFirmwareImage() const;
    PtzPosition ptzPosition() const { return m_ptz.position(); }
    // A pan/tilt command from another protocol (ONVIF) on the same head; false without one.
    bool applyPtz(const SMsgAVIoctrlPtzCmd& command);
    std::vector<int> ptzPresets() const { return m_ptz.presets(); }
    // The control values of the last pan/tilt commands, oldest first.
    std::vector<std::uint8_t> recentPtzControls() const;
    VideoFormat currentVideoFormat() const;
    // The loop the live stream sends now (follows changeStream and quality changes).
    VideoLoopPtr currentLoop() const;

private:
    struct PlaybackState {
        std::uint8_t channelNumber = 0;
        Recording recording;
        std::shared_ptr<p2p::DeviceChannel> channel;
        std::shared_ptr<MediaStream> stream;
        double rate = 1.0;
        bool paused = false;
    };
    struct SessionState {
        std::weak_ptr<p2p::DeviceSession> session;
        std::shared_ptr<p2p::DeviceChannel> command;
        std::shared_ptr<MediaStream> live;
        std::optional<PlaybackState> playback;
        bool speakerRequested = false;
        std::vector<std::uint8_t> clientServedChannels;
        std::shared_ptr<p2p::DeviceChannel> talk;
    };

    Camera(const CameraOptions& options, int number, CameraEnvironment environment);
    bool setUp(std::string* error);
    bool putOnline(std::string* error);
    void takeOffline();
    p2p::DeviceHandlers makeHandlers();

    // Handlers (network threads).
    void onChannelOpened(const std::shared_ptr<p2p::DeviceChannel>& channel);
    void onChannelClosed(const std::shared_ptr<p2p::DeviceChannel>& channel);
    void onSessionClosed(const std::shared_ptr<p2p::DeviceSession>& session);
    void onClientServesChannel(const std::shared_ptr<p2p::DeviceSession>& session, std::uint8_t channel);
    void onIOCtrl(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                  std::span<const std::uint8_t> payload);
    void onTalkAudio(const p2p::FrameInfo& info, std::span<const std::uint8_t> data);

    // Requests on the command channel.
    void handleCommand(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                       std::span<const std::uint8_t> payload);
    void handlePlaybackChannel(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type);
    void handleLiveMedia(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type);
    void handleSpeaker(const std::shared_ptr<p2p::DeviceChannel>& channel, bool start);
    void handlePlaybackRequest(const std::shared_ptr<p2p::DeviceChannel>& channel,
                               std::span<const std::uint8_t> payload);
    void handlePlaybackRate(const std::shared_ptr<p2p::DeviceChannel>& channel,
                            std::span<const std::uint8_t> payload);
    void handleListEvents(const std::shared_ptr<p2p::DeviceChannel>& channel,
                          std::span<const std::uint8_t> payload);
    void handleListAlarms(const std::shared_ptr<p2p::DeviceChannel>& channel,
                          std::span<const std::uint8_t> payload);
    void handlePtz(const std::shared_ptr<p2p::DeviceChannel>& channel, std::span<const std::uint8_t> payload);
    void handleUpgrade(const std::shared_ptr<p2p::DeviceChannel>& channel,
                       std::span<const std::uint8_t> payload);
    void handleCardRecord(std::span<const std::uint8_t> payload);
    void handleSettings(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                        std::span<const std::uint8_t> payload);

    void reply(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
               std::span<const std::uint8_t> payload);
    void replyResult(const std::shared_ptr<p2p::DeviceChannel>& channel, std::uint32_t type,
                     std::int32_t result);
    void sendDeviceInfo(const std::shared_ptr<p2p::DeviceChannel>& channel);
    void updateCardSizes();
    bool saveSettings();
    void broadcast(std::uint32_t type, std::span<const std::uint8_t> payload);
    // What ending streams and channels takes, gathered under m_mutex and done after it is
    // released: stopping a stream waits for the pacing thread, whose jobs may take m_mutex.
    struct Teardown {
        std::vector<std::shared_ptr<MediaStream>> streams;
        std::vector<std::shared_ptr<p2p::DeviceChannel>> channels;
        std::vector<std::pair<std::shared_ptr<p2p::DeviceSession>, std::uint8_t>> served;
        void run();
    };
    void stopPlaybackLocked(SessionState& state, Teardown& teardown);
    void restartAfter(std::chrono::milliseconds delay);
    void applyVideoSettings();
    std::optional<AudioCodec> microphoneCodec() const;
    std::vector<std::shared_ptr<p2p::DeviceChannel>> commandChannels() const;
    void logLine(const char* level, const std::string& text) const;

    // Timer and encoder callbacks capture the camera; they run only while this says alive, and
    // the destructor waits for a running one before it tears anything down.
    // Shared, so that callbacks on different threads never wait for each other.
    struct Lifetime {
        std::shared_mutex mutex;
        bool alive = true;
    };
    template <class F> auto whileAlive(F function) {
        return [lifetime = m_lifetime, function = std::move(function)](auto&&... arguments) {
            std::shared_lock lock(lifetime->mutex);
            if (lifetime->alive) {
                function(std::forward<decltype(arguments)>(arguments)...);
            }
        };
    }

    const CameraOptions m_options;
    const int m_number;
    CameraEnvironment m_env;
    std::string m_uid;
    std::optional<p2p::DeviceIdentity> m_identity;

    // Both are safe to use from several threads by themselves.
    std::unique_ptr<CameraSettings> m_settings;
    std::unique_ptr<SettingsResponder> m_responder;

    Misbehaviour m_faults;
    CameraCounters m_counters;
    EventHistory m_events;
    SdCard m_card;
    PtzState m_ptz;
    FirmwareReceiver m_firmware; // used under m_mutex
    WavWriter m_talkWav;         // used under m_talkMutex
    std::mutex m_talkMutex;

    static constexpr std::size_t kCommandHistory = 256;
    mutable std::mutex m_historyMutex;
    std::deque<std::uint32_t> m_commandHistory; // guarded by m_historyMutex
    std::deque<std::uint8_t> m_ptzHistory;      // guarded by m_historyMutex

    mutable std::mutex m_mutex;
    std::shared_ptr<p2p::DeviceEndpoint> m_endpoint;
    std::map<std::uint64_t, SessionState> m_sessions; // by session id
    VideoFormat m_format;                             // what live streams send now
    VideoLoopPtr m_loop;
    std::optional<VideoFormat> m_forcedFormat; // changeStream overrides the settings
    std::atomic<bool> m_online{false};
    std::atomic<bool> m_away{false};
    Scheduler::JobId m_eventJob = 0;
    Scheduler::JobId m_returnJob = 0;
    std::uint64_t m_generation = 0; // bumps on every reboot, so a stale return job does nothing
    std::shared_ptr<Lifetime> m_lifetime = std::make_shared<Lifetime>();
};

} // namespace camsim
