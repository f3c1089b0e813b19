#include "ScriptedCamera.h"

#include <optional>
#include <stdexcept>

namespace sessiontest {

ScriptedCamera::ScriptedCamera(const std::shared_ptr<p2p::DeviceHost>& host, std::string password)
    : m_host(host), m_password(std::move(password)) {
    const auto identity = p2p::DeviceIdentity::generate();
    if (!identity)
        throw std::runtime_error("no device key");
    m_uid = identity->uid();

    p2p::DeviceHandlers handlers;
    handlers.currentPassword = [this] {
        std::lock_guard lock(m_lock);
        return m_password;
    };
    handlers.onSessionOpened = [this](const std::shared_ptr<p2p::DeviceSession>& session) {
        std::lock_guard lock(m_lock);
        m_sessions.push_back(session);
    };
    handlers.onChannelOpened = [this](const std::shared_ptr<p2p::DeviceChannel>& channel) {
        std::lock_guard lock(m_lock);
        ++m_openings[channel->number()];
        if (channel->number() == 0)
            m_commandChannels.push_back(channel);
        m_changed.notify_all();
    };
    handlers.onIOCtrl = [this](const std::shared_ptr<p2p::DeviceChannel>& channel, uint32_t type,
                               std::span<const uint8_t> payload) {
        if (channel->number() != 0)
            return;
        std::optional<Message> answer;
        {
            std::lock_guard lock(m_lock);
            m_received.push_back({type, std::vector<uint8_t>(payload.begin(), payload.end())});
            if (const auto it = m_answers.find(type); it != m_answers.end())
                answer = it->second;
            m_changed.notify_all();
        }
        if (answer)
            channel->sendIOCtrl(answer->type, answer->payload);
    };
    std::string error;
    m_endpoint = host->addDevice(*identity, std::move(handlers), &error);
    if (!m_endpoint)
        throw std::runtime_error("device not added: " + error);
}

ScriptedCamera::~ScriptedCamera() {
    Stop();
    // The handlers capture this camera; the host must forget them before it goes.
    if (const auto host = m_host.lock())
        host->removeDevice(m_uid);
}

void ScriptedCamera::SetPassword(std::string password) {
    std::lock_guard lock(m_lock);
    m_password = std::move(password);
}

std::vector<ScriptedCamera::Message> ScriptedCamera::Received() const {
    std::lock_guard lock(m_lock);
    return m_received;
}

bool ScriptedCamera::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
}

int ScriptedCamera::Send(uint32_t type, std::span<const uint8_t> payload) {
    std::vector<std::shared_ptr<p2p::DeviceChannel>> channels;
    {
        std::lock_guard lock(m_lock);
        for (const auto& weak : m_commandChannels) {
            if (auto channel = weak.lock(); channel && channel->isOpen())
                channels.push_back(channel);
        }
    }
    int sent = 0;
    for (const auto& channel : channels)
        sent += channel->sendIOCtrl(type, payload) == 0 ? 1 : 0;
    return sent;
}

bool ScriptedCamera::WaitForCommandChannel(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] {
        for (const auto& weak : m_commandChannels) {
            if (auto channel = weak.lock(); channel && channel->isOpen())
                return true;
        }
        return false;
    });
}

void ScriptedCamera::Answer(uint32_t requestType, uint32_t replyType, std::vector<uint8_t> reply) {
    std::lock_guard lock(m_lock);
    m_answers[requestType] = Message{replyType, std::move(reply)};
}

void ScriptedCamera::ServeChannel(uint8_t channel) {
    std::lock_guard lock(m_lock);
    for (const auto& weak : m_sessions) {
        if (auto session = weak.lock(); session && session->isOpen())
            session->serveChannel(channel);
    }
}

int ScriptedCamera::Openings(uint8_t channel) const {
    std::lock_guard lock(m_lock);
    const auto it = m_openings.find(channel);
    return it == m_openings.end() ? 0 : it->second;
}

void ScriptedCamera::DropSessions() {
    std::vector<std::shared_ptr<p2p::DeviceSession>> sessions;
    {
        std::lock_guard lock(m_lock);
        for (const auto& weak : m_sessions) {
            if (auto session = weak.lock())
                sessions.push_back(session);
        }
    }
    for (const auto& session : sessions)
        session->close();
}

void ScriptedCamera::Stop() {
    if (m_endpoint)
        m_endpoint->stop();
}

CameraHost::CameraHost() {
    p2p::DeviceHostOptions options;
    options.config.deviceListenAddress = "127.0.0.1";
    options.config.lanPort = 0;
    options.config.keepaliveIntervalMs = 200;
    options.config.keepaliveTimeoutMs = 1000;
    std::string error;
    m_host = p2p::DeviceHost::create(options, &error);
    if (!m_host)
        throw std::runtime_error("device host not started: " + error);
}

std::string CameraHost::ProbeTarget() const {
    return "127.0.0.1:" + std::to_string(m_host->lanProbePort());
}

std::string AbsentUid() {
    return p2p::DeviceIdentity::generate()->uid();
}

} // namespace sessiontest
