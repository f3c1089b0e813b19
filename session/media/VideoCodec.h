#pragma once

// FFmpeg's codec for a camera's video codec number, shared by the live decoder and the recorder.

#include "records/Media.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <cstdint>

namespace media {

// AV_CODEC_ID_NONE for a codec the client neither decodes nor records.
inline AVCodecID codecIdFor(uint32_t cameraCodec) {
    switch (cameraCodec) {
    case records::kCodecH264:
        return AV_CODEC_ID_H264;
    case records::kCodecMjpeg:
        return AV_CODEC_ID_MJPEG;
    default:
        return AV_CODEC_ID_NONE;
    }
}

} // namespace media
