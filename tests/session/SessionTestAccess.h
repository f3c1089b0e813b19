#pragma once

// Reaches the private parts the tests feed or inspect directly.

#include "SessionThread.h"

#include <span>
#include <vector>

class SessionThreadTestAccess {
public:
    // Handles one message as if it had arrived on the command channel.
    static void Handle(SessionThread& session, uint32_t type, std::span<const uint8_t> payload) {
        session.HandleMessage(type, payload);
    }
};
