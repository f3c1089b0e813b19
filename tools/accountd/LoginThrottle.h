#pragma once

// Failed password checks, counted per account and per client address. Once either count
// reaches its limit, further attempts are refused without a password check until the lock
// period has passed since the last failure. A success clears the account's count.

#include "AttemptCounts.h"

#include <cstdint>
#include <string>

namespace accountd {

struct ThrottleLimits {
    int perAccount = 5;
    int perAddress = 20;
    int64_t lockSeconds = 900;
};

class LoginThrottle {
public:
    LoginThrottle(ThrottleLimits limits, AttemptCounts& counts) : limits_(limits), counts_(counts) {}

    bool allowed(const std::string& account, const std::string& address, int64_t now);
    void failed(const std::string& account, const std::string& address, int64_t now);
    void succeeded(const std::string& account);

private:
    ThrottleLimits limits_;
    AttemptCounts& counts_;
};

// Account names and e-mail addresses compare without regard to case; so do their counts.
std::string caseFoldedKey(const std::string& text);

} // namespace accountd
