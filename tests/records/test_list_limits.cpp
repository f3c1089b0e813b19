#include "records/Records.h"

#include <gtest/gtest.h>

namespace {

TEST(ListLimits, CountIsLoweredToTheLimitAndToTheEntriesThatArrived) {
    struct Case {
        const char* what;
        std::size_t count;
        std::size_t received; // bytes of the message
        std::size_t kept;
    };
    // Wi-Fi list: 4-byte header, 36-byte entries, limit 28.
    const Case wifi[] = {
        {"count 40, 28 entries", 40, records::WifiListLength(28), 28},
        {"count 40, whole record", 40, sizeof(SMsgAVIoctrlListWifiApResp), 28},
        {"count 5, 5 entries", 5, records::WifiListLength(5), 5},
        {"count 5, 2 entries", 5, records::WifiListLength(2), 2},
        {"count 5, entry cut short", 5, records::WifiListLength(2) + 35, 2},
    };
    for (const Case& c : wifi) {
        SMsgAVIoctrlListWifiApResp list{};
        list.number = static_cast<uint32_t>(c.count);
        records::LimitCount(list, c.received);
        EXPECT_EQ(list.number, c.kept) << c.what;
    }

    const Case events[] = {
        {"count 120, whole record", 120, sizeof(SMsgAVIoctrlListEventResp), 100},
        {"count 84, one full message", 84, records::EventListLength(84), 84},
        {"count 0", 0, records::EventListLength(0), 0},
        {"count 10, header only", 10, records::kEventListHeaderBytes, 0},
    };
    for (const Case& c : events) {
        SMsgAVIoctrlListEventResp list{};
        list.count = static_cast<uint8_t>(c.count);
        records::LimitCount(list, c.received);
        EXPECT_EQ(list.count, c.kept) << c.what;
    }

    const Case alarms[] = {
        {"count 200, whole record", 200, sizeof(SMsgAVIoctrlAlarmListResp), 150},
        {"count 127, one full message", 127, records::AlarmListLength(127), 127},
        {"count 3, 1 entry", 3, records::AlarmListLength(1), 1},
    };
    for (const Case& c : alarms) {
        SMsgAVIoctrlAlarmListResp list{};
        list.count = static_cast<uint8_t>(c.count);
        records::LimitCount(list, c.received);
        EXPECT_EQ(list.count, c.kept) << c.what;
    }
}

} // namespace
