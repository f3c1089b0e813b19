#include "NoisyVideo.h"

#include "TestPattern.h"
#include "VideoEncoder.h"
#include "records/IoTypes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace bench {

std::vector<Frame> encodeNoisy720p(int distinct, int bitrateKbps) {
    camsim::VideoFormat format;
    format.codec = camsim::VideoCodec::H264;
    format.width = 1280;
    format.height = 720;
    format.fps = 25;
    format.keyFrameInterval = 25;
    format.bitrateKbps = bitrateKbps;
    camsim::VideoEncoder encoder(format);
    std::string error;
    if (!encoder.open(&error)) {
        throw std::runtime_error(error);
    }
    std::vector<camsim::EncodedFrame> encoded;
    uint32_t noise = 0x2545F491u;
    for (int i = 0; i < distinct; ++i) {
        camsim::FramePtr picture = encoder.makeFrame();
        camsim::drawTestPattern(picture.get(), i, format.fps);
        for (int y = 0; y < format.height; ++y) {
            uint8_t* row = picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0];
            for (int x = 0; x < format.width; ++x) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                row[x] = static_cast<uint8_t>(std::clamp(int(row[x]) + int(noise & 15u) - 8, 16, 235));
            }
        }
        if (!encoder.encode(picture.get(), i, i % format.keyFrameInterval == 0, encoded, &error)) {
            throw std::runtime_error(error);
        }
    }
    if (!encoder.flush(encoded, &error)) {
        throw std::runtime_error(error);
    }
    std::vector<Frame> out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        Frame frame;
        frame.info.codec_id = records::kCodecH264;
        frame.info.flags = encoded[i].keyFrame ? records::kFrameFlagKey : 0;
        frame.info.timestamp = static_cast<uint32_t>(i * 40);
        frame.bytes = std::move(encoded[i].data);
        out.push_back(std::move(frame));
    }
    return out;
}

} // namespace bench
