#pragma once

// The media of one channel: video frames from a shared loop and audio frames from the tone, each
// with its FrameInfo header, paced in real time by the scheduler. The live stream of a command
// channel starts and stops video and audio separately; a playback stream sends both for the
// length of a recording, can pause, change speed, and reports its end.
//
// Frame numbers are the channel's (the P2P layer counts them); after a start or a loop change the
// stream begins at a key frame, so a client that restarts its receiver decodes from the first
// frame on.

#include "AudioLoop.h"
#include "Misbehaviour.h"
#include "Scheduler.h"
#include "VideoLoop.h"

#include "p2p/P2PDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace camsim {

struct MediaCounters {
    std::atomic<std::uint64_t> videoFrames{0}; // sent, including truncated ones
    std::atomic<std::uint64_t> videoSkipped{0};
    std::atomic<std::uint64_t> audioFrames{0};
};

class MediaStream : public std::enable_shared_from_this<MediaStream> {
public:
    struct Setup {
        std::shared_ptr<p2p::DeviceChannel> channel;
        Scheduler* scheduler = nullptr;
        VideoLoopPtr loop;
        std::optional<AudioCodec> audio;      // none: the camera has no microphone
        Misbehaviour* misbehaviour = nullptr; // the camera's switches; may be null
        MediaCounters* counters = nullptr;    // the camera's totals; may be null
        std::uint32_t timestampBase = 0;      // milliseconds of the first frame
    };

    static std::shared_ptr<MediaStream> create(Setup setup);
    ~MediaStream();
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;

    void startVideo();
    void stopVideo();
    void startAudio();
    void stopAudio();
    bool videoRunning() const;
    bool audioRunning() const;

    // From the next frame on, send this loop (its first frame is a key frame).
    void switchLoop(VideoLoopPtr loop);
    void switchAudio(std::optional<AudioCodec> audio);

    // Playback: end after `videoFrames` frames and then call `ended` once (on the pacing thread).
    void limitTo(std::uint64_t videoFrames, std::function<void()> ended);
    // Speed factor; sound is sent only at normal speed, as cameras do.
    void setRate(double rate);
    void pause();
    void resume();
    bool paused() const;

    // Ends both jobs; the channel is left as it is.
    void stop();
    const std::shared_ptr<p2p::DeviceChannel>& channel() const { return m_setup.channel; }

private:
    explicit MediaStream(Setup setup);
    void scheduleVideoLocked(std::unique_lock<std::mutex>& lock);
    void scheduleAudioLocked(std::unique_lock<std::mutex>& lock);
    void cancelJobs(Scheduler::JobId video, Scheduler::JobId audio);
    void sendVideo();
    void sendAudio();
    std::chrono::microseconds videoPeriodLocked() const;

    Setup m_setup;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    bool m_videoOn = false;
    bool m_audioOn = false;
    bool m_paused = false;
    double m_rate = 1.0;
    Scheduler::JobId m_videoJob = 0;
    Scheduler::JobId m_audioJob = 0;
    VideoLoopPtr m_pendingLoop;
    std::size_t m_position = 0;
    std::uint64_t m_videoSent = 0; // frames, for the limit
    std::uint64_t m_videoMs = 0;   // media time of the next video frame
    std::uint64_t m_audioSent = 0;
    std::uint64_t m_limit = 0; // 0: none
    std::function<void()> m_ended;
    std::optional<AudioFrameSource> m_audioSource;
};

} // namespace camsim
