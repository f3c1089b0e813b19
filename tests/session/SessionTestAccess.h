#pragma once

// Reaches the private parts the tests feed or inspect directly.

#include "IOSendThread.h"
#include "SessionThread.h"

#include <span>
#include <tuple>
#include <vector>

class SessionThreadTestAccess {
public:
    // Handles one message as if it had arrived on the command channel.
    static void Handle(SessionThread& session, uint32_t type, std::span<const uint8_t> payload) {
        session.HandleMessage(type, payload);
    }
};

class IOSendThreadTestAccess {
public:
    // (type, size, first payload byte) of every queued command, front first.
    static std::vector<std::tuple<int, int, char>> Queue(IOSendThread& sender) {
        std::lock_guard lock(sender.m_queueLock);
        std::vector<std::tuple<int, int, char>> queued;
        for (const auto& command : sender.m_queue)
            queued.emplace_back(command->type, command->size, command->payload[0]);
        return queued;
    }
};
