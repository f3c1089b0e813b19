/*
 * Finds the start codes in a compressed frame and judges it by the NAL unit types behind them.
 * Both public checks share one scan and differ in the types they accept.
 */
#include "KeyFrame.h"

namespace rtsp {

namespace {

// Calls visit(type) for each NAL unit type of an Annex B stream until it returns true.
template <class Visit> bool AnyNal(VideoKind kind, const std::uint8_t* data, std::size_t size, Visit visit) {
    for (std::size_t i = 0; i + 3 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const std::uint8_t header = data[i + 3];
        // H.264 has the type in the low five bits (0x65 gives 5), H.265 in bits 1 to 6 (0x26 gives
        // 19).
        const int type = kind == VideoKind::H264 ? (header & 0x1F) : ((header >> 1) & 0x3F);
        if (visit(type))
            return true;
        // With ++i this passes the header too: a match at 0 resumes at 4.
        i += 3;
    }
    return false;
}

bool IsParameterSet(VideoKind kind, int type) {
    return kind == VideoKind::H264 ? (type == 7 || type == 8) : (type >= 32 && type <= 34);
}

} // namespace

bool IsKeyFrame(VideoKind kind, const std::uint8_t* data, std::size_t size) {
    if (kind == VideoKind::Mjpeg)
        return size > 0;
    return AnyNal(kind, data, size, [kind](int type) {
        const bool random = kind == VideoKind::H264 ? type == 5 : (type >= 16 && type <= 21);
        return random;
    });
}

bool HasParameterSets(VideoKind kind, const std::uint8_t* data, std::size_t size) {
    if (kind == VideoKind::Mjpeg)
        return true;
    return AnyNal(kind, data, size, [kind](int type) { return IsParameterSet(kind, type); });
}

} // namespace rtsp
