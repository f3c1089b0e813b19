#pragma once

// The numbers behind a tile's health overlay: cumulative counters of the camera's P2P session and
// frame thread, sampled once a second while the overlay is shown, and the lines made of two samples.

#include <QStringList>

#include <cstdint>

class Linkvane;

namespace liveview {

struct HealthSample {
    bool valid = false;
    int path = 0; // P2P_PATH_*
    double seconds = 0; // when the sample was taken, monotonic
    std::uint64_t bytesReceived = 0;
    std::uint64_t framesReceived = 0;
    std::uint64_t droppedQueueFull = 0;  // the receive queue overflowed
    std::uint64_t droppedTooLarge = 0;   // a frame larger than the receive buffer
    std::uint64_t senderGaps = 0;        // frames the camera skipped
    std::uint64_t lostParts = 0;         // incomplete frames thrown away before decoding
    std::uint64_t displayBusy = 0;       // pictures not shown because the tiles were behind
    std::uint64_t picturesDecoded = 0;
    std::uint64_t picturesShown = 0;     // converted and handed to the tiles
    std::uint64_t decodeNanoseconds = 0;
};

// The camera's counters now; invalid when the camera has no session or video.
HealthSample SampleHealth(Linkvane& session, const QString& uid);

// The overlay's lines from an earlier and a later sample of the same camera.
QStringList HealthLines(const HealthSample& earlier, const HealthSample& later);

} // namespace liveview
