#pragma once

// The transport calls of the media threads, behind one small interface.
//
// The threads use the P2P layer's calls (p2pMediaTransport()). A test that must produce result
// codes the P2P layer never returns (the "incomplete frame" and "media dropped" codes are kept
// only for completeness there) passes its own implementation instead.

#include "linkvane_export.h"

namespace media {

class LINKVANE_EXPORT MediaTransport {
public:
    virtual ~MediaTransport() = default;

    // Video on a client channel (the camera's command channel).
    virtual int recvFrameData(int avIndex, char* buffer, int bufferSize, int* actualSize, int* expectedSize,
                              char* frameInfo, int frameInfoSize, int* actualInfoSize,
                              unsigned int* frameNo) = 0;
    virtual void cleanVideoBuf(int avIndex) = 0;
    // Waits at most timeoutMs for a frame of a kind in mediaMask (P2P_MEDIA_*): a mask > 0, a
    // time-out code, or a "gone" code.
    virtual int waitMedia(int avIndex, int mediaMask, unsigned int timeoutMs) = 0;

    // Audio on a client channel.
    virtual int checkAudioBuf(int avIndex) = 0;
    virtual int recvAudioData(int avIndex, char* buffer, int bufferSize, char* frameInfo, int frameInfoSize,
                              unsigned int* frameNo) = 0;
    virtual void cleanAudioBuf(int avIndex) = 0;

    // Talk: a channel this side serves on the camera's session.
    virtual int getFreeChannel(int sessionId) = 0;
    virtual int servStart(int sessionId, unsigned int timeoutSec, unsigned char channel) = 0;
    virtual void servStop(int avIndex) = 0;
    virtual int sendAudioData(int avIndex, const char* data, int dataSize, const void* frameInfo,
                              int frameInfoSize) = 0;
};

// The P2P layer; the default of every media thread.
LINKVANE_EXPORT MediaTransport& p2pMediaTransport();

} // namespace media
