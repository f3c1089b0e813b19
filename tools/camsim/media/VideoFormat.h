#pragma once

// What a camera's video stream looks like: codec, picture size, rate and the encoder's budget.
// Cameras of equal format share one encoded loop.

#include <cstdint>
#include <string>

namespace camsim {

enum class VideoCodec : std::uint16_t { H264 = 78, Mjpeg = 79, Hevc = 80 };

struct PictureSize {
    int width;
    int height;
};

// The camera's resolution indexes; any other index means 1280 x 720, as clients assume.
PictureSize pictureSizeForResolution(int resolutionIndex);

struct VideoFormat {
    VideoCodec codec = VideoCodec::H264;
    int width = 1280;
    int height = 720;
    int fps = 25;
    int bitrateKbps = 1024;
    // Frames from one key frame to the next; the first frame of every loop is a key frame too.
    int keyFrameInterval = 25;

    bool operator==(const VideoFormat&) const = default;
    std::string describe() const;
};

// The stream a camera sends for its quality settings: one key frame a second, the bitrate in
// kbit/s (a non-positive value falls back to a size-dependent default), the fps clamped to 1..30.
VideoFormat videoFormatFor(VideoCodec codec, int resolutionIndex, int fps, int bitrateKbps);

const char* codecName(VideoCodec codec);

} // namespace camsim
