#include "KeyFrame.h"

extern "C" {
#include <libavcodec/codec_desc.h>
}

#include <cstring>

namespace record {

namespace {

constexpr uint8_t kH264NalTypeMask = 0x1f;
constexpr uint8_t kH264SliceNonIdr = 1;
constexpr uint8_t kH264SliceDataPartitionC = 4;
constexpr uint8_t kH264SliceIdr = 5;

// Walks the NAL units up to the first slice: parameter sets, SEI and delimiters may come first,
// and all slices of one picture are of one kind, so the rest of the packet is never read.
KeyFrameAnswer H264StartsWithIdr(std::span<const uint8_t> packet) {
    const uint8_t* const begin = packet.data();
    const uint8_t* const end = begin + packet.size();
    const uint8_t* at = begin;
    while (end - at >= 4) {
        // The next "00 00 01": find its 01, then look back at the two bytes before it.
        const auto* one = static_cast<const uint8_t*>(std::memchr(at + 2, 0x01, static_cast<std::size_t>(end - at - 2)));
        if (one == nullptr || one + 1 >= end) {
            return KeyFrameAnswer::Unknown;
        }
        if (one[-1] != 0 || one[-2] != 0) {
            at = one - 1;
            continue;
        }
        const uint8_t type = one[1] & kH264NalTypeMask;
        if (type == kH264SliceIdr) {
            return KeyFrameAnswer::Yes;
        }
        if (type >= kH264SliceNonIdr && type <= kH264SliceDataPartitionC) {
            return KeyFrameAnswer::No;
        }
        at = one + 1;
    }
    return KeyFrameAnswer::Unknown;
}

} // namespace

KeyFrameAnswer KeyFrameFromStart(AVCodecID codec, std::span<const uint8_t> start) {
    if (codec == AV_CODEC_ID_H264) {
        return H264StartsWithIdr(start);
    }
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
    return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0 ? KeyFrameAnswer::Yes
                                                                                       : KeyFrameAnswer::No;
}

bool IsKeyFrame(AVCodecID codec, std::span<const uint8_t> packet) {
    return KeyFrameFromStart(codec, packet) == KeyFrameAnswer::Yes;
}

} // namespace record
