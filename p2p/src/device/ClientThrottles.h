#pragma once

// Login throttles per client address, so that a guesser slows down only itself: the owner who
// logs in from another address is never held back by someone else's failures. The table is
// bounded; when it is full, the client whose last failure is oldest is forgotten first.

#include "device/LoginThrottle.h"

#include <string>
#include <unordered_map>

namespace p2p {

class ClientThrottles {
public:
    using Clock = LoginThrottle::Clock;
    static constexpr size_t maxClients = 4096;

    bool allowed(const std::string& client, Clock::time_point now) const {
        const auto it = clients_.find(client);
        return it == clients_.end() || it->second.throttle.allowed(now);
    }

    void failed(const std::string& client, Clock::time_point now) {
        if (!clients_.count(client) && clients_.size() >= maxClients)
            forgetOldest();
        Entry& entry = clients_[client];
        entry.throttle.failed(now);
        entry.lastFailure = now;
    }

    void succeeded(const std::string& client) { clients_.erase(client); }

    size_t size() const { return clients_.size(); }

private:
    struct Entry {
        LoginThrottle throttle;
        Clock::time_point lastFailure{};
    };

    void forgetOldest() {
        auto oldest = clients_.begin();
        for (auto it = clients_.begin(); it != clients_.end(); ++it)
            if (it->second.lastFailure < oldest->second.lastFailure)
                oldest = it;
        if (oldest != clients_.end())
            clients_.erase(oldest);
    }

    std::unordered_map<std::string, Entry> clients_;
};

} // namespace p2p
