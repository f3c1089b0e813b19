#pragma once

// Failed password checks, counted per account and per client address. Once either count
// reaches its limit, further attempts are refused without a password check until the lock
// period has passed since the last failure. A success clears the account's count.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace accountd {

struct ThrottleLimits {
    int perAccount = 5;
    int perAddress = 20;
    int64_t lockSeconds = 900;
};

class LoginThrottle {
public:
    explicit LoginThrottle(ThrottleLimits limits) : limits_(limits) {}

    bool allowed(const std::string& account, const std::string& address, int64_t now);
    void failed(const std::string& account, const std::string& address, int64_t now);
    void succeeded(const std::string& account);

private:
    struct Count {
        int failures = 0;
        int64_t last = 0;
    };
    using Table = std::unordered_map<std::string, Count>;
    bool blocked(Table& table, const std::string& key, int limit, int64_t now);
    void count(Table& table, const std::string& key, int64_t now);

    ThrottleLimits limits_;
    std::mutex mutex_;
    Table accounts_;
    Table addresses_;
};

} // namespace accountd
