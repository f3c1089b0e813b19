#include "VideoFormat.h"

#include <algorithm>

namespace camsim {

PictureSize pictureSizeForResolution(int resolutionIndex) {
    switch (resolutionIndex) {
    case 1:
        return {160, 120};
    case 2:
        return {320, 240};
    case 3:
        return {640, 480};
    case 4:
        return {800, 600};
    case 5:
        return {1024, 768};
    case 6:
        return {1280, 720};
    case 7:
        return {640, 368};
    case 8:
        return {320, 200};
    default:
        return {1280, 720};
    }
}

VideoFormat videoFormatFor(VideoCodec codec, int resolutionIndex, int fps, int bitrateKbps) {
    VideoFormat format;
    format.codec = codec;
    const PictureSize size = pictureSizeForResolution(resolutionIndex);
    format.width = size.width;
    format.height = size.height;
    format.fps = std::clamp(fps, 1, 30);
    if (bitrateKbps <= 0) {
        // About 1 Mbit/s for 720p, scaled by area, never below 64 kbit/s.
        bitrateKbps = std::max(64, static_cast<int>(1024LL * size.width * size.height / (1280 * 720)));
    }
    format.bitrateKbps = bitrateKbps;
    format.keyFrameInterval = format.fps;
    return format;
}

const char* codecName(VideoCodec codec) {
    return codec == VideoCodec::H264 ? "H.264" : "MJPEG";
}

std::string VideoFormat::describe() const {
    return std::string(codecName(codec)) + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
           std::to_string(fps) + " fps " + std::to_string(bitrateKbps) + " kbit/s";
}

} // namespace camsim
