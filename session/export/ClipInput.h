#pragma once

// Reading the recordings a clip is cut from: opening one, the place of its packets on its own
// clock, and the key frame before a moment when its index cannot say.

#include "ClipExport.h"
#include "record/AvOwners.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>

#include <cstdint>
#include <optional>

namespace clip {

inline constexpr AVRational kMicroseconds{1, 1000000};

// FFmpeg's words for a negative result, for details and log lines.
QString FfmpegText(int code);

// The clip container for a video codec.
ClipContainer ContainerOf(AVCodecID codec);

struct OpenedSource {
    record::InputContextPtr context;
    int video = -1;
    int audio = -1;
};

// Null, with what failed in *detail, when the file does not open or holds no video.
std::optional<OpenedSource> OpenSource(const QString& path, QString* detail);

// Microseconds from the stream's start; AV_NOPTS_VALUE when the packet carries no time.
int64_t PacketTimeUs(const AVPacket* packet, const AVStream* stream);
int64_t PacketDurationUs(const AVPacket* packet, const AVStream* stream);

// The time of the last key frame at or before targetUs, found by reading the packets' marks.
int64_t KeyFrameAtOrBefore(const QString& path, int64_t targetUs);

} // namespace clip
