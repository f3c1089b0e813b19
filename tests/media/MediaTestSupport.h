#pragma once

// What the media tests share: the Qt application their queued signals need, a wait that keeps
// the event loop running, and probes that record what a media thread emits the way the program's
// receivers take it (pictures copied in a queued slot on the main thread).

#include <QCoreApplication>
#include <QObject>

#include "records/Media.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class FrameThread;
class ListenThread;

namespace mediatest {

void ensureApplication();

// Runs the event loop until pred holds or timeout passes; returns pred().
bool waitUntil(const std::function<bool()>& pred,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs the event loop for a while.
void pumpFor(std::chrono::milliseconds duration);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    bool isFlat() const; // every byte within 3 of the first (a whole, untorn flat picture)
    int grey() const;    // the first byte
};

// The grey an H.264 (limited range) picture of this luma converts to.
int greyOfLimitedLuma(uint8_t luma);

class FrameProbe : public QObject {
public:
    explicit FrameProbe(FrameThread& thread);

    std::vector<int> results() const;
    std::vector<uint16_t> dataCodecs() const;
    std::vector<int> dataSizes() const;
    std::vector<FrameInfo> dataHeaders() const;
    std::vector<Picture> pictures() const;
    size_t pictureCount() const;
    bool hasResult(int result, int times = 1) const;
    // For each picture the decoder gave, how many frames had been handed on (RecvFrameData) by then.
    std::vector<size_t> dataCountAtPictures() const;

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_results;
    std::vector<uint16_t> m_dataCodecs;
    std::vector<int> m_dataSizes;
    std::vector<FrameInfo> m_dataHeaders;
    std::vector<Picture> m_pictures;
    std::vector<size_t> m_dataCountAtPictures;
};

class AudioProbe : public QObject {
public:
    explicit AudioProbe(ListenThread& thread);

    std::vector<int> results() const;
    std::vector<int> dataSizes() const;
    std::vector<uint16_t> dataCodecs() const;
    std::vector<int16_t> samples() const;

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_results;
    std::vector<int> m_dataSizes;
    std::vector<uint16_t> m_dataCodecs;
    std::vector<int16_t> m_samples;
};

} // namespace mediatest
