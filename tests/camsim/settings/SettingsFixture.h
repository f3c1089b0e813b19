#pragma once

#include "settings/SettingsResponder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>

namespace camsim::test {

// One emulated camera's settings in a fresh state directory, with a fixed clock.
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() : responder(settings, dir.path()) {
        settings.SetPassword("old-pass");
        responder.SetClock([this] { return now; });
    }

    // Sends one request and returns the replies.
    std::vector<Reply> Send(uint32_t type, std::span<const uint8_t> payload = {}) {
        std::vector<Reply> replies;
        EXPECT_TRUE(responder.Handle(type, payload, replies)) << std::hex << type;
        return replies;
    }

    template <records::WireRecord T> std::vector<Reply> SendRecord(uint32_t type, const T& record) {
        return Send(type, records::BytesOf(record));
    }

    // The single reply of a get request, decoded.
    template <records::WireRecord T> T Get(uint32_t request) {
        const std::vector<Reply> replies = Send(request);
        EXPECT_EQ(replies.size(), 1u) << std::hex << request;
        if (replies.size() != 1)
            return {};
        const std::optional<T> record = records::DecodeExact<T>(replies[0].payload);
        EXPECT_TRUE(record.has_value()) << std::hex << request << " gave " << replies[0].payload.size();
        return record.value_or(T{});
    }

    // The result of a set request's single result reply; 99 when there was none.
    int32_t ResultOf(const std::vector<Reply>& replies) {
        if (replies.size() != 1)
            return 99;
        return records::ReadResult(replies[0].payload).value_or(99);
    }

    QTemporaryDir dir;
    CameraSettings settings;
    SettingsResponder responder;
    std::chrono::system_clock::time_point now{std::chrono::seconds(1700000000)}; // 2023-11-14 22:13:20 UTC
};

} // namespace camsim::test
