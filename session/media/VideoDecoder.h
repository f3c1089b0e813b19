#pragma once

// One camera's video decoder: FFmpeg's H.264 or Motion JPEG decoder on one thread, fed one
// compressed frame at a time through the send/receive API.

#include "FfmpegPtr.h"

#include <functional>

namespace media {

class VideoDecoder {
public:
    VideoDecoder();

    // Opens a decoder for codec unless one for it is already open (a different codec replaces
    // it). recreated tells whether a new decoder was opened. False when FFmpeg has no such
    // decoder or it cannot be opened; the error is logged.
    bool prepare(AVCodecID codec, bool* recreated);

    // Decodes one complete frame and hands every picture it yields to onPicture. A frame the
    // decoder rejects is logged and dropped; the decoder stays usable for the next one.
    void decode(const uint8_t* data, int size, const std::function<void(const AVFrame&)>& onPicture);

    void release();
    bool isOpen() const { return m_context != nullptr; }

private:
    CodecContextPtr m_context;
    AVCodecID m_codec = AV_CODEC_ID_NONE;
    FramePtr m_frame;
    PacketPtr m_packet;
};

} // namespace media
