// The emulator's transport-independent behaviour: list answers split within one message's size
// and flagged, firmware chunks checked, pan/tilt and preset state, the card's recordings, and the
// pacing scheduler.

#include "EventHistory.h"
#include "FirmwareReceiver.h"
#include "ListMessages.h"
#include "PtzState.h"
#include "Scheduler.h"
#include "SdCard.h"
#include "TimeDay.h"

#include "records/Records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <unistd.h>

using namespace camsim;

namespace {

template <class T> T headerOf(const Payload& message) {
    T record{};
    std::memcpy(&record, message.data(), std::min(sizeof record, message.size()));
    return record;
}

STimeDay day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return STimeDay{static_cast<uint16_t>(y), static_cast<uint8_t>(m),  static_cast<uint8_t>(d), 0,
                    static_cast<uint8_t>(h),  static_cast<uint8_t>(mi), static_cast<uint8_t>(s)};
}

} // namespace

TEST(ListMessages, EventListsSplitAtEightyFourEntriesWithIndexTotalAndEndFlag) {
    struct Case {
        std::size_t entries;
        std::vector<std::size_t> counts;
    };
    const Case cases[] = {{0, {0}}, {1, {1}}, {84, {84}}, {85, {84, 1}}, {169, {84, 84, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        std::vector<STimeDay> starts;
        for (std::size_t i = 0; i < c.entries; ++i) {
            starts.push_back(day(2024, 5, 1, static_cast<int>(i / 60 % 24), static_cast<int>(i % 60)));
        }
        const auto messages = eventListMessages(starts);
        ASSERT_EQ(messages.size(), c.counts.size());
        std::size_t seen = 0;
        for (std::size_t m = 0; m < messages.size(); ++m) {
            const auto header = headerOf<SMsgAVIoctrlListEventResp>(messages[m]);
            EXPECT_EQ(messages[m].size(), records::EventListLength(c.counts[m]));
            EXPECT_LE(messages[m].size(), records::kMaxIoCtrlPayload);
            EXPECT_TRUE(records::AcceptedLength(IoListEventResp).Accepts(messages[m].size()));
            EXPECT_EQ(header.total, c.entries);
            EXPECT_EQ(header.index, m);
            EXPECT_EQ(header.count, c.counts[m]);
            EXPECT_EQ(header.endflag != 0, m + 1 == messages.size());
            for (std::size_t i = 0; i < header.count; ++i) {
                EXPECT_TRUE(sameTimeDay(header.stEvent[i].stTime, starts[seen + i]));
            }
            seen += header.count;
        }
        EXPECT_EQ(seen, c.entries);
    }
}

TEST(ListMessages, AlarmListsSplitAtOneHundredTwentySevenEntries) {
    struct Case {
        std::size_t entries;
        std::vector<std::size_t> counts;
    };
    const Case cases[] = {{0, {0}}, {127, {127}}, {128, {127, 1}}, {300, {127, 127, 46}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        std::vector<SAlarmEntry> alarms;
        for (std::size_t i = 0; i < c.entries; ++i) {
            alarms.push_back(
                SAlarmEntry{static_cast<uint32_t>(1700000000 + i), static_cast<uint32_t>(i % 3)});
        }
        const auto messages = alarmListMessages(alarms);
        ASSERT_EQ(messages.size(), c.counts.size());
        for (std::size_t m = 0; m < messages.size(); ++m) {
            const auto header = headerOf<SMsgAVIoctrlAlarmListResp>(messages[m]);
            EXPECT_EQ(messages[m].size(), records::AlarmListLength(c.counts[m]));
            EXPECT_LE(messages[m].size(), records::kMaxIoCtrlPayload);
            EXPECT_TRUE(records::AcceptedLength(IoListAlarmResp).Accepts(messages[m].size()));
            EXPECT_EQ(header.total, c.entries);
            EXPECT_EQ(header.index, m);
            EXPECT_EQ(header.count, c.counts[m]);
            EXPECT_EQ(header.endflag != 0, m + 1 == messages.size());
            if (header.count > 0) {
                EXPECT_EQ(header.entries[0].time, alarms[m * 127].time);
            }
        }
    }
}

TEST(ListMessages, AnswerLongerThanTheOneByteIndexEndsFlaggedWithAMatchingTotal) {
    std::vector<SAlarmEntry> alarms(127 * 256 + 10, SAlarmEntry{1, 1});
    const auto messages = alarmListMessages(alarms);
    ASSERT_EQ(messages.size(), 256u);
    const auto last = headerOf<SMsgAVIoctrlAlarmListResp>(messages.back());
    EXPECT_EQ(last.index, 255);
    EXPECT_NE(last.endflag, 0);
    EXPECT_EQ(last.total, 127u * 256u);
}

namespace {

// Chunks exactly as the client's maintenance page cuts a file of `size` bytes.
std::vector<std::vector<uint8_t>> firmwareChunks(std::size_t size) {
    std::vector<std::vector<uint8_t>> chunks;
    std::size_t offset = 0;
    for (int16_t seq = 0;; ++seq) {
        const std::size_t n = std::min<std::size_t>(1000, size - offset);
        std::vector<uint8_t> message(16 + n);
        const int32_t total = static_cast<int32_t>(size);
        const int16_t last = n != 1000 ? 1 : 0;
        const int32_t length = static_cast<int32_t>(n);
        std::memcpy(message.data(), &total, 4);
        std::memcpy(message.data() + 4, &seq, 2);
        std::memcpy(message.data() + 6, &last, 2);
        std::memcpy(message.data() + 8, &length, 4);
        for (std::size_t i = 0; i < n; ++i) {
            message[16 + i] = static_cast<uint8_t>((offset + i) * 7);
        }
        chunks.push_back(std::move(message));
        offset += n;
        if (last) {
            return chunks;
        }
    }
}

} // namespace

TEST(FirmwareReceiver, WholeFilesOfEveryShapeComplete) {
    for (std::size_t size : {std::size_t{2500}, std::size_t{2000}, std::size_t{0}, std::size_t{100000}}) {
        SCOPED_TRACE(size);
        FirmwareReceiver receiver;
        const auto chunks = firmwareChunks(size);
        std::vector<int32_t> results;
        for (const auto& chunk : chunks) {
            const auto step = receiver.accept(chunk);
            ASSERT_NE(step.outcome, FirmwareReceiver::Outcome::Failed) << step.reason;
            results.insert(results.end(), step.results.begin(), step.results.end());
        }
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back(), 0);
        // Progress counts chunks, rises, and never reads as the final 0 or a failure.
        for (std::size_t i = 0; i + 1 < results.size(); ++i) {
            EXPECT_GT(results[i], 0);
            if (i > 0) {
                EXPECT_GT(results[i], results[i - 1]);
            }
            EXPECT_LE(results[i], static_cast<int32_t>(size / 1000));
        }
        ASSERT_EQ(receiver.image().size(), size);
        for (std::size_t i = 0; i < size; ++i) {
            ASSERT_EQ(receiver.image()[i], static_cast<uint8_t>(i * 7));
        }
    }
}

TEST(FirmwareReceiver, MalformedUploadsGetOneNegativeResult) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::vector<uint8_t>>&)> spoil;
    };
    auto setI16 = [](std::vector<uint8_t>& m, int at, int16_t v) { std::memcpy(m.data() + at, &v, 2); };
    auto setI32 = [](std::vector<uint8_t>& m, int at, int32_t v) { std::memcpy(m.data() + at, &v, 4); };
    const Case cases[] = {
        {"missing chunk", [](auto& c) { c.erase(c.begin() + 1); }},
        {"repeated chunk", [](auto& c) { c.insert(c.begin() + 2, c[1]); }},
        {"sequence jumps", [&](auto& c) { setI16(c[1], 4, 5); }},
        {"length field lies", [&](auto& c) { setI32(c[1], 8, 999); }},
        {"total changes", [&](auto& c) { setI32(c[1], 0, 9999); }},
        {"last flag early", [&](auto& c) { setI16(c[0], 6, 1); }},
        {"last flag missing", [&](auto& c) { setI16(c.back(), 6, 0); }},
        {"more bytes than total",
         [&](auto& c) {
             for (auto& m : c)
                 setI32(m, 0, 2400);
         }},
        {"fewer bytes than total",
         [&](auto& c) {
             for (auto& m : c)
                 setI32(m, 0, 2600);
         }},
        {"header cut", [](auto& c) { c[1].resize(10); }},
        {"negative total",
         [&](auto& c) {
             for (auto& m : c)
                 setI32(m, 0, -5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chunks = firmwareChunks(2500);
        c.spoil(chunks);
        FirmwareReceiver receiver;
        int negatives = 0;
        bool completed = false;
        for (const auto& chunk : chunks) {
            for (int32_t result : receiver.accept(chunk).results) {
                negatives += result < 0;
                completed |= result == 0;
            }
        }
        EXPECT_EQ(negatives, 1);
        EXPECT_FALSE(completed);
        EXPECT_TRUE(receiver.image().empty());
        // A new upload after the failure starts clean.
        std::vector<int32_t> results;
        for (const auto& chunk : firmwareChunks(1500)) {
            const auto step = receiver.accept(chunk);
            results.insert(results.end(), step.results.begin(), step.results.end());
        }
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back(), 0);
    }
}

TEST(PtzState, MovesFollowCommandsAndPresetsReturn) {
    using namespace std::chrono_literals;
    PtzState ptz;
    const auto t0 = PtzState::Clock::now();
    auto command = [](uint8_t control, uint8_t point = 0) {
        SMsgAVIoctrlPtzCmd c{};
        c.control = control;
        c.speed = 60;
        c.point = point;
        return c;
    };
    EXPECT_EQ(ptz.apply(command(PTZ_RIGHT), t0)->status, static_cast<uint8_t>(PtzStatus::Moving));
    EXPECT_EQ(ptz.apply(command(PTZ_STOP), t0 + 2s)->status, static_cast<uint8_t>(PtzStatus::Stopped));
    EXPECT_NEAR(ptz.position(t0 + 5s).pan, 12.0, 1e-6); // 6 degrees a second for 2 s
    ptz.apply(command(PTZ_SET_POINT, 3), t0 + 5s);
    ptz.apply(command(PTZ_UP), t0 + 5s);
    ptz.apply(command(PTZ_STOP), t0 + 6s);
    EXPECT_NEAR(ptz.position(t0 + 6s).tilt, 6.0, 1e-6);
    EXPECT_EQ(ptz.apply(command(PTZ_GOTO_POINT, 3), t0 + 7s)->status,
              static_cast<uint8_t>(PtzStatus::AtPreset));
    EXPECT_NEAR(ptz.position(t0 + 7s).pan, 12.0, 1e-6);
    EXPECT_NEAR(ptz.position(t0 + 7s).tilt, 0.0, 1e-6);
    EXPECT_EQ(ptz.apply(command(PTZ_GOTO_POINT, 4), t0 + 7s)->status,
              static_cast<uint8_t>(PtzStatus::UnknownPreset));
    EXPECT_EQ(ptz.apply(command(PTZ_CLEAR_POINT, 3), t0 + 7s)->status,
              static_cast<uint8_t>(PtzStatus::PresetCleared));
    EXPECT_FALSE(ptz.hasPreset(3));
    EXPECT_EQ(ptz.apply(command(PTZ_CENTER), t0 + 8s)->status, static_cast<uint8_t>(PtzStatus::Centred));
    EXPECT_NEAR(ptz.position(t0 + 8s).pan, 0.0, 1e-6);
    EXPECT_FALSE(ptz.apply(command(99), t0 + 8s).has_value());
    // Moving far stops at the mechanical limit.
    ptz.apply(command(PTZ_LEFT), t0 + 8s);
    EXPECT_DOUBLE_EQ(ptz.position(t0 + 1000s).pan, -180.0);
}

TEST(SdCard, ListsByDayRangeFindsAndFormats) {
    const auto dir = std::filesystem::temp_directory_path() / ("camsim_card_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    SdCard card;
    std::string error;
    ASSERT_TRUE(card.open(dir.string(), 0, std::time(nullptr), &error)) << error;
    EXPECT_EQ(card.count(), 0u);
    card.add({day(2024, 5, 1, 23, 59, 59), 30});
    card.add({day(2024, 5, 2, 0, 0, 0), 40});
    card.add({day(2024, 5, 3, 12, 0, 0), 50});
    // [May 2, May 3): the query's end day is exclusive.
    const auto found = card.between(day(2024, 5, 2), day(2024, 5, 3));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].seconds, 40);
    EXPECT_EQ(card.between(day(2024, 5, 1), day(2024, 5, 4)).size(), 3u);
    ASSERT_TRUE(card.find(day(2024, 5, 3, 12, 0, 0)).has_value());
    EXPECT_FALSE(card.find(day(2024, 5, 3, 12, 0, 1)).has_value());
    EXPECT_LT(card.freeMegabytes(), card.totalMegabytes());
    EXPECT_TRUE(card.format());
    EXPECT_EQ(card.count(), 0u);
    EXPECT_EQ(card.freeMegabytes(), card.totalMegabytes());
    std::filesystem::remove_all(dir);

    // A new card is seeded; an existing one is left as it is.
    SdCard seeded;
    ASSERT_TRUE(seeded.open(dir.string(), 100, std::time(nullptr), &error));
    EXPECT_EQ(seeded.count(), 100u);
    SdCard reopened;
    ASSERT_TRUE(reopened.open(dir.string(), 5, std::time(nullptr), &error));
    EXPECT_EQ(reopened.count(), 100u);
    std::filesystem::remove_all(dir);
}

TEST(EventHistory, RangeIsHalfOpenAndOrdered) {
    EventHistory history(3);
    history.add(1, 300);
    history.add(2, 100);
    history.add(3, 200);
    const auto found = history.between(100, 300);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].time, 100u);
    EXPECT_EQ(found[1].time, 200u);
    // Capacity 3: the oldest goes.
    history.add(4, 400);
    EXPECT_EQ(history.between(0, 1000).front().time, 200u);
    const SMsgAVIoctrlEvent report = history.add(7, 1700000000);
    EXPECT_EQ(report.time, 1700000000u);
    EXPECT_EQ(report.event, 7u);
    EXPECT_EQ(timeOfLocal(report.stTime), 1700000000);
}

TEST(Scheduler, PeriodicJobsKeepTheirRhythmAndCancelWaits) {
    using namespace std::chrono_literals;
    Scheduler scheduler;
    std::atomic<int> ticks{0};
    std::mutex mutex;
    std::condition_variable reached;
    const auto job = scheduler.every(2ms, [&] {
        if (++ticks == 20) {
            reached.notify_all();
        }
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(reached.wait_for(lock, 5s, [&] { return ticks >= 20; }));
    }
    scheduler.cancel(job);
    const int afterCancel = ticks;
    std::atomic<bool> once{false};
    scheduler.after(1ms, [&] { once = true; });
    // Let the scheduler run a while: the cancelled job must not tick again.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!once && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(once);
    EXPECT_EQ(ticks, afterCancel);
}
