#pragma once

// A few database connections shared by the request handlers: a request leases one for its
// statements and gives it back. When one connection finds the database gone, every connection
// made before is remade at its next lease, so that only the requests in flight at the loss fail.

#include "PgConnection.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace accountd {

class PgPool {
public:
    PgPool(std::string conninfo, std::vector<PgStatement> statements, std::size_t size);

    class Lease {
    public:
        Lease(PgPool& pool, std::unique_ptr<PgConnection> connection, uint64_t generation)
            : pool_(pool), connection_(std::move(connection)), generation_(generation) {}
        ~Lease() { pool_.giveBack(std::move(connection_), generation_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PgConnection& operator*() { return *connection_; }
        PgConnection* operator->() { return connection_.get(); }

    private:
        PgPool& pool_;
        std::unique_ptr<PgConnection> connection_;
        uint64_t generation_;
    };

    // Waits for a free connection, making or remaking it as needed; throws StoreUnavailable when
    // the database cannot be reached.
    Lease lease();

private:
    struct Idle {
        std::unique_ptr<PgConnection> connection;
        uint64_t generation; // of the pool when it was made
    };
    void giveBack(std::unique_ptr<PgConnection> connection, uint64_t generation);

    const std::string conninfo_;
    const std::vector<PgStatement> statements_;
    const std::size_t size_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Idle> idle_;
    std::size_t leased_ = 0;
    uint64_t generation_ = 0; // moves on at each lost connection
};

} // namespace accountd
