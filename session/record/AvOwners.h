#pragma once

// Owners for the FFmpeg objects of recording and file playback. The decoding owners are the
// live path's (media/FfmpegPtr.h); only the container and I/O owners are particular to files.

#include "media/FfmpegPtr.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace record {

using media::AvMemoryPtr;
using media::CodecContextPtr;
using media::ffmpegError;
using media::FramePtr;
using media::PacketPtr;

struct InputContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// An output context whose I/O context is owned elsewhere (the writer's file sink).
struct OutputContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct IoContextDeleter {
    void operator()(AVIOContext* context) const {
        if (context != nullptr) {
            av_freep(&context->buffer);
        }
        avio_context_free(&context);
    }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextDeleter>;

} // namespace record
