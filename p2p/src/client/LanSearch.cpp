#include "client/LanSearch.h"

#include "common/Log.h"
#include "common/Probe.h"
#include "p2p/P2PErrors.h"

#include <openssl/rand.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <string>

namespace p2p {

int lanSearch(const std::vector<Udp::endpoint>& targets, st_LanSearchInfo* entries, int maxEntries,
              unsigned waitMs) {
    asio::io_context io;
    Udp::socket socket(io);
    asio::error_code error;
    socket.open(Udp::v4(), error);
    if (error) {
        P2P_LOG(Error, "Opening the LAN search socket failed: %s.", error.message().c_str());
        return P2P_ER_NETWORK;
    }
    uint32_t nonce = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&nonce), sizeof nonce);
    // Full-size requests: each pays for an answer listing as many cameras as one datagram holds.
    const auto request = probe::encodeRequest({nonce, {}, 0, probe::maxRequestSize});
    // Sent twice (now and half-way through) so that one lost datagram does not hide a device.
    auto sendAll = [&] {
        for (const auto& target : targets) {
            asio::error_code sendError;
            socket.send_to(asio::buffer(request), target, 0, sendError);
        }
    };
    // A host with more cameras than one answer lists is asked again, from where its answer ended.
    // Only a full answer earns a continuation, and each only once: a forged small answer cannot
    // make this side send its larger request anywhere.
    std::set<std::pair<std::string, size_t>> continued;
    auto askForMore = [&](const Udp::endpoint& host, const probe::Answer& answer) {
        const size_t next = size_t{answer.first} + answer.entries.size();
        if (next >= answer.total || answer.entries.size() < probe::answerCapacity(probe::maxRequestSize) ||
            !continued.insert({host.address().to_string() + ":" + std::to_string(host.port()), next}).second)
            return;
        asio::error_code sendError;
        socket.send_to(asio::buffer(probe::encodeRequest({nonce, {}, static_cast<uint16_t>(next),
                                                          probe::maxRequestSize})),
                       host, 0, sendError);
    };

    std::set<std::string> seen;
    int found = 0;
    std::vector<uint8_t> datagram(probe::maxRequestSize);
    Udp::endpoint from;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(waitMs);
    bool resent = false;
    sendAll();
    socket.non_blocking(true);
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        if (!resent && now >= start + std::chrono::milliseconds(waitMs / 2)) {
            sendAll();
            resent = true;
        }
        const auto untilNext = resent ? deadline - now : start + std::chrono::milliseconds(waitMs / 2) - now;
        const int pollMs = static_cast<int>(
            std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::milliseconds>(untilNext).count()));
        error.clear();
        const size_t n = socket.receive_from(asio::buffer(datagram), from, 0, error);
        if (error == asio::error::would_block) {
            pollfd descriptor{socket.native_handle(), POLLIN, 0};
            ::poll(&descriptor, 1, pollMs);
            continue;
        }
        if (error)
            continue;
        const auto answer = probe::parseAnswer(std::span<const uint8_t>(datagram.data(), n));
        if (!answer || answer->nonce != nonce || !from.address().is_v4())
            continue;
        if (found < maxEntries)
            askForMore(from, *answer);
        for (const auto& camera : answer->entries) {
            if (!seen.insert(camera.uid).second || found >= maxEntries)
                continue;
            st_LanSearchInfo& entry = entries[found++];
            std::memset(&entry, 0, sizeof entry);
            std::memcpy(entry.UID, camera.uid.data(), std::min<size_t>(camera.uid.size(), sizeof entry.UID - 1));
            const std::string address = from.address().to_string();
            std::memcpy(entry.IP, address.data(), std::min(address.size(), sizeof entry.IP - 1));
            entry.Reserved[0] = static_cast<uint8_t>(camera.port);
            entry.Reserved[1] = static_cast<uint8_t>(camera.port >> 8);
        }
    }
    return found;
}

} // namespace p2p
