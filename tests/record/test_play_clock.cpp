// The file player's clock as a table of steps at given instants: the playing time it reads, with
// pauses that begin when they are asked for, speed changes and re-anchoring on a seek.

#include "playfile/PlayClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using playfile::PlayClock;
using namespace std::chrono_literals;

struct Step {
    enum Kind { Pause, Resume, Speed, Anchor, Read } kind;
    double at;            // seconds after the reset
    double value = 0;     // Speed: the speed; Anchor: the position
    double expected = 0;  // Read: the playing time; Speed: the position it reads from then on
};

struct Case {
    std::string name;
    std::vector<Step> steps;
};

TEST(PlayClock, ReadsThePlayingTimeThroughPausesSpeedsAndSeeks) {
    const std::vector<Case> cases = {
        {"runs from the reset", {{Step::Read, 0}, {Step::Read, 4, 0, 4}}},
        {"a pause freezes at once and its length is not playing time",
         {{Step::Read, 4, 0, 4}, {Step::Pause, 4}, {Step::Read, 9.5, 0, 4}, {Step::Resume, 9.5}, {Step::Read, 10, 0, 4.5}}},
        {"a second pause while paused keeps the first instant",
         {{Step::Pause, 2}, {Step::Pause, 5}, {Step::Resume, 6}, {Step::Read, 7, 0, 3}}},
        {"a resume without a pause changes nothing", {{Step::Resume, 3}, {Step::Read, 5, 0, 5}}},
        {"anchored while paused: reads the position until the resume",
         {{Step::Pause, 1}, {Step::Anchor, 3, 0}, {Step::Read, 8, 0, 0}, {Step::Resume, 8}, {Step::Read, 9, 0, 1}}},
        {"a speed change while paused goes on from the position at the resume",
         {{Step::Pause, 4}, {Step::Speed, 6, 2, 4}, {Step::Read, 7, 0, 4}, {Step::Resume, 10}, {Step::Read, 11, 0, 6}}},
        {"twice as fast from a position", {{Step::Speed, 2, 2, 2}, {Step::Read, 3, 0, 4}}},
        {"a seek re-anchors at the current speed", {{Step::Speed, 1, 0.5, 1}, {Step::Anchor, 2, 30}, {Step::Read, 4, 0, 31}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayClock::Clock::time_point zero = PlayClock::Clock::now();
        const auto at = [&](double seconds) {
            return zero + std::chrono::duration_cast<PlayClock::Clock::duration>(std::chrono::duration<double>(seconds));
        };
        PlayClock clock;
        clock.Reset(zero);
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Pause: clock.Pause(at(step.at)); break;
            case Step::Resume: clock.Resume(at(step.at)); break;
            case Step::Speed: clock.SetSpeed(step.value, step.expected, at(step.at)); break;
            case Step::Anchor: clock.Anchor(step.value, at(step.at)); break;
            case Step::Read: EXPECT_NEAR(clock.Read(at(step.at)), step.expected, 1e-6) << "at " << step.at; break;
            }
        }
    }
}

} // namespace
