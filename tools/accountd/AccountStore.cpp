/*
 * Gives stores that do not override these factories in-memory attempt counts and a SessionTable
 * built with the caller's limits.
 */
#include "AccountStore.h"

#include "SessionTable.h"

namespace accountd {

std::unique_ptr<SessionStore> AccountStore::makeSessionStore(SessionLimits limits) {
    return std::make_unique<SessionTable>(limits);
}

std::unique_ptr<AttemptCounts> AccountStore::makeAttemptCounts() { return std::make_unique<MemoryAttemptCounts>(); }

} // namespace accountd
