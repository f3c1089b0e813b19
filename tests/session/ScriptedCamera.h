#pragma once

// Cameras made of the P2P layer's device side alone, on loopback: a test decides every message
// they send and sees every message they receive, in order. They log in with a password, serve
// further channels on request, drop their sessions or leave the network.

#include "p2p/P2PDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace sessiontest {

class ScriptedCamera {
public:
    struct Message {
        uint32_t type;
        std::vector<uint8_t> payload;
    };

    ScriptedCamera(const std::shared_ptr<p2p::DeviceHost>& host, std::string password);
    ~ScriptedCamera();
    ScriptedCamera(const ScriptedCamera&) = delete;
    ScriptedCamera& operator=(const ScriptedCamera&) = delete;

    const std::string& Uid() const { return m_uid; }
    void SetPassword(std::string password);

    // What arrived on command channels (channel 0), in arrival order.
    std::vector<Message> Received() const;
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;

    // Sends to every open command channel; the number of channels it went to.
    int Send(uint32_t type, std::span<const uint8_t> payload);
    bool WaitForCommandChannel(std::chrono::milliseconds timeout) const;

    // From now on answers every request of requestType with this reply, on the request's channel.
    void Answer(uint32_t requestType, uint32_t replyType, std::vector<uint8_t> reply);

    // Offers a further channel on every open session (remote playback).
    void ServeChannel(uint8_t channel);
    // How often a client logged in on the channel number.
    int Openings(uint8_t channel) const;

    void DropSessions();
    // Leaves the network: no answer to probes, no sessions.
    void Stop();

private:
    std::weak_ptr<p2p::DeviceHost> m_host;
    std::shared_ptr<p2p::DeviceEndpoint> m_endpoint;
    std::string m_uid;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::string m_password;
    std::vector<Message> m_received;
    std::vector<std::weak_ptr<p2p::DeviceSession>> m_sessions;
    std::vector<std::weak_ptr<p2p::DeviceChannel>> m_commandChannels;
    std::map<uint8_t, int> m_openings;
    std::map<uint32_t, Message> m_answers; // by request type
};

// The device side of a test: network threads and the LAN probe responder on loopback.
class CameraHost {
public:
    CameraHost();
    const std::shared_ptr<p2p::DeviceHost>& Host() const { return m_host; }
    // The "127.0.0.1:port" the client's LAN search must probe.
    std::string ProbeTarget() const;

private:
    std::shared_ptr<p2p::DeviceHost> m_host;
};

// A well-formed UID that no device answers for.
std::string AbsentUid();

} // namespace sessiontest
