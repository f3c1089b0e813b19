#pragma once

// A camera's video, encoded once and replayed in a loop. Building a loop is the only place the
// emulator encodes video; every camera and every stream of that format then sends the same
// immutable bytes, so adding a camera costs sending, not encoding.

#include "VideoFormat.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace camsim {

struct EncodedFrame {
    std::vector<std::uint8_t> data;
    bool keyFrame = false;
};

struct VideoLoop {
    VideoFormat format;
    // In display order; frames[0] is a key frame, and the loop length is a whole number of key
    // frame intervals, so replaying from the start again decodes cleanly.
    std::vector<EncodedFrame> frames;

    std::uint32_t frameDurationMs() const { return 1000u / static_cast<std::uint32_t>(format.fps); }
};

using VideoLoopPtr = std::shared_ptr<const VideoLoop>;

// The test pattern with its running clock, about `seconds` long. Empty (with `error` set) when
// the encoder cannot be opened.
VideoLoopPtr buildPatternLoop(const VideoFormat& format, double seconds, std::string* error);

// The first `maxSeconds` of any input libavformat opens (a file, a URL, a device with
// libavdevice), decoded, scaled to the format's size and re-encoded at its rate.
VideoLoopPtr buildSourceLoop(const std::string& source, const VideoFormat& format, double maxSeconds,
                             std::string* error);

} // namespace camsim
