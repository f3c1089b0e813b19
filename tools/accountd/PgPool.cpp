/*
 * Hands out connections up to a fixed number and takes them back, with the counts and the idle
 * list under one mutex. Connecting is slow, so it runs with the mutex released and the slot
 * already counted as leased. Each connection carries a generation, and one that is behind the
 * pool's is reconnected before its next use.
 */
#include "PgPool.h"

#include "AccountStore.h"
#include "Log.h"

namespace accountd {

PgPool::PgPool(std::string conninfo, std::vector<PgStatement> statements, std::size_t size)
    : conninfo_(std::move(conninfo)), statements_(std::move(statements)), size_(std::max<std::size_t>(1, size)) {}

PgPool::Lease PgPool::lease() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty() || leased_ + idle_.size() < size_; });
    ++leased_;
    const uint64_t generation = generation_;
    if (idle_.empty()) {
        lock.unlock();
        try {
            return Lease(*this, std::make_unique<PgConnection>(conninfo_, statements_), generation);
        } catch (...) {
            lock.lock();
            --leased_;
            freed_.notify_one();
            throw;
        }
    }
    Idle taken = std::move(idle_.back());
    idle_.pop_back();
    lock.unlock();
    if (taken.generation != generation || !taken.connection->healthy()) {
        try {
            taken.connection->reconnect();
        } catch (...) {
            giveBack(std::move(taken.connection), taken.generation);
            throw;
        }
    }
    return Lease(*this, std::move(taken.connection), generation);
}

void PgPool::giveBack(std::unique_ptr<PgConnection> connection, uint64_t generation) {
    std::lock_guard lock(mutex_);
    --leased_;
    if (connection) {
        // Only the first loss of a generation moves it on: if three connections of generation 4
        // fail together, the first return makes it 5 and the other two change nothing.
        if (!connection->healthy() && generation == generation_) {
            ++generation_;
            logWarning("the database connection was lost; the connections are made anew");
        }
        idle_.push_back({std::move(connection), generation});
    }
    freed_.notify_one();
}

} // namespace accountd
