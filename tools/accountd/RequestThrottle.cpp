#include "RequestThrottle.h"

#include "LoginThrottle.h"

namespace accountd {

bool RequestThrottle::admit(const std::string& email, const std::string& address, int64_t now) {
    // The address first: a flood from one address for ever new e-mail addresses stops there
    // without filling the table with one entry per made-up address.
    if (!counts_.admit(kind_ + "-address:" + address, limit_.perAddress, now, limit_.periodSeconds))
        return false;
    return counts_.admit(kind_ + "-email:" + caseFoldedKey(email), limit_.perTarget, now, limit_.periodSeconds);
}

} // namespace accountd
