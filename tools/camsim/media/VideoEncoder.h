#pragma once

// One libavcodec video encoder set up the way cameras encode: H.264 through libx264 with no
// B-frames and the parameter sets repeated before every key frame (a client may join at any key
// frame), or baseline Motion JPEG.

#include "FfmpegPtr.h"
#include "VideoLoop.h"

#include <string>
#include <vector>

namespace camsim {

class VideoEncoder {
public:
    explicit VideoEncoder(const VideoFormat& format);
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    bool open(std::string* error);
    // A frame of the encoder's size and pixel format whose buffers the caller fills.
    FramePtr makeFrame() const;
    AVPixelFormat pixelFormat() const;

    // Encodes the picture as frame `index`; `forceKey` makes it a key frame. Encoded output is
    // appended to `out` as it leaves the encoder.
    bool encode(AVFrame* picture, int index, bool forceKey, std::vector<EncodedFrame>& out,
                std::string* error);
    // Drains what the encoder still holds.
    bool flush(std::vector<EncodedFrame>& out, std::string* error);

private:
    bool drain(std::vector<EncodedFrame>& out, std::string* error);

    VideoFormat m_format;
    CodecContextPtr m_context;
    PacketPtr m_packet;
};

} // namespace camsim
