#pragma once

// Counts of attempts by key (a failed login for an account, a registration from an address, ...).
// A count is forgotten once `period` seconds have passed since its last attempt, so a key that
// keeps trying stays limited while it tries. The memory implementation serves one process; a
// store shared by several processes keeps them in its database instead.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace accountd {

class AttemptCounts {
public:
    virtual ~AttemptCounts() = default;

    // The key's count at `now`; 0 when it was forgotten. A store that cannot read it throws
    // StoreUnavailable: the request is neither let through unlimited nor refused as limited.
    virtual int count(const std::string& key, int64_t now, int64_t period) = 0;
    virtual void add(const std::string& key, int64_t now, int64_t period) = 0;
    // Counts the attempt and says yes when the key is still below `limit`; a refused attempt is
    // not counted, so the limit ends `period` after the last admitted one.
    virtual bool admit(const std::string& key, int limit, int64_t now, int64_t period) = 0;
    virtual void clear(const std::string& key) = 0;
    // The count when it is known without waiting for anything (kept in memory), else nothing.
    virtual std::optional<int> peek(const std::string&, int64_t) { return std::nullopt; }
};

class MemoryAttemptCounts final : public AttemptCounts {
public:
    int count(const std::string& key, int64_t now, int64_t period) override;
    void add(const std::string& key, int64_t now, int64_t period) override;
    bool admit(const std::string& key, int limit, int64_t now, int64_t period) override;
    void clear(const std::string& key) override;
    std::optional<int> peek(const std::string& key, int64_t now) override;

private:
    struct Count {
        int attempts = 0;
        int64_t last = 0;
        int64_t period = 0;
    };
    int current(const std::string& key, int64_t now);
    void increment(const std::string& key, int64_t now, int64_t period);

    std::mutex mutex_;
    std::unordered_map<std::string, Count> counts_;
};

} // namespace accountd
