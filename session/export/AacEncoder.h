#pragma once

// The camera's 16-bit PCM sound as AAC, for containers that take no PCM (MP4), with FFmpeg's own
// encoder. Samples are gathered into the encoder's frames; a gap in the input starts the next
// frame at the input's time, so the sound stays where it was recorded.

#include "media/FfmpegPtr.h"

#include <cstdint>
#include <functional>
#include <vector>

struct AVCodecParameters;

namespace clip {

class AacEncoder {
public:
    // Null when the encoder is missing or refuses the format (the reason is in *error).
    static std::unique_ptr<AacEncoder> Open(int sampleRate, int channels, bool globalHeader, int* error);

    // Encoder time base: 1 / sample rate.
    AVRational timeBase() const;
    // For the output stream's parameters.
    int CopyParameters(AVCodecParameters* parameters) const;

    using PacketSink = std::function<int(AVPacket* packet)>;
    // Interleaved signed 16-bit samples starting at `ptsSamples`. Returns 0 or the first failure
    // of the encoder or of the sink.
    int Push(const int16_t* samples, int frames, int64_t ptsSamples, const PacketSink& sink);
    // Encodes what is left and drains the encoder.
    int Finish(const PacketSink& sink);

private:
    AacEncoder() = default;
    // last: the final frame, which may be short; any other is filled up to the frame size.
    int EncodeFrame(const PacketSink& sink, bool last);
    int Drain(const PacketSink& sink);

    media::CodecContextPtr m_context;
    media::FramePtr m_frame;
    media::PacketPtr m_packet;
    int m_channels = 1;
    std::vector<std::vector<float>> m_pending; // per channel, not yet in a frame
    int64_t m_pendingPts = 0;                  // of m_pending's first sample
    bool m_started = false;
};

} // namespace clip
