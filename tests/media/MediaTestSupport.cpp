#include "MediaTestSupport.h"

#include "FrameThread.h"
#include "ListenThread.h"
#include "records/Media.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace mediatest {

namespace {
// The application lives from the first test that needs it to the end of the test program, and
// goes before static destruction begins: Qt's own globals are gone by then.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { application.reset(); }
    std::unique_ptr<QCoreApplication> application;
};
ApplicationEnvironment* environment = nullptr;
} // namespace

void ensureApplication() {
    static int argc = 1;
    static char name[] = "media_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance()) {
        return;
    }
    if (!environment) {
        environment = new ApplicationEnvironment; // owned by GoogleTest from here on
        ::testing::AddGlobalTestEnvironment(environment);
    }
    environment->application = std::make_unique<QCoreApplication>(argc, argv);
}

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return pred();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void pumpFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

bool Picture::isFlat() const {
    if (rgb.empty()) {
        return false;
    }
    const int first = rgb.front();
    for (uint8_t value : rgb) {
        if (std::abs(value - first) > 3) {
            return false;
        }
    }
    return true;
}

int Picture::grey() const {
    return rgb.empty() ? -1 : rgb.front();
}

int greyOfLimitedLuma(uint8_t luma) {
    return static_cast<int>(std::lround((luma - 16) * 255.0 / 219.0));
}

FrameProbe::FrameProbe(FrameThread& thread) {
    // Results and frame data as the recorder takes them: on the receive thread.
    connect(
        &thread, &FrameThread::RecvFrameResult, this,
        [this](int result) {
            std::lock_guard lock(m_mutex);
            m_results.push_back(result);
        },
        Qt::DirectConnection);
    connect(
        &thread, &FrameThread::RecvFrameData, this,
        [this](const void* info, const char*, int size) {
            FrameInfo header;
            std::memcpy(&header, info, sizeof header);
            std::lock_guard lock(m_mutex);
            m_dataCodecs.push_back(header.codec_id);
            m_dataSizes.push_back(size);
            m_dataHeaders.push_back(header);
        },
        Qt::DirectConnection);
    // Pictures as a tile takes them: queued to the main thread and copied there.
    connect(
        &thread, &FrameThread::RecvFrame, this,
        [this](const uint8_t* data, int width, int height) {
            Picture picture;
            picture.width = width;
            picture.height = height;
            picture.rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
            std::lock_guard lock(m_mutex);
            m_pictures.push_back(std::move(picture));
        },
        Qt::QueuedConnection);
    // Where each picture came out in the stream of frames, seen on the receive thread.
    connect(
        &thread, &FrameThread::RecvFrame, this,
        [this](const uint8_t*, int, int) {
            std::lock_guard lock(m_mutex);
            m_dataCountAtPictures.push_back(m_dataHeaders.size());
        },
        Qt::DirectConnection);
}

std::vector<size_t> FrameProbe::dataCountAtPictures() const {
    std::lock_guard lock(m_mutex);
    return m_dataCountAtPictures;
}

std::vector<int> FrameProbe::results() const {
    std::lock_guard lock(m_mutex);
    return m_results;
}

std::vector<uint16_t> FrameProbe::dataCodecs() const {
    std::lock_guard lock(m_mutex);
    return m_dataCodecs;
}

std::vector<int> FrameProbe::dataSizes() const {
    std::lock_guard lock(m_mutex);
    return m_dataSizes;
}

std::vector<FrameInfo> FrameProbe::dataHeaders() const {
    std::lock_guard lock(m_mutex);
    return m_dataHeaders;
}

std::vector<Picture> FrameProbe::pictures() const {
    std::lock_guard lock(m_mutex);
    return m_pictures;
}

size_t FrameProbe::pictureCount() const {
    std::lock_guard lock(m_mutex);
    return m_pictures.size();
}

bool FrameProbe::hasResult(int result, int times) const {
    std::lock_guard lock(m_mutex);
    return std::count(m_results.begin(), m_results.end(), result) >= times;
}

AudioProbe::AudioProbe(ListenThread& thread) {
    connect(
        &thread, &ListenThread::RecvAudioResult, this,
        [this](int result) {
            std::lock_guard lock(m_mutex);
            m_results.push_back(result);
        },
        Qt::DirectConnection);
    connect(
        &thread, &ListenThread::RecvAudioData, this,
        [this](const void* info, const char* data, int size) {
            FrameInfo header;
            std::memcpy(&header, info, sizeof header);
            const auto* samples = reinterpret_cast<const int16_t*>(data);
            std::lock_guard lock(m_mutex);
            m_dataCodecs.push_back(header.codec_id);
            m_dataSizes.push_back(size);
            m_samples.insert(m_samples.end(), samples, samples + size / 2);
        },
        Qt::DirectConnection);
}

std::vector<int> AudioProbe::results() const {
    std::lock_guard lock(m_mutex);
    return m_results;
}

std::vector<int> AudioProbe::dataSizes() const {
    std::lock_guard lock(m_mutex);
    return m_dataSizes;
}

std::vector<uint16_t> AudioProbe::dataCodecs() const {
    std::lock_guard lock(m_mutex);
    return m_dataCodecs;
}

std::vector<int16_t> AudioProbe::samples() const {
    std::lock_guard lock(m_mutex);
    return m_samples;
}

} // namespace mediatest
