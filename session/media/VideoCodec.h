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
// does not write (its frames are left out of the file).
inline AVCodecID recordedCodecFor(uint32_t cameraCodec) {
    // H.265 is shown live; the recording file and its index do not take it yet.
    return cameraCodec == records::kCodecHevc ? AV_CODEC_ID_NONE : codecIdFor(cameraCodec);
}

} // namespace media
