#pragma once

// Device side of the P2P transport, used by the camera emulator (many cameras in one process).
//
// A DeviceHost owns the network threads and the LAN probe responder shared by every device of the
// process. Each camera is a DeviceEndpoint: it has its own identity (an Ed25519 key pair whose
// hash is the UID), accepts sessions on its own TCP listener, answers LAN probes for its UID, and
// checks channel logins against the camera's current password. A relay registration (reaching
// the device through a relay server) plugs in through DeviceEndpoint::serveConnectedSocket: a
// relayed byte stream runs exactly the same TLS session protocol as a direct connection.
//
// Threading: every handler runs on one of the host's network threads, never concurrently for the
// same session, and must not block. The send calls may be made from any thread.
//
// Live media: a session whose client cannot keep up never makes the stream fall behind. When the
// bytes waiting to be sent exceed the settings' send backlog, video is dropped up to the next key
// frame and audio is dropped; frame numbers keep counting, so the client sees the gap. IO-control
// messages are never dropped.

#include "p2p/P2PConfig.h"
#include "p2p/P2PErrors.h"
#include "p2p/P2PTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace p2p {

using FrameInfo = std::array<uint8_t, P2P_FRAME_INFO_SIZE>;

// ---- Identity ----

// True for text that can be a UID at all: exactly 20 characters of A-Z and 2-7.
P2P_CXX_API bool isWellFormedUid(std::string_view text);

// The UID of a 32-byte Ed25519 public key: the first 20 characters of the RFC 4648 base32 form
// of its SHA-256 hash.
P2P_CXX_API std::string uidFromPublicKey(std::span<const uint8_t, 32> publicKey);

// A device's key pair. Copies share the same key.
class P2P_CXX_API DeviceIdentity {
public:
    static std::optional<DeviceIdentity> generate();
    // Reads a PEM private key file written by saveToFile. error (may be null) says why not.
    static std::optional<DeviceIdentity> loadFromFile(const std::string& path, std::string* error = nullptr);
    // Loads the file, or generates a key and saves it there when the file does not exist.
    static std::optional<DeviceIdentity> loadOrCreate(const std::string& path, std::string* error = nullptr);

    // Writes the private key as PEM to a new file created with mode 0600 (an existing file is
    // replaced atomically through a temporary file of the same mode).
    bool saveToFile(const std::string& path, std::string* error = nullptr) const;

    const std::string& uid() const { return uid_; }
    std::array<uint8_t, 32> publicKey() const;

    struct Key; // the OpenSSL key, shared by copies
    const std::shared_ptr<Key>& key() const { return key_; }

private:
    explicit DeviceIdentity(std::shared_ptr<Key> key);
    std::shared_ptr<Key> key_;
    std::string uid_;
};

// ---- Sessions and channels ----

class DeviceSession;

// One open channel of a session: a channel the client logged in to (commands, live media,
// playback), or a channel the client serves that this device opened (talk).
class P2P_CXX_API DeviceChannel {
public:
    virtual ~DeviceChannel() = default;

    virtual uint8_t number() const = 0;
    virtual std::string account() const = 0; // account the client logged in with ("" for talk)
    virtual std::shared_ptr<DeviceSession> session() const = 0;
    virtual bool isOpen() const = 0;

    // 0 = queued in order; P2P_AV_ER_INVALID_ARG for a payload above P2P_MAX_IOCTRL_SIZE;
    // a "gone" code when the channel is closed.
    virtual int sendIOCtrl(uint32_t type, std::span<const uint8_t> payload) = 0;

    // Sends a video frame (1..P2P_MAX_VIDEO_FRAME bytes) under the next frame number (1, 2, ...).
    // Returns 0 when queued, P2P_AV_ER_SEND_QUEUE_FULL when it was dropped because the client is
    // behind (the frame number is used up all the same), or an error code.
    virtual int sendVideo(const FrameInfo& info, std::span<const uint8_t> data) = 0;
    // Sends an audio frame (1..P2P_MAX_AUDIO_FRAME bytes) under the next audio frame number.
    virtual int sendAudio(const FrameInfo& info, std::span<const uint8_t> data) = 0;
    // Uses up the next video frame number without sending anything (a camera that loses a frame
    // on purpose); the following key frame restarts the stream for the client.
    virtual void skipVideoFrame() = 0;

    // Closes the channel; the client's calls on it return P2P_AV_ER_PEER_CLOSED.
    virtual void close() = 0;

    virtual P2PChannelStats stats() const = 0;
};

// One client connected to an endpoint (one TLS connection).
class P2P_CXX_API DeviceSession {
public:
    virtual ~DeviceSession() = default;

    virtual uint64_t id() const = 0; // unique within the process
    virtual int path() const = 0;    // P2P_PATH_LAN or P2P_PATH_RELAY
    virtual std::string peerAddress() const = 0;
    virtual bool isOpen() const = 0;

    // Makes a further channel number available for a client login (remote playback: the device
    // names the channel in its reply, then the client logs in on it). Channel 0 is always served.
    virtual void serveChannel(uint8_t channel) = 0;
    virtual void stopServingChannel(uint8_t channel) = 0;
    // The channel this device numbers next for serveChannel: the first number after the one served
    // last (wrapping round past the highest to 1) that is neither served nor used by the client, so
    // a number just given up is not handed out again straight away.
    virtual std::optional<uint8_t> freeChannelNumber() const = 0;

    // Opens a channel that the client serves (talk). done runs on a network thread with the
    // channel, or with null and an error code: P2P_AV_ER_CHANNEL_NOT_SERVED when the client does
    // not serve it, P2P_AV_ER_TIMEOUT after timeoutMs, a "gone" code.
    virtual void openClientChannel(uint8_t channel, unsigned timeoutMs,
                                   std::function<void(std::shared_ptr<DeviceChannel>, int result)> done) = 0;

    // Closes the session and all of its channels.
    virtual void close() = 0;
};

// What a device endpoint tells its owner. Every member may be left empty except currentPassword.
struct DeviceHandlers {
    // The camera's password at the time of each login (it may change at run time).
    std::function<std::string()> currentPassword;

    std::function<void(const std::shared_ptr<DeviceSession>&)> onSessionOpened;
    // reason: P2P_AV_ER_PEER_CLOSED, P2P_AV_ER_PEER_TIMEOUT, P2P_AV_ER_SESSION_CLOSED, P2P_AV_ER_PROTOCOL
    std::function<void(const std::shared_ptr<DeviceSession>&, int reason)> onSessionClosed;

    // A client logged in on a channel (after the password check), or this device opened a channel
    // the client serves.
    std::function<void(const std::shared_ptr<DeviceChannel>&)> onChannelOpened;
    // The client closed the channel or the session ended (not called for this side's close()).
    std::function<void(const std::shared_ptr<DeviceChannel>&, int reason)> onChannelClosed;

    std::function<void(const std::shared_ptr<DeviceChannel>&, uint32_t type,
                       std::span<const uint8_t> payload)>
        onIOCtrl;

    // The client serves a channel for this device to open (talk), see openClientChannel.
    std::function<void(const std::shared_ptr<DeviceSession>&, uint8_t channel)> onClientServesChannel;

    // An audio frame arrived on a channel this device opened towards the client (talk).
    std::function<void(const std::shared_ptr<DeviceChannel>&, const FrameInfo& info,
                       std::span<const uint8_t> data, uint32_t frameNo)>
        onAudioFrame;
};

class DeviceHost;

// One camera: identity, listener, sessions.
class P2P_CXX_API DeviceEndpoint {
public:
    virtual ~DeviceEndpoint() = default;

    virtual const std::string& uid() const = 0;
    // TCP port of the endpoint's session listener.
    virtual uint16_t listenPort() const = 0;

    // Runs a device-side session over an already connected stream socket (takes ownership of fd):
    // the entry point of relayed sessions. path is P2P_PATH_RELAY or P2P_PATH_LAN.
    virtual void serveConnectedSocket(int fd, int path) = 0;

    // Closes every session, stops listening and answering probes. Idempotent.
    virtual void stop() = 0;

    virtual size_t sessionCount() const = 0;

    // Relays (of the settings' relay hosts) that hold this camera's registration right now. Each
    // registration is kept up by itself: lost ones are made again, with a back-off of at most 2 s.
    virtual size_t registeredRelayCount() const = 0;
};

// What one camera does differently from the host's settings.
struct DeviceOptions {
    // Bytes a second this camera reads from each client (a camera on a slow link); 0 = no limit.
    // Empty: the settings' device_receive_rate.
    std::optional<uint64_t> receiveRate;
};

struct DeviceHostOptions {
    P2PConfig config; // listen address, probe port, time-outs, backlog limit
    unsigned ioThreads = 2;
    bool answerLanProbes = true;
};

// The network threads and the LAN probe responder of a device process.
class P2P_CXX_API DeviceHost {
public:
    // Starts the threads and binds the probe port (config.lanPort on config.deviceListenAddress;
    // port 0 picks a free one). nullptr when the port cannot be bound; error says why.
    static std::shared_ptr<DeviceHost> create(const DeviceHostOptions& options, std::string* error = nullptr);
    virtual ~DeviceHost() = default;

    // Adds a camera. Login failures are throttled per endpoint: after 5 failed logins in a row
    // each further attempt is refused with P2P_AV_ER_LOGIN_THROTTLED for a penalty time that
    // doubles from 1 s up to 30 s; a correct login resets it.
    virtual std::shared_ptr<DeviceEndpoint> addDevice(const DeviceIdentity& identity, DeviceHandlers handlers,
                                                      const DeviceOptions& options, std::string* error = nullptr) = 0;
    std::shared_ptr<DeviceEndpoint> addDevice(const DeviceIdentity& identity, DeviceHandlers handlers,
                                              std::string* error = nullptr) {
        return addDevice(identity, std::move(handlers), DeviceOptions{}, error);
    }
    virtual void removeDevice(const std::string& uid) = 0;

    // Port the probe responder listens on (0 when probes are not answered).
    virtual uint16_t lanProbePort() const = 0;

    // Stops every endpoint and the threads, then drops the handlers (they often hold what holds
    // the sessions). Idempotent; also run by the destructor.
    virtual void stop() = 0;
};

} // namespace p2p
