/*
 * Forwards each transport call to one function of the P2P library and returns its result codes
 * unchanged, so callers can compare them with the library's own constants. The class holds no
 * state, and one instance serves the callers of p2pMediaTransport().
 */
#include "MediaTransport.h"

#include "p2p/P2PClient.h"

namespace media {

namespace {

class P2PMediaTransport final : public MediaTransport {
public:
    int recvFrameData(int avIndex, char* buffer, int bufferSize, int* actualSize, int* expectedSize,
                      char* frameInfo, int frameInfoSize, int* actualInfoSize,
                      unsigned int* frameNo) override {
        return avRecvFrameData2(avIndex, buffer, bufferSize, actualSize, expectedSize, frameInfo,
                                frameInfoSize, actualInfoSize, frameNo);
    }
    void cleanVideoBuf(int avIndex) override { avClientCleanVideoBuf(avIndex); }
    // This time limit is in milliseconds, while the one of servStart is in seconds.
    int waitMedia(int avIndex, int mediaMask, unsigned int timeoutMs) override {
        return P2P_Wait_Media(avIndex, mediaMask, timeoutMs);
    }

    int checkAudioBuf(int avIndex) override { return avCheckAudioBuf(avIndex); }
    int recvAudioData(int avIndex, char* buffer, int bufferSize, char* frameInfo, int frameInfoSize,
                      unsigned int* frameNo) override {
        return avRecvAudioData(avIndex, buffer, bufferSize, frameInfo, frameInfoSize, frameNo);
    }
    void cleanAudioBuf(int avIndex) override { avClientCleanAudioBuf(avIndex); }

    int getFreeChannel(int sessionId) override { return IOTC_Session_Get_Free_Channel(sessionId); }
    int servStart(int sessionId, unsigned int timeoutSec, unsigned char channel) override {
        // The value left here is not passed on; callers get just the returned index or error code.
        int resend = 0;
        return avServStart3(sessionId, nullptr, timeoutSec, 0, channel, &resend);
    }
    void servStop(int avIndex) override { avServStop(avIndex); }
    int sendAudioData(int avIndex, const char* data, int dataSize, const void* frameInfo,
                      int frameInfoSize) override {
        return avSendAudioData(avIndex, data, dataSize, frameInfo, frameInfoSize);
    }
};

} // namespace

MediaTransport& p2pMediaTransport() {
    // Built on the first call; C++ makes that initialization thread-safe, so several threads may
    // ask for it at once. The object stays owned here, and callers must not delete it.
    static P2PMediaTransport transport;
    return transport;
}

} // namespace media
