// Which alarms become desktop notifications: one per camera per window, none while silenced,
// the rest counted.

#include "AlarmNotifyLimit.h"

#include <gtest/gtest.h>

namespace {

using Decision = AlarmNotifyLimit::Decision;
constexpr std::int64_t kWindow = AlarmNotifyLimit::kRateWindowMs;

TEST(AlarmNotifyLimit, OnePerCameraPerWindowTheRestCounted) {
    struct Step {
        const char* uid;
        std::int64_t at;
        Decision expected;
    };
    const Step steps[] = {
        {"A", 1000, Decision::Notify},
        {"A", 1001, Decision::Limited},
        {"B", 1002, Decision::Notify},         // another camera has its own window
        {"A", 1000 + kWindow - 1, Decision::Limited},
        {"A", 1000 + kWindow, Decision::Notify}, // a whole window after the last notification
        {"A", 1000 + kWindow + 5, Decision::Limited},
        {"B", 1002 + 2 * kWindow, Decision::Notify},
    };
    AlarmNotifyLimit limit;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.uid) + " at " + std::to_string(step.at));
        EXPECT_EQ(limit.Offer(step.uid, step.at), step.expected);
    }
    EXPECT_EQ(limit.Unannounced("A"), 3);
    EXPECT_EQ(limit.Unannounced("B"), 0);
    limit.ClearUnannounced("A");
    EXPECT_EQ(limit.Unannounced("A"), 0);
}

TEST(AlarmNotifyLimit, SilencedCameraIsCountedAndStartsFreshAfterwards) {
    AlarmNotifyLimit limit;
    limit.SetSilenced("A", true);
    EXPECT_EQ(limit.Offer("A", 0), Decision::Silenced);
    EXPECT_EQ(limit.Offer("B", 0), Decision::Notify);
    EXPECT_EQ(limit.Unannounced("A"), 1);
    limit.SetSilenced("A", false);
    EXPECT_EQ(limit.Offer("A", 1), Decision::Notify) << "a silenced alarm does not start the window";
    limit.Forget("A");
    EXPECT_EQ(limit.Offer("A", 2), Decision::Notify) << "a camera forgotten has no window";
    EXPECT_FALSE(limit.IsSilenced("A"));
}

} // namespace
