#pragma once

// What the login-throttle tests share: a guesser that keeps connecting and guessing from one
// address, and the process CPU it costs the device meanwhile.

#include "P2PTestFixture.h"
#include "WireLoginClient.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace p2ptest {

// Five wrong guesses from `connect`'s address (a session takes three, so two sessions) start
// its penalty; during it even the right password is refused unchecked, and that third refusal
// of the second session ends the session.
inline void guessUntilThrottled(const std::function<bool(WireLoginClient&)>& connect) {
    WireLoginClient guesser;
    for (int i = 0; i < 5; ++i) {
        if (i % 3 == 0) {
            ASSERT_TRUE(connect(guesser));
        }
        EXPECT_EQ(guesser.login(std::string("guess-") + std::to_string(i)), P2P_AV_ER_WRONG_PASSWORD) << i;
    }
    EXPECT_EQ(guesser.login(std::string(password)), P2P_AV_ER_LOGIN_THROTTLED);
    EXPECT_EQ(guesser.login(std::string(password)), std::nullopt) << "three refusals end the session";
}

// Guesses for a while as an attacker would (connecting again whenever the device hangs up) and
// prints the attempts a second and the device's share of the process CPU. No assertion on
// the figures: they go to the test log.
inline void reportSustainedGuessing(const char* path, const std::function<bool(WireLoginClient&)>& connect) {
    using Clock = std::chrono::steady_clock;
    const auto cpuMs = [](clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    const double processBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double guesserBefore = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const auto start = Clock::now();
    int attempts = 0, sessions = 0, throttled = 0;
    WireLoginClient guesser;
    bool open = false;
    while (Clock::now() - start < std::chrono::milliseconds(500)) {
        if (!open) {
            ASSERT_TRUE(connect(guesser));
            ++sessions;
            open = true;
        }
        const auto result = guesser.login(std::string("guess"));
        if (!result) {
            open = false;
            continue;
        }
        ++attempts;
        throttled += *result == P2P_AV_ER_LOGIN_THROTTLED;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double guesserMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - guesserBefore;
    const double deviceMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore - guesserMs;
    std::printf("GUESSING path=%s attempts_per_s=%.0f sessions_per_s=%.0f throttled=%d/%d "
                "device_cpu_percent=%.0f device_cpu_us_per_attempt=%.0f\n",
                path, attempts / seconds, sessions / seconds, throttled, attempts, 100.0 * deviceMs / (seconds * 1000),
                attempts > 0 ? 1000.0 * deviceMs / attempts : 0.0);
    EXPECT_GT(throttled, 0);
}

} // namespace p2ptest
