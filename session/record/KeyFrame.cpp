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

// What the first slice of a picture says, from the NAL unit's first byte; Unknown for a unit that
// is not a slice (parameter sets, SEI, delimiters), after which the walk goes on.
KeyFrameAnswer H264Slice(uint8_t header) {
    const uint8_t type = header & kH264NalTypeMask;
    if (type == kH264SliceIdr) {
        return KeyFrameAnswer::Yes;
    }
    if (type >= kH264SliceNonIdr && type <= kH264SliceDataPartitionC) {
        return KeyFrameAnswer::No;
    }
    return KeyFrameAnswer::Unknown;
}

// H.265: NAL types 0 to 9 are slices of pictures that need others, 16 to 21 the random access
// points a decoder can start from (IDR, CRA, BLA); 22 to 31 are reserved for such points.
KeyFrameAnswer HevcSlice(uint8_t header) {
    const uint8_t type = (header >> 1) & 0x3f;
    if (type >= 16 && type <= 23) {
        return KeyFrameAnswer::Yes;
    }
    if (type <= 9) {
        return KeyFrameAnswer::No;
    }
    return KeyFrameAnswer::Unknown;
}

// Walks the NAL units up to the first slice: parameter sets, SEI and delimiters may come first,
// and all slices of one picture are of one kind, so the rest of the packet is never read.
KeyFrameAnswer FirstSliceIsKey(std::span<const uint8_t> packet, KeyFrameAnswer (*slice)(uint8_t)) {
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
        const KeyFrameAnswer answer = slice(one[1]);
        if (answer != KeyFrameAnswer::Unknown) {
            return answer;
        }
        at = one + 1;
    }
    return KeyFrameAnswer::Unknown;
}

} // namespace

KeyFrameAnswer KeyFrameFromStart(AVCodecID codec, std::span<const uint8_t> start) {
    if (codec == AV_CODEC_ID_H264) {
        return FirstSliceIsKey(start, H264Slice);
    }
    if (codec == AV_CODEC_ID_HEVC) {
        return FirstSliceIsKey(start, HevcSlice);
    }
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec);
    return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0 ? KeyFrameAnswer::Yes
                                                                                       : KeyFrameAnswer::No;
}

bool IsKeyFrame(AVCodecID codec, std::span<const uint8_t> packet) {
    return KeyFrameFromStart(codec, packet) == KeyFrameAnswer::Yes;
}

} // namespace record
