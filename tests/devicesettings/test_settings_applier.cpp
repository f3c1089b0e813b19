// Which set requests Apply posts: a page's record against the camera's cached one, through a
// recorder in place of the session, and what a refused post reports.

#include "SettingsApplier.h"
#include "records/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

using devset::SettingsApplier;
using Outcome = SettingsApplier::Outcome;

struct Posted {
    uint32_t type;
    std::vector<uint8_t> bytes;
};

// The session's post, recorded; `accept` false plays a camera that cannot take the request.
struct Recorder {
    bool accept = true;
    std::vector<Posted> posted;

    SettingsApplier Applier() {
        return SettingsApplier([this](uint32_t type, const void* data, std::size_t size, const char*) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            posted.push_back({type, std::vector<uint8_t>(bytes, bytes + size)});
            return accept;
        });
    }
};

template <class Record> std::vector<uint8_t> BytesOf(const Record& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return {bytes, bytes + sizeof(record)};
}

// One table for every compared record: no cached record, an equal one, one differing in a field
// the camera acts on, one differing only where the camera does not look, and a refused post.
enum class Cached { None, Equal, Differs, DiffersUnused };
struct Case {
    const char* name;
    Cached cached;
    bool accept;
    Outcome outcome;
};
constexpr Case kCases[] = {
    {"not known", Cached::None, true, Outcome::Sent},
    {"equal", Cached::Equal, true, Outcome::Unchanged},
    {"differs", Cached::Differs, true, Outcome::Sent},
    {"differs where unused", Cached::DiffersUnused, true, Outcome::Unchanged},
    {"refused", Cached::Differs, false, Outcome::Failed},
    {"not known, refused", Cached::None, false, Outcome::Failed},
};

// The camera's record holding what the page holds.
template <class Stored, class Page> Stored StoredOf(const Page& page) {
    if constexpr (std::is_same_v<Stored, Page>) {
        return page;
    } else {
        SMsgAVIoctrlGetWifiResp stored{};
        std::memcpy(stored.ssid, page.ssid, sizeof(stored.ssid));
        std::memcpy(stored.password, page.password, sizeof(stored.password));
        stored.mode = page.mode;
        stored.enctype = page.enctype;
        return stored;
    }
}

// Runs the table for one record kind: `apply` calls the applier, `vary` makes the cached record
// of a case from the page's.
template <class Page, class Stored, class Apply, class Vary>
void RunTable(const Page& page, uint32_t type, Apply apply, Vary vary) {
    for (const Case& c : kCases) {
        Recorder recorder;
        recorder.accept = c.accept;
        std::optional<Stored> cached;
        if (c.cached != Cached::None) {
            Stored stored = StoredOf<Stored>(page);
            vary(stored, c.cached);
            cached = stored;
        }
        EXPECT_EQ(apply(recorder.Applier(), page, cached), c.outcome) << c.name;
        if (c.outcome == Outcome::Unchanged) {
            EXPECT_TRUE(recorder.posted.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(recorder.posted.size(), 1u) << c.name;
        EXPECT_EQ(recorder.posted[0].type, type) << c.name;
        EXPECT_EQ(recorder.posted[0].bytes, BytesOf(page)) << c.name;
    }
}

TEST(SettingsApplier, MotionAreas) {
    SMsgAVIoctrlSetMotionAreaReq page{};
    page.area[0] = {10, 20, 30, 40};
    RunTable<SMsgAVIoctrlSetMotionAreaReq, SMsgAVIoctrlMotionArea>(
        page, IoSetMotionAreaReq,
        [](const SettingsApplier& a, const auto& p, const auto& cached) { return a.MotionArea(p, cached); },
        [](SMsgAVIoctrlMotionArea& stored, Cached how) {
            if (how == Cached::Differs)
                stored.area[records::kMotionAreaCount - 1].right = 5;
            if (how == Cached::DiffersUnused)
                stored.unread[0] = 1;
        });
}

TEST(SettingsApplier, Wifi) {
    SMsgAVIoctrlSetWifiReq page{};
    records::SetText(page.ssid, "garden");
    records::SetText(page.password, "secret");
    page.enctype = records::kWifiSecurityWpa2Aes;
    RunTable<SMsgAVIoctrlSetWifiReq, SMsgAVIoctrlGetWifiResp>(
        page, IoSetWifiReq, [](const SettingsApplier& a, const auto& p, const auto& cached) { return a.Wifi(p, cached); },
        [](SMsgAVIoctrlGetWifiResp& stored, Cached how) {
            if (how == Cached::Differs)
                records::SetText(stored.password, "secret2");
            if (how == Cached::DiffersUnused)
                stored.signal = 40;
        });
}

TEST(SettingsApplier, EmailArg) {
    SMsgAVIoctrlSetEmailArgReq page{};
    records::SetText(page.smtp_svr, "smtp.example.org");
    page.smtp_port = 465;
    RunTable<SMsgAVIoctrlSetEmailArgReq, SMsgAVIoctrlEmailArg>(
        page, IoSetEmailArgReq,
        [](const SettingsApplier& a, const auto& p, const auto& cached) { return a.EmailArg(p, cached); },
        [](SMsgAVIoctrlEmailArg& stored, Cached how) {
            if (how == Cached::Differs)
                stored.smtp_port = 587;
            if (how == Cached::DiffersUnused)
                stored.reserved[0] = 1;
        });
}

TEST(SettingsApplier, RemoteSchedule) {
    SMsgAVIoctrlRecordSchedule page{};
    page.week[1] = 0x00FF00;
    RunTable<SMsgAVIoctrlRecordSchedule, SMsgAVIoctrlRecordSchedule>(
        page, IoSetRecordScheduleReq,
        [](const SettingsApplier& a, const auto& p, const auto& cached) { return a.RemoteSchedule(p, cached); },
        [](SMsgAVIoctrlRecordSchedule& stored, Cached how) {
            if (how == Cached::Differs)
                stored.week[6] = 1;
            if (how == Cached::DiffersUnused)
                stored.reserved[0] = 1;
        });
}

TEST(SettingsApplier, SendPostsTheWholeRecordAndReportsARefusal) {
    SMsgAVIoctrlAlarmArg alarm{};
    alarm.alarm_mail = 1;
    for (const bool accept : {true, false}) {
        Recorder recorder;
        recorder.accept = accept;
        EXPECT_EQ(recorder.Applier().Send(IoSetAlarmArgReq, alarm, "alarm settings"),
                  accept ? Outcome::Sent : Outcome::Failed);
        ASSERT_EQ(recorder.posted.size(), 1u);
        EXPECT_EQ(recorder.posted[0].type, IoSetAlarmArgReq);
        EXPECT_EQ(recorder.posted[0].bytes, BytesOf(alarm));
    }
}

} // namespace
