#pragma once

// What the camera's frame receiver and the local file player report through RecvFrameResult.
// Windows compare against these rather than bare numbers; the values are kept as they are because
// queued signals and older receivers carry them as plain ints.

namespace media {
enum FrameResult : int {
    kFrameStarted = 1,    // the first picture is on its way
    kFrameDelayed = 2,    // the camera sends nothing for a while
    kFrameSourceGone = 4, // the camera's channel went away
    kFrameEnded = 5,      // the stream or the file reached its end
    kFrameFailed = 6,     // the stream could not be received or decoded
};

// The player will send no more pictures of what it was playing.
constexpr bool IsFinalFrameResult(int result) {
    return result == kFrameSourceGone || result == kFrameEnded || result == kFrameFailed;
}
} // namespace media
