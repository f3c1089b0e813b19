#pragma once

// Whether a compressed video frame decodes on its own. RTP depacketisers do not all mark key
// frames, so the Annex B start codes are read: an IDR slice (H.264), an IRAP picture (H.265);
// every Motion JPEG frame is one.

#include <cstddef>
#include <cstdint>

namespace rtsp {

enum class VideoKind { H264, Hevc, Mjpeg };

bool IsKeyFrame(VideoKind kind, const std::uint8_t* data, std::size_t size);

// Whether the frame carries its parameter sets (so the decoder needs nothing sent beforehand).
bool HasParameterSets(VideoKind kind, const std::uint8_t* data, std::size_t size);

} // namespace rtsp
