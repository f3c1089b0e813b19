/*
 * Opens one P2P session to a camera, logs in on its channels and fetches command messages and
 * media frames as copies the caller owns. The calls build on each other: connect() stores the
 * session that login() needs, and login() on channel 0 stores the handle that send() falls back to
 * and receive() reads from. Both handles are -1 while unset, which close() and the destructor rely
 * on. The fetching methods poll up to a deadline, so a silent camera gives an empty result instead
 * of a hanging test.
 */
#pragma once

// A small client for the emulator tests: the P2P client API as the session library uses it,
// with waits bounded by test time-outs.

#include "records/Records.h"

#include "p2p/P2PClient.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace camsim_test {

struct Message {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> payload;
};

struct Frame {
    FrameInfo info{};
    std::vector<std::uint8_t> data;
    unsigned number = 0;
};

class ClientSession {
public:
    ClientSession() = default;
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;
    ~ClientSession() { close(); }

    // Returns the negative code of the step that failed. If the session id was granted but
    // connecting failed, m_session stays set, so close() still gives the id back.
    int connect(const std::string& uid) {
        m_session = IOTC_Get_SessionID();
        if (m_session < 0) {
            return m_session;
        }
        return IOTC_Connect_ByUID_Parallel(uid.c_str(), m_session);
    }

    // Logs in on `channel`; the handle is kept as the command channel when channel is 0.
    int login(const std::string& password, unsigned char channel = 0) {
        // A negative result is an error code and leaves m_command as it was. The handle of another
        // channel is returned but not kept, so the caller passes it on to video(), audio() or
        // send().
        const int handle = avClientStart2(m_session, "admin", password.c_str(), 5, nullptr, channel, nullptr);
        if (channel == 0 && handle >= 0) {
            m_command = handle;
        }
        return handle;
    }

    int send(std::uint32_t type, const std::vector<std::uint8_t>& payload = {}, int channel = -1) {
        return avSendIOCtrl(channel < 0 ? m_command : channel, type,
                            payload.empty() ? nullptr : reinterpret_cast<const char*>(payload.data()),
                            static_cast<int>(payload.size()));
    }
    template <class T> int sendRecord(std::uint32_t type, const T& record) {
        return send(type, records::Encode(record));
    }

    // The next message of `type` on the command channel (others are skipped), or nothing.
    std::optional<Message> receive(std::uint32_t type, int timeoutMs = 3000, int* lastCode = nullptr) {
        // The deadline is fixed once, so skipped messages do not extend the wait: after another
        // type arrives at 1000 of 3000 ms, about 2000 ms remain.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  deadline - std::chrono::steady_clock::now())
                                                  .count());
            unsigned int got = 0;
            char buffer[2048];
            // The time left can round down to 0, or turn negative when the deadline passes between
            // the two clock readings; as an unsigned value that would be a wait of weeks, hence
            // the minimum of 1.
            const int n = avRecvIOCtrl(m_command, &got, buffer, sizeof buffer,
                                       static_cast<unsigned>(std::max(1, left)));
            if (lastCode) {
                *lastCode = n;
            }
            if (n < 0) {
                if (n == P2P_AV_ER_TIMEOUT) {
                    continue;
                }
                return std::nullopt;
            }
            // A message of another type is dropped, not queued, so replies must be awaited in the
            // order they arrive.
            if (got == type) {
                return Message{got, std::vector<std::uint8_t>(buffer, buffer + n)};
            }
        }
        return std::nullopt;
    }

    // The next video frame on `channel`, waiting at most timeoutMs.
    std::optional<Frame> video(int channel, int timeoutMs = 3000) {
        return media(channel, P2P_MEDIA_VIDEO, timeoutMs);
    }
    std::optional<Frame> audio(int channel, int timeoutMs = 3000) {
        return media(channel, P2P_MEDIA_AUDIO, timeoutMs);
    }

    int session() const { return m_session; }
    int command() const { return m_command; }

    // Stops the command channel before the session it runs on. Resetting both to -1 lets the
    // destructor run after an explicit close().
    void close() {
        if (m_command >= 0) {
            avClientStop(m_command);
            m_command = -1;
        }
        if (m_session >= 0) {
            IOTC_Session_Close(m_session);
            m_session = -1;
        }
    }

private:
    std::optional<Frame> media(int channel, int kind, int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::vector<char> buffer(524288);
        while (std::chrono::steady_clock::now() < deadline) {
            // Waiting in slices of 100 ms brings the loop back to its deadline check.
            const int ready = P2P_Wait_Media(channel, kind, 100);
            if (ready < 0 && ready != P2P_AV_ER_TIMEOUT) {
                return std::nullopt;
            }
            if (ready <= 0) {
                continue;
            }
            Frame frame;
            char info[16] = {};
            int n;
            if (kind == P2P_MEDIA_VIDEO) {
                int actual = 0, expected = 0, infoSize = 0;
                n = avRecvFrameData2(channel, buffer.data(), static_cast<int>(buffer.size()), &actual,
                                     &expected, info, 16, &infoSize, &frame.number);
            } else {
                n = avRecvAudioData(channel, buffer.data(), static_cast<int>(buffer.size()), info, 16,
                                    &frame.number);
            }
            // The wait can announce a frame that the read does not find; this is retried, while
            // other negative codes end the call.
            if (n == P2P_AV_ER_NO_DATA_YET) {
                continue;
            }
            if (n < 0) {
                return std::nullopt;
            }
            std::memcpy(&frame.info, info, sizeof info);
            frame.data.assign(buffer.begin(), buffer.begin() + n);
            return frame;
        }
        return std::nullopt;
    }

    int m_session = -1;
    int m_command = -1;
};

} // namespace camsim_test
