#pragma once

// Limits requests that cost the server real work whatever their outcome: a registration hashes
// a password, a recovery request writes a token row and a mail. Each is counted per client
// address and per target e-mail address before any of that work; once either count reaches
// its limit, the request is refused until the period has passed since the last admitted one.

#include "AttemptCounts.h"

#include <cstdint>
#include <string>

namespace accountd {

struct RequestLimit {
    int perTarget = 5;    // per e-mail address
    int perAddress = 20;  // per client address
    int64_t periodSeconds = 3600;
};

class RequestThrottle {
public:
    // `kind` keeps the counts of different requests apart ("register", "recover").
    RequestThrottle(std::string kind, RequestLimit limit, AttemptCounts& counts)
        : kind_(std::move(kind)), limit_(limit), counts_(counts) {}

    // True when the request may go ahead; it is counted then.
    bool admit(const std::string& email, const std::string& address, int64_t now);
    // True when the counts, known without waiting, already refuse the request; it is counted as
    // admit() would count it.
    bool refusedAtOnce(const std::string& email, const std::string& address, int64_t now);

private:
    std::string addressKey(const std::string& address) const;
    std::string emailKey(const std::string& email) const;

    std::string kind_;
    RequestLimit limit_;
    AttemptCounts& counts_;
};

} // namespace accountd
