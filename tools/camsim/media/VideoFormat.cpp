/*
 * Turns a camera's quality settings into the complete video format the encoder works from, filling
 * in or limiting values that are missing or out of range.
 */
#include "VideoFormat.h"

#include "records/Video.h"

#include <algorithm>

namespace camsim {

PictureSize pictureSizeForResolution(int resolutionIndex) {
    // The client's table: the camera must send the size the client expects for an index.
    const bool known = resolutionIndex >= 0 && resolutionIndex <= 0xFF;
    // The table takes one byte, so an index outside it becomes 0; a bare cast would turn 258 into
    // 2 and pick that entry's size.
    const records::FrameSize size =
        records::ResolutionSize(known ? static_cast<std::uint8_t>(resolutionIndex) : 0);
    return {size.width, size.height};
}

VideoFormat videoFormatFor(VideoCodec codec, int resolutionIndex, int fps, int bitrateKbps) {
    VideoFormat format;
    format.codec = codec;
    const PictureSize size = pictureSizeForResolution(resolutionIndex);
    format.width = size.width;
    format.height = size.height;
    format.fps = std::clamp(fps, 1, 30);
    // The product is 64-bit, since 1024 times 2304 x 1296 no longer fits an int. 640 x 360 gives
    // 256 kbit/s; 160 x 120 gives 21 and is raised to 64.
    if (bitrateKbps <= 0) {
        // About 1 Mbit/s for 720p, scaled by area, never below 64 kbit/s.
        bitrateKbps = std::max(64, static_cast<int>(1024LL * size.width * size.height / (1280 * 720)));
    }
    format.bitrateKbps = bitrateKbps;
    format.keyFrameInterval = format.fps;
    return format;
}

const char* codecName(VideoCodec codec) {
    switch (codec) {
    case VideoCodec::H264:
        return "H.264";
    case VideoCodec::Hevc:
        return "H.265";
    case VideoCodec::Mjpeg:
        break;
    }
    return "MJPEG";
}

std::string VideoFormat::describe() const {
    return std::string(codecName(codec)) + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
           std::to_string(fps) + " fps " + std::to_string(bitrateKbps) + " kbit/s";
}

} // namespace camsim
