#pragma once

// Whether a recorded packet can be decoded on its own. A recording cut off by a crash has no index,
// and the index is where AVI keeps this; the repair reads it from the packet instead, because
// asking FFmpeg's parser for it costs more than the whole copy.

#include "linkvane_export.h"

// Before FFmpeg's headers, which need its constant macros in C++.
#include <cstdint>
#include <span>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace record {

// H.264 (Annex B, as cameras send it): the first slice of the picture is an IDR slice; H.265
// (Annex B): it is a random access point (IDR, CRA or BLA). Codecs
// whose every frame stands alone (Motion JPEG, PCM) are always key frames; any other codec never
// is, so a seek lands on a frame the player can show rather than on garbage.
LINKVANE_EXPORT bool IsKeyFrame(AVCodecID codec, std::span<const uint8_t> packet);

enum class KeyFrameAnswer { Yes, No, Unknown };

// The same from the packet's first bytes, so that a large frame need not be read whole: Unknown
// while they end before the first slice.
LINKVANE_EXPORT KeyFrameAnswer KeyFrameFromStart(AVCodecID codec, std::span<const uint8_t> start);

} // namespace record
