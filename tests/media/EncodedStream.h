#pragma once

// Small compressed streams made in the test with FFmpeg's own encoders: every picture one flat
// colour, so a decoded picture tells which frame it came from and whether it is whole.

#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace mediatest {

struct EncodedFrame {
    std::vector<uint8_t> bytes;
    bool key = false;
    uint8_t luma = 0; // the flat luma value the picture was made of
};

// count pictures of width × height, picture i with luma lumaOf(i) = 40 + 10·(i mod 16); a key
// frame every gop pictures. H.264 through libx264 (no B-frames, so one frame in, one picture
// out), or Motion JPEG (every frame a key frame).
std::vector<EncodedFrame> encodeFlatPictures(AVCodecID codec, int width, int height, int count, int gop = 25,
                                             int firstIndex = 0);

uint8_t lumaOf(int index);

} // namespace mediatest
