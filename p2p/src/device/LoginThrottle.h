#pragma once

// Slows down password guessing by one client (ClientThrottles keeps one per client address): after
// a run of failed logins, every further attempt is refused unchecked for a penalty time that
// doubles with each failure after it. A correct login clears everything.

#include <algorithm>
#include <chrono>

namespace p2p {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int freeFailures = 5;
    static constexpr std::chrono::milliseconds firstPenalty{1000};
    static constexpr std::chrono::milliseconds maxPenalty{30000};

    bool allowed(Clock::time_point now) const { return now >= blockedUntil_; }

    void failed(Clock::time_point now) {
        ++failures_;
        if (failures_ < freeFailures)
            return;
        penalty_ = failures_ == freeFailures ? firstPenalty : std::min(maxPenalty, penalty_ * 2);
        blockedUntil_ = now + penalty_;
    }

    void succeeded() {
        failures_ = 0;
        penalty_ = std::chrono::milliseconds{0};
        blockedUntil_ = {};
    }

private:
    int failures_ = 0;
    std::chrono::milliseconds penalty_{0};
    Clock::time_point blockedUntil_{};
};

} // namespace p2p
