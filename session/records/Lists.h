#pragma once

// Alarm events and the lists a camera keeps: recordings on its card (event list), alarm history,
// and the count limits that bound what a receiver keeps of them.

#include "Common.h"
#include "Network.h"

#include <algorithm>

// An alarm, sent by the camera when it occurs.
struct SMsgAVIoctrlEvent {
    STimeDay stTime{};
    uint32_t time{}; // seconds since 1970-01-01 00:00 UTC
    uint32_t unread0{};
    uint32_t event{}; // event type
    uint32_t unread1{};
};
static_assert(sizeof(SMsgAVIoctrlEvent) == 24);
static_assert(offsetof(SMsgAVIoctrlEvent, stTime) == 0 && offsetof(SMsgAVIoctrlEvent, time) == 8);
static_assert(offsetof(SMsgAVIoctrlEvent, unread0) == 12 && offsetof(SMsgAVIoctrlEvent, event) == 16);
static_assert(offsetof(SMsgAVIoctrlEvent, unread1) == 20);

// Query for the recordings on the card, by whole days [start, end).
struct SMsgAVIoctrlListEventReq {
    uint32_t channel{};
    STimeDay stStartTime{};
    STimeDay stEndTime{};
    uint8_t event{};  // 0 all
    uint8_t status{}; // 0
    uint8_t reserved[2]{};
};
static_assert(sizeof(SMsgAVIoctrlListEventReq) == 24);
static_assert(offsetof(SMsgAVIoctrlListEventReq, channel) == 0);
static_assert(offsetof(SMsgAVIoctrlListEventReq, stStartTime) == 4);
static_assert(offsetof(SMsgAVIoctrlListEventReq, stEndTime) == 12);
static_assert(offsetof(SMsgAVIoctrlListEventReq, event) == 20 &&
              offsetof(SMsgAVIoctrlListEventReq, status) == 21);
static_assert(offsetof(SMsgAVIoctrlListEventReq, reserved) == 22);

// One recording of an event list.
struct SAvEvent {
    STimeDay stTime{}; // start of the recording
    uint8_t unread[4]{};
};
static_assert(sizeof(SAvEvent) == 12);
static_assert(offsetof(SAvEvent, unread) == 8);

namespace records {
inline constexpr std::size_t kEventListHeaderBytes = 12;
inline constexpr std::size_t kEventListMaxEntries = 100;
// Entries that fit one message of at most kMaxIoCtrlPayload bytes.
inline constexpr std::size_t kEventEntriesPerMessage =
    (kMaxIoCtrlPayload - kEventListHeaderBytes) / sizeof(SAvEvent);
} // namespace records

// One message of the answer to IoListEventReq; it carries 12 + 12 × count bytes.
struct SMsgAVIoctrlListEventResp {
    uint32_t channel{};
    uint32_t total{}; // recordings matching the query
    uint8_t index{};  // of this message within the answer, from 0
    uint8_t endflag{};
    uint8_t count{}; // entries in this message
    uint8_t reserved{};
    SAvEvent stEvent[records::kEventListMaxEntries]{};
};
static_assert(sizeof(SMsgAVIoctrlListEventResp) == 1212);
static_assert(offsetof(SMsgAVIoctrlListEventResp, channel) == 0 &&
              offsetof(SMsgAVIoctrlListEventResp, total) == 4);
static_assert(offsetof(SMsgAVIoctrlListEventResp, index) == 8 &&
              offsetof(SMsgAVIoctrlListEventResp, endflag) == 9);
static_assert(offsetof(SMsgAVIoctrlListEventResp, count) == 10 &&
              offsetof(SMsgAVIoctrlListEventResp, reserved) == 11);
static_assert(offsetof(SMsgAVIoctrlListEventResp, stEvent) == records::kEventListHeaderBytes);
static_assert(records::kEventEntriesPerMessage == 84);

// Query for the alarm history between two instants.
struct SMsgAVIoctrlListAlarmReq {
    uint32_t start{}; // seconds since 1970-01-01 00:00 UTC
    uint32_t end{};
    uint32_t reserved{};
};
static_assert(sizeof(SMsgAVIoctrlListAlarmReq) == 12);
static_assert(offsetof(SMsgAVIoctrlListAlarmReq, start) == 0 && offsetof(SMsgAVIoctrlListAlarmReq, end) == 4);
static_assert(offsetof(SMsgAVIoctrlListAlarmReq, reserved) == 8);

// One alarm of the history; the same form the client builds from a live SMsgAVIoctrlEvent.
struct SAlarmEntry {
    uint32_t time{}; // seconds since 1970-01-01 00:00 UTC
    uint32_t event{};
};
static_assert(sizeof(SAlarmEntry) == 8);
static_assert(offsetof(SAlarmEntry, event) == 4);

namespace records {
inline constexpr std::size_t kAlarmListHeaderBytes = 8;
inline constexpr std::size_t kAlarmListMaxEntries = 150;
inline constexpr std::size_t kAlarmEntriesPerMessage =
    (kMaxIoCtrlPayload - kAlarmListHeaderBytes) / sizeof(SAlarmEntry);
} // namespace records

// One message of the answer to IoListAlarmReq; it carries 8 + 8 × count bytes. Index 0 starts a new
// answer.
struct SMsgAVIoctrlAlarmListResp {
    uint32_t total{};
    uint8_t index{};
    uint8_t endflag{};
    uint8_t count{};
    uint8_t reserved{};
    SAlarmEntry entries[records::kAlarmListMaxEntries]{};
};
static_assert(sizeof(SMsgAVIoctrlAlarmListResp) == 1208);
static_assert(offsetof(SMsgAVIoctrlAlarmListResp, total) == 0 &&
              offsetof(SMsgAVIoctrlAlarmListResp, index) == 4);
static_assert(offsetof(SMsgAVIoctrlAlarmListResp, endflag) == 5 &&
              offsetof(SMsgAVIoctrlAlarmListResp, count) == 6);
static_assert(offsetof(SMsgAVIoctrlAlarmListResp, entries) == records::kAlarmListHeaderBytes);
static_assert(records::kAlarmEntriesPerMessage == 127);

namespace records {

inline constexpr std::size_t kWifiListHeaderBytes = 4;
inline constexpr std::size_t kWifiEntriesPerMessage =
    (kMaxIoCtrlPayload - kWifiListHeaderBytes) / sizeof(SWifiAp);
static_assert(kWifiEntriesPerMessage == kWifiListMaxEntries);

// Bytes of a list message with `count` entries.
constexpr std::size_t EventListLength(std::size_t count) {
    return kEventListHeaderBytes + count * sizeof(SAvEvent);
}
constexpr std::size_t AlarmListLength(std::size_t count) {
    return kAlarmListHeaderBytes + count * sizeof(SAlarmEntry);
}
constexpr std::size_t WifiListLength(std::size_t count) {
    return kWifiListHeaderBytes + count * sizeof(SWifiAp);
}

// The count a receiver keeps of a list message of `received` bytes: at most the list's limit and
// never more entries than actually arrived, so stale bytes of an older message are never shown as
// entries.
constexpr std::size_t KeptCount(std::size_t count, std::size_t limit, std::size_t received,
                                std::size_t header, std::size_t entryBytes) {
    const std::size_t arrived = received > header ? (received - header) / entryBytes : 0;
    return std::min({count, limit, arrived});
}

inline void LimitCount(SMsgAVIoctrlListEventResp& list, std::size_t received) {
    list.count = static_cast<uint8_t>(
        KeptCount(list.count, kEventListMaxEntries, received, kEventListHeaderBytes, sizeof(SAvEvent)));
}
inline void LimitCount(SMsgAVIoctrlAlarmListResp& list, std::size_t received) {
    list.count = static_cast<uint8_t>(
        KeptCount(list.count, kAlarmListMaxEntries, received, kAlarmListHeaderBytes, sizeof(SAlarmEntry)));
}
inline void LimitCount(SMsgAVIoctrlListWifiApResp& list, std::size_t received) {
    list.number = static_cast<uint32_t>(
        KeptCount(list.number, kWifiListMaxEntries, received, kWifiListHeaderBytes, sizeof(SWifiAp)));
}

} // namespace records
