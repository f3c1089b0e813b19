/*
 * Keeps both kinds of failure count in one AttemptCounts store, told apart by key prefix. The
 * caller asks allowed() first, then reports the outcome through failed() or succeeded().
 */
#include "LoginThrottle.h"

#include <algorithm>
#include <cctype>

namespace accountd {

namespace {
std::string accountKey(const std::string& account) { return "login-account:" + caseFoldedKey(account); }
std::string addressKey(const std::string& address) { return "login-address:" + address; }
} // namespace

std::string caseFoldedKey(const std::string& text) {
    std::string key = text;
    // tolower() is undefined for negative values, hence unsigned char.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

bool LoginThrottle::allowed(const std::string& account, const std::string& address, int64_t now) {
    const int accountFailures = counts_.count(accountKey(account), now, limits_.lockSeconds);
    const int addressFailures = counts_.count(addressKey(address), now, limits_.lockSeconds);
    // With perAccount at 5, four failures still pass and the fifth locks.
    return accountFailures < limits_.perAccount && addressFailures < limits_.perAddress;
}

void LoginThrottle::failed(const std::string& account, const std::string& address, int64_t now) {
    counts_.add(accountKey(account), now, limits_.lockSeconds);
    counts_.add(addressKey(address), now, limits_.lockSeconds);
}

// The address count stays, since its failures may concern other accounts.
void LoginThrottle::succeeded(const std::string& account) { counts_.clear(accountKey(account)); }

} // namespace accountd
