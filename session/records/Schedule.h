#pragma once

// The record schedule: a weekly hour plan and dated entries. The same 992 bytes are the client's
// local schedule file.

#include "Common.h"

namespace records {
inline constexpr std::size_t kScheduleWeekdays = 7; // Sunday first
inline constexpr std::size_t kScheduleDatedEntries = 60;
inline constexpr std::size_t kScheduleDateBytes = 12; // "yyyy-MM-dd"
} // namespace records

// One dated entry; unused entries are all zero.
struct SScheduleDay {
    uint32_t hours{}; // bit h set: record during the hour starting at h:00
    char date[records::kScheduleDateBytes]{};
};
static_assert(sizeof(SScheduleDay) == 16);
static_assert(offsetof(SScheduleDay, hours) == 0 && offsetof(SScheduleDay, date) == 4);

struct SMsgAVIoctrlRecordSchedule {
    uint32_t week[records::kScheduleWeekdays]{}; // hour masks from Sunday to Saturday
    SScheduleDay days[records::kScheduleDatedEntries]{};
    uint8_t reserved[4]{};
};
static_assert(sizeof(SMsgAVIoctrlRecordSchedule) == 992);
static_assert(offsetof(SMsgAVIoctrlRecordSchedule, week) == 0);
static_assert(offsetof(SMsgAVIoctrlRecordSchedule, days) == 28);
static_assert(offsetof(SMsgAVIoctrlRecordSchedule, days[59]) == 972);
static_assert(offsetof(SMsgAVIoctrlRecordSchedule, reserved) == 988);

using SMsgAVIoctrlGetRecordScheduleResp = SMsgAVIoctrlRecordSchedule;
using SMsgAVIoctrlSetRecordScheduleReq = SMsgAVIoctrlRecordSchedule;
