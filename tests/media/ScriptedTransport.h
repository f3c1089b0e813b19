#pragma once

// A transport that replays a script: frames and result codes in order, for the codes and
// situations the P2P layer cannot be made to produce on demand (the "incomplete frame" and
// "media dropped" codes exist only for completeness there; audio queue depths are timing).

#include "media/MediaTransport.h"
#include "records/Media.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace mediatest {

class ScriptedTransport final : public media::MediaTransport {
public:
    struct Item {
        int code = 0; // 0: a frame; else the code the receive call returns
        std::vector<uint8_t> data;
        FrameInfo info{};
        unsigned int frameNo = 0;
        int claimedSize = 0; // when non-zero, returned as the size instead of data.size()
    };

    void pushVideo(const std::vector<uint8_t>& data, uint16_t codec, bool key, unsigned int frameNo);
    void pushVideoCode(int code);
    void pushVideoItem(Item item);
    // Audio: each checkAudioBuf pops the next depth (the last one repeats); recvAudioData pops frames.
    void setAudioDepths(std::vector<int> depths);
    void pushAudio(const std::vector<uint8_t>& data, uint16_t codec);

    // How many video items are still waiting; and the audio calls seen.
    size_t pendingVideo() const;
    int audioReceives() const;
    int audioCleans() const;
    // The audio calls in order: "c<depth>" per check, "r" per receive, "x" per discard.
    std::vector<std::string> audioCalls() const;
    int videoCleans() const;

    int recvFrameData(int avIndex, char* buffer, int bufferSize, int* actualSize, int* expectedSize,
                      char* frameInfo, int frameInfoSize, int* actualInfoSize,
                      unsigned int* frameNo) override;
    void cleanVideoBuf(int avIndex) override;
    int waitMedia(int avIndex, int mediaMask, unsigned int timeoutMs) override;
    int checkAudioBuf(int avIndex) override;
    int recvAudioData(int avIndex, char* buffer, int bufferSize, char* frameInfo, int frameInfoSize,
                      unsigned int* frameNo) override;
    void cleanAudioBuf(int avIndex) override;
    int getFreeChannel(int sessionId) override;
    int servStart(int sessionId, unsigned int timeoutSec, unsigned char channel) override;
    void servStop(int avIndex) override;
    int sendAudioData(int avIndex, const char* data, int dataSize, const void* frameInfo,
                      int frameInfoSize) override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_video;
    std::deque<Item> m_audio;
    std::vector<int> m_depths;
    size_t m_depthIndex = 0;
    int m_audioReceives = 0;
    std::vector<std::string> m_audioCalls;
    int m_audioCleans = 0;
    int m_videoCleans = 0;
};

} // namespace mediatest
