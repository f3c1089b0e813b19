#include "RequestThrottle.h"

#include "LoginThrottle.h"

namespace accountd {

std::string RequestThrottle::addressKey(const std::string& address) const { return kind_ + "-address:" + address; }

std::string RequestThrottle::emailKey(const std::string& email) const { return kind_ + "-email:" + caseFoldedKey(email); }

bool RequestThrottle::admit(const std::string& email, const std::string& address, int64_t now) {
    // The address first: a flood from one address for ever new e-mail addresses stops there
    // without filling the table with one entry per made-up address.
    if (!counts_.admit(addressKey(address), limit_.perAddress, now, limit_.periodSeconds))
        return false;
    return counts_.admit(emailKey(email), limit_.perTarget, now, limit_.periodSeconds);
}

bool RequestThrottle::refusedAtOnce(const std::string& email, const std::string& address, int64_t now) {
    const std::optional<int> byAddress = counts_.peek(addressKey(address), now);
    if (byAddress && *byAddress >= limit_.perAddress)
        return true;
    const std::optional<int> byEmail = counts_.peek(emailKey(email), now);
    if (!byAddress || !byEmail || *byEmail < limit_.perTarget)
        return false;
    // As in admit(): a request the e-mail address's limit refuses still counts for the client's.
    counts_.admit(addressKey(address), limit_.perAddress, now, limit_.periodSeconds);
    return true;
}

} // namespace accountd
