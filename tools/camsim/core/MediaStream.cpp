#include "MediaStream.h"

#include "records/Records.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace camsim {

namespace {

p2p::FrameInfo frameInfo(std::uint16_t codec, std::uint8_t flags, std::uint32_t timestamp) {
    FrameInfo header{};
    header.codec_id = codec;
    header.flags = flags;
    header.timestamp = timestamp;
    p2p::FrameInfo bytes{};
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

} // namespace

std::shared_ptr<MediaStream> MediaStream::create(Setup setup) {
    return std::shared_ptr<MediaStream>(new MediaStream(std::move(setup)));
}

MediaStream::MediaStream(Setup setup) : m_setup(std::move(setup)) {
    if (m_setup.audio) {
        m_audioSource.emplace(*m_setup.audio, sharedAudioLoop());
    }
}

MediaStream::~MediaStream() {
    stop();
}

std::chrono::microseconds MediaStream::videoPeriodLocked() const {
    const VideoLoop& loop = m_pendingLoop ? *m_pendingLoop : *m_setup.loop;
    return std::chrono::microseconds(static_cast<long long>(1e6 / loop.format.fps / m_rate));
}

void MediaStream::scheduleVideoLocked(std::unique_lock<std::mutex>&) {
    if (m_videoJob != 0 || !m_videoOn || m_paused) {
        return;
    }
    std::weak_ptr<MediaStream> weak = weak_from_this();
    m_videoJob = m_setup.scheduler->every(videoPeriodLocked(), [weak] {
        if (auto self = weak.lock()) {
            self->sendVideo();
        }
    });
}

void MediaStream::scheduleAudioLocked(std::unique_lock<std::mutex>&) {
    if (m_audioJob != 0 || !m_audioOn || m_paused || !m_audioSource || m_rate != 1.0) {
        return;
    }
    std::weak_ptr<MediaStream> weak = weak_from_this();
    m_audioJob = m_setup.scheduler->every(std::chrono::milliseconds(kAudioFrameMs), [weak] {
        if (auto self = weak.lock()) {
            self->sendAudio();
        }
    });
}

void MediaStream::cancelJobs(Scheduler::JobId video, Scheduler::JobId audio) {
    // Outside the stream's lock: cancel waits for a running job, which takes that lock.
    if (video != 0) {
        m_setup.scheduler->cancel(video);
    }
    if (audio != 0) {
        m_setup.scheduler->cancel(audio);
    }
}

void MediaStream::startVideo() {
    std::unique_lock lock(m_mutex);
    if (m_videoOn) {
        return;
    }
    m_videoOn = true;
    // Every start begins on a key frame.
    if (m_pendingLoop) {
        m_setup.loop = std::move(m_pendingLoop);
        m_pendingLoop.reset();
    }
    m_position = 0;
    scheduleVideoLocked(lock);
}

void MediaStream::stopVideo() {
    std::unique_lock lock(m_mutex);
    m_videoOn = false;
    const Scheduler::JobId job = std::exchange(m_videoJob, 0);
    lock.unlock();
    cancelJobs(job, 0);
}

void MediaStream::startAudio() {
    std::unique_lock lock(m_mutex);
    if (m_audioOn) {
        return;
    }
    m_audioOn = true;
    // The client's decoder starts from zero state with each start; so does the encoder.
    if (m_audioSource) {
        m_audioSource->restart();
    }
    scheduleAudioLocked(lock);
}

void MediaStream::stopAudio() {
    std::unique_lock lock(m_mutex);
    m_audioOn = false;
    const Scheduler::JobId job = std::exchange(m_audioJob, 0);
    lock.unlock();
    cancelJobs(0, job);
}

bool MediaStream::videoRunning() const {
    std::lock_guard lock(m_mutex);
    return m_videoOn;
}

bool MediaStream::audioRunning() const {
    std::lock_guard lock(m_mutex);
    return m_audioOn;
}

void MediaStream::switchLoop(VideoLoopPtr loop) {
    std::unique_lock lock(m_mutex);
    if (!loop || loop == m_setup.loop) {
        return;
    }
    m_pendingLoop = std::move(loop);
    if (m_videoJob != 0) {
        m_setup.scheduler->setPeriod(m_videoJob, videoPeriodLocked());
    }
}

void MediaStream::switchAudio(std::optional<AudioCodec> audio) {
    std::unique_lock lock(m_mutex);
    if (audio) {
        m_audioSource.emplace(*audio, sharedAudioLoop());
        scheduleAudioLocked(lock);
        return;
    }
    m_audioSource.reset();
    const Scheduler::JobId job = std::exchange(m_audioJob, 0);
    lock.unlock();
    cancelJobs(0, job);
}

void MediaStream::limitTo(std::uint64_t videoFrames, std::function<void()> ended) {
    std::lock_guard lock(m_mutex);
    m_limit = videoFrames;
    m_ended = std::move(ended);
}

void MediaStream::setRate(double rate) {
    std::unique_lock lock(m_mutex);
    m_rate = rate;
    if (m_videoJob != 0) {
        m_setup.scheduler->setPeriod(m_videoJob, videoPeriodLocked());
    }
    if (m_rate == 1.0) {
        scheduleAudioLocked(lock);
        return;
    }
    const Scheduler::JobId job = std::exchange(m_audioJob, 0);
    lock.unlock();
    cancelJobs(0, job);
}

void MediaStream::pause() {
    std::unique_lock lock(m_mutex);
    m_paused = true;
    const Scheduler::JobId video = std::exchange(m_videoJob, 0);
    const Scheduler::JobId audio = std::exchange(m_audioJob, 0);
    lock.unlock();
    cancelJobs(video, audio);
}

void MediaStream::resume() {
    std::unique_lock lock(m_mutex);
    if (!m_paused) {
        return;
    }
    m_paused = false;
    scheduleVideoLocked(lock);
    scheduleAudioLocked(lock);
}

bool MediaStream::paused() const {
    std::lock_guard lock(m_mutex);
    return m_paused;
}

void MediaStream::stop() {
    std::unique_lock lock(m_mutex);
    m_videoOn = false;
    m_audioOn = false;
    const Scheduler::JobId video = std::exchange(m_videoJob, 0);
    const Scheduler::JobId audio = std::exchange(m_audioJob, 0);
    lock.unlock();
    cancelJobs(video, audio);
}

void MediaStream::sendVideo() {
    std::unique_lock lock(m_mutex);
    if (!m_videoOn || m_paused) {
        return;
    }
    Misbehaviour* faults = m_setup.misbehaviour;
    if (faults != nullptr && (faults->silent || faults->stalled)) {
        return;
    }
    if (m_pendingLoop && (m_setup.loop->frames.empty() || m_setup.loop->frames[m_position].keyFrame ||
                          m_pendingLoop->format.codec != m_setup.loop->format.codec)) {
        // Switch where the old stream would have started a new picture group anyway, or at once
        // for a codec change; the new loop starts with a key frame either way.
        m_setup.loop = std::move(m_pendingLoop);
        m_pendingLoop.reset();
        m_position = 0;
    }
    const VideoLoop& loop = *m_setup.loop;
    const EncodedFrame& frame = loop.frames[m_position];
    m_position = (m_position + 1) % loop.frames.size();
    const std::uint32_t timestamp = m_setup.timestampBase + static_cast<std::uint32_t>(m_videoMs);
    m_videoMs += loop.frameDurationMs();
    ++m_videoSent;

    if (faults != nullptr && Misbehaviour::take(faults->dropVideoFrames)) {
        m_setup.channel->skipVideoFrame();
        if (m_setup.counters) {
            ++m_setup.counters->videoSkipped;
        }
    } else {
        std::span<const std::uint8_t> bytes(frame.data);
        if (faults != nullptr && Misbehaviour::take(faults->truncateVideoFrames)) {
            bytes = bytes.first(std::max<std::size_t>(1, bytes.size() / 2));
        }
        const auto header = frameInfo(static_cast<std::uint16_t>(loop.format.codec),
                                      frame.keyFrame ? records::kFrameFlagKey : 0, timestamp);
        m_setup.channel->sendVideo(header, bytes);
        if (m_setup.counters) {
            ++m_setup.counters->videoFrames;
        }
    }

    if (m_limit != 0 && m_videoSent >= m_limit) {
        m_videoOn = false;
        m_audioOn = false;
        const Scheduler::JobId video = std::exchange(m_videoJob, 0);
        const Scheduler::JobId audio = std::exchange(m_audioJob, 0);
        std::function<void()> ended = std::exchange(m_ended, nullptr);
        lock.unlock();
        cancelJobs(video, audio);
        if (ended) {
            ended();
        }
    }
}

void MediaStream::sendAudio() {
    std::lock_guard lock(m_mutex);
    if (!m_audioOn || m_paused || !m_audioSource) {
        return;
    }
    Misbehaviour* faults = m_setup.misbehaviour;
    if (faults != nullptr && (faults->silent || faults->stalled)) {
        return;
    }
    const std::vector<std::uint8_t>& bytes = m_audioSource->next();
    const std::uint32_t timestamp =
        m_setup.timestampBase + static_cast<std::uint32_t>(m_audioSent * kAudioFrameMs);
    ++m_audioSent;
    m_setup.channel->sendAudio(frameInfo(static_cast<std::uint16_t>(m_audioSource->codec()), 0, timestamp),
                               bytes);
    if (m_setup.counters) {
        ++m_setup.counters->audioFrames;
    }
}

} // namespace camsim
