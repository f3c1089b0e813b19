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
    case records::kCodecHevc:
        return AV_CODEC_ID_HEVC;
    default:
        return AV_CODEC_ID_NONE;
    }
}

// The codec a recording file is written in; AV_CODEC_ID_NONE for a camera codec the recorder
// does not write (its frames are left out of the file). H.265 goes into the same AVI layout as
// H.264 (FourCC "HEVC"): cameras send no reordered frames, so one time per frame holds it.
inline AVCodecID recordedCodecFor(uint32_t cameraCodec) {
    return codecIdFor(cameraCodec);
}

} // namespace media
