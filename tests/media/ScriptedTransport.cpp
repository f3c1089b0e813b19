#include "ScriptedTransport.h"

#include "p2p/P2PClient.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace mediatest {

void ScriptedTransport::pushVideo(const std::vector<uint8_t>& data, uint16_t codec, bool key,
                                  unsigned int frameNo) {
    Item item;
    item.data = data;
    item.info.codec_id = codec;
    item.info.flags = key ? records::kFrameFlagKey : 0;
    item.frameNo = frameNo;
    pushVideoItem(std::move(item));
}

void ScriptedTransport::pushVideoCode(int code) {
    Item item;
    item.code = code;
    pushVideoItem(std::move(item));
}

void ScriptedTransport::pushVideoItem(Item item) {
    {
        std::lock_guard lock(m_mutex);
        m_video.push_back(std::move(item));
    }
    m_changed.notify_all();
}

void ScriptedTransport::setAudioDepths(std::vector<int> depths) {
    std::lock_guard lock(m_mutex);
    m_depths = std::move(depths);
    m_depthIndex = 0;
}

void ScriptedTransport::pushAudio(const std::vector<uint8_t>& data, uint16_t codec) {
    Item item;
    item.data = data;
    item.info.codec_id = codec;
    std::lock_guard lock(m_mutex);
    m_audio.push_back(std::move(item));
}

size_t ScriptedTransport::pendingVideo() const {
    std::lock_guard lock(m_mutex);
    return m_video.size();
}

int ScriptedTransport::audioReceives() const {
    std::lock_guard lock(m_mutex);
    return m_audioReceives;
}

int ScriptedTransport::audioCleans() const {
    std::lock_guard lock(m_mutex);
    return m_audioCleans;
}

std::vector<std::string> ScriptedTransport::audioCalls() const {
    std::lock_guard lock(m_mutex);
    return m_audioCalls;
}

int ScriptedTransport::videoCleans() const {
    std::lock_guard lock(m_mutex);
    return m_videoCleans;
}

int ScriptedTransport::recvFrameData(int, char* buffer, int bufferSize, int* actualSize, int* expectedSize,
                                     char* frameInfo, int frameInfoSize, int* actualInfoSize,
                                     unsigned int* frameNo) {
    std::lock_guard lock(m_mutex);
    if (m_video.empty()) {
        return P2P_AV_ER_NO_DATA_YET;
    }
    Item item = std::move(m_video.front());
    m_video.pop_front();
    if (item.code != 0) {
        return item.code;
    }
    const int size = static_cast<int>(item.data.size());
    std::memcpy(buffer, item.data.data(), std::min(size, bufferSize));
    std::memcpy(frameInfo, &item.info, std::min<size_t>(frameInfoSize, sizeof item.info));
    *actualSize = size;
    *expectedSize = size;
    *actualInfoSize = sizeof item.info;
    *frameNo = item.frameNo;
    return item.claimedSize != 0 ? item.claimedSize : size;
}

void ScriptedTransport::cleanVideoBuf(int) {
    std::lock_guard lock(m_mutex);
    ++m_videoCleans;
}

int ScriptedTransport::waitMedia(int, int, unsigned int timeoutMs) {
    std::unique_lock lock(m_mutex);
    const bool ready =
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_video.empty(); });
    return ready ? P2P_MEDIA_VIDEO : P2P_AV_ER_TIMEOUT;
}

int ScriptedTransport::checkAudioBuf(int) {
    std::lock_guard lock(m_mutex);
    if (m_depths.empty()) {
        return 0;
    }
    const int depth = m_depths[std::min(m_depthIndex, m_depths.size() - 1)];
    ++m_depthIndex;
    if (m_depthIndex <= m_depths.size()) {
        m_audioCalls.push_back("c" + std::to_string(depth));
    }
    return depth;
}

int ScriptedTransport::recvAudioData(int, char* buffer, int bufferSize, char* frameInfo, int frameInfoSize,
                                     unsigned int* frameNo) {
    std::lock_guard lock(m_mutex);
    ++m_audioReceives;
    m_audioCalls.push_back("r");
    if (m_audio.empty()) {
        return P2P_AV_ER_NO_DATA_YET;
    }
    Item item = std::move(m_audio.front());
    m_audio.pop_front();
    const int size = static_cast<int>(item.data.size());
    std::memcpy(buffer, item.data.data(), std::min(size, bufferSize));
    std::memcpy(frameInfo, &item.info, std::min<size_t>(frameInfoSize, sizeof item.info));
    *frameNo = 0;
    return size;
}

void ScriptedTransport::cleanAudioBuf(int) {
    std::lock_guard lock(m_mutex);
    ++m_audioCleans;
    m_audioCalls.push_back("x");
}

int ScriptedTransport::getFreeChannel(int) {
    return P2P_ER_NO_FREE_CHANNEL;
}

int ScriptedTransport::servStart(int, unsigned int, unsigned char) {
    return P2P_AV_ER_TIMEOUT;
}

void ScriptedTransport::servStop(int) {}

int ScriptedTransport::sendAudioData(int, const char*, int, const void*, int) {
    return P2P_AV_ER_INVALID_CHANNEL;
}

} // namespace mediatest
