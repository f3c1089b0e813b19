#pragma once

// Faults a test can switch on in a running camera. The switches are read by network handlers and
// the media pacing thread, so each is atomic; the counted ones apply to the next N occurrences.
// Faults that are actions rather than states (drop the sessions, reboot, go away, change the
// stream's format) are methods of Camera.

#include <atomic>

namespace camsim {

struct Misbehaviour {
    std::atomic<bool> refuseLogins{false};   // every password is wrong
    std::atomic<bool> silent{false};         // no replies and no media; sessions stay up
    std::atomic<bool> stalled{false};        // media stops without a sign; commands still answered
    std::atomic<int> dropVideoFrames{0};     // skip the next N video frames (their numbers are used up)
    std::atomic<int> truncateVideoFrames{0}; // send the next N video frames cut to half their bytes
    std::atomic<int> wrongLengthReplies{0};  // the next N replies carry one byte too many
    // Every firmware image is refused at its first chunk (-1, as for an image of another model);
    // its other chunks are ignored.
    std::atomic<bool> refuseFirmware{false};

    // Takes one from a counted switch; true when this occurrence is affected.
    static bool take(std::atomic<int>& counter) {
        int value = counter.load();
        while (value > 0) {
            if (counter.compare_exchange_weak(value, value - 1)) {
                return true;
            }
        }
        return false;
    }
};

} // namespace camsim
