/*
 * Keeps failure counts in two tables, one by account and one by client address, both guarded by
 * one mutex. A caller asks allowed() before it checks a password and reports the outcome through
 * failed() or succeeded(). The time comes from the caller and must be in seconds, like
 * lockSeconds.
 */
#include "LoginThrottle.h"

#include <algorithm>
#include <cctype>

namespace accountd {

namespace {
// Bounds the memory an attacker can make the tables use: past this size stale entries go first.
constexpr std::size_t kMaxEntries = 100000;

// Folds ASCII case, so that "Ann" and "ann" share one count instead of getting a full allowance
// each.
std::string accountKey(const std::string& account) {
    std::string key = account;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}
} // namespace

bool LoginThrottle::blocked(Table& table, const std::string& key, int limit, int64_t now) {
    const auto found = table.find(key);
    if (found == table.end())
        return false;
    // With lockSeconds at 900, a last failure at 1000 still counts at 1899 and is forgotten at
    // 1900.
    if (now - found->second.last >= limits_.lockSeconds) {
        table.erase(found);
        return false;
    }
    return found->second.failures >= limit;
}

void LoginThrottle::count(Table& table, const std::string& key, int64_t now) {
    if (table.size() >= kMaxEntries)
        std::erase_if(table, [&](const auto& entry) { return now - entry.second.last >= limits_.lockSeconds; });
    if (table.size() >= kMaxEntries)
        table.erase(table.begin());
    Count& entry = table[key];
    if (entry.failures > 0 && now - entry.last >= limits_.lockSeconds)
        entry.failures = 0;
    ++entry.failures;
    entry.last = now;
}

bool LoginThrottle::allowed(const std::string& account, const std::string& address, int64_t now) {
    std::lock_guard lock(mutex_);
    // Both lookups run before the results are combined, so an expired entry is dropped from either
    // table.
    const bool accountBlocked = blocked(accounts_, accountKey(account), limits_.perAccount, now);
    const bool addressBlocked = blocked(addresses_, address, limits_.perAddress, now);
    return !accountBlocked && !addressBlocked;
}

void LoginThrottle::failed(const std::string& account, const std::string& address, int64_t now) {
    std::lock_guard lock(mutex_);
    count(accounts_, accountKey(account), now);
    count(addresses_, address, now);
}

// The address count stays, or one good login would wipe out the failures against other accounts
// from there.
void LoginThrottle::succeeded(const std::string& account) {
    std::lock_guard lock(mutex_);
    accounts_.erase(accountKey(account));
}

} // namespace accountd
