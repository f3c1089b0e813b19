#pragma once

// One RTSP camera's stream, read with libavformat on a worker thread of its own and handed out
// through the media transport interface, so that the frame thread (decoder, picture ring,
// recorders) and the listen thread take it exactly as they take a P2P camera's channel.
//
// The worker connects (Connecting), reports Online with the first key frame, and when the
// connection fails, the camera goes silent or the server goes away, reports Offline with the
// reason and tries again after a back-off that doubles up to its limit (and starts over once the
// camera was online). Every libavformat call is bounded by an interrupt deadline: the open time-out
// while connecting, the read time-out while streaming, at once when Stop is called; so Stop
// returns promptly whatever the camera does.
//
// Video goes out as whole frames with the frame header of the P2P channels (H.264, H.265 or
// Motion JPEG codec numbers, the key frame flag, milliseconds since Start); A-law sound likewise.
// Queues are bounded: a reader that falls far behind loses video up to the next key frame.

#include "RtspAddress.h"
#include "linkvane_export.h"
#include "media/MediaTransport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rtsp {

enum class SourceState { Stopped, Connecting, Online, Offline };

enum class SourceProblem {
    None,
    Unreachable,   // nothing answered, or not within the open time-out
    WrongPassword, // the camera refused the user name or password
    NotFound,      // the camera has no stream at that path
    NoVideo,       // the stream has no video this program decodes
    Silent,        // nothing arrived within the read time-out
    Ended,         // the camera closed the stream
};

struct SourceOptions {
    RtspAddress address;
    std::chrono::milliseconds openTimeout{5000};
    std::chrono::milliseconds readTimeout{5000};
    std::chrono::milliseconds firstRetry{1000};
    std::chrono::milliseconds maxRetry{30000};
};

class LINKVANE_EXPORT RtspSource final : public media::MediaTransport {
public:
    // Called on the worker thread at every change; must not call Stop.
    using StateListener = std::function<void(SourceState, SourceProblem)>;

    explicit RtspSource(SourceOptions options, StateListener listener = {});
    ~RtspSource() override;
    RtspSource(const RtspSource&) = delete;
    RtspSource& operator=(const RtspSource&) = delete;

    void Start();
    // Ends the worker (within the interrupt check's interval) and wakes every waiting reader,
    // which then gets the "gone" code.
    void Stop();
    SourceState State() const { return m_state; }
    SourceProblem Problem() const { return m_problem; }
    // Connection attempts since Start (the first one included).
    int Attempts() const { return m_attempts; }
    // The video of the latest connection: size and frames per second (0 until known).
    int VideoWidth() const { return m_width; }
    int VideoHeight() const { return m_height; }
    int VideoFps() const { return m_fps; }
    // The latest connection carries A-law sound that the listen thread plays.
    bool HasAudio() const { return m_hasAudio; }
    // The URL as logs and windows show it.
    QString Shown() const { return m_shown; }

    // ---- media::MediaTransport (the channel number is ignored: a source is one channel) ----
    int recvFrameData(int avIndex, char* buffer, int bufferSize, int* actualSize, int* expectedSize,
                      char* frameInfo, int frameInfoSize, int* actualInfoSize, unsigned int* frameNo) override;
    void cleanVideoBuf(int avIndex) override;
    int waitMedia(int avIndex, int mediaMask, unsigned int timeoutMs) override;
    int checkAudioBuf(int avIndex) override;
    int recvAudioData(int avIndex, char* buffer, int bufferSize, char* frameInfo, int frameInfoSize,
                      unsigned int* frameNo) override;
    void cleanAudioBuf(int avIndex) override;
    // Talk needs the camera's own protocol, which RTSP lacks.
    int getFreeChannel(int sessionId) override;
    int servStart(int sessionId, unsigned int timeoutSec, unsigned char channel) override;
    void servStop(int avIndex) override;
    int sendAudioData(int avIndex, const char* data, int dataSize, const void* frameInfo, int frameInfoSize) override;

private:
    struct Frame {
        std::vector<std::uint8_t> data;
        std::uint16_t codec = 0;
        bool keyFrame = false;
        std::uint32_t timestampMs = 0;
        unsigned int number = 0;
    };
    struct Session; // one connection's libavformat state

    void Run();
    SourceProblem Stream(Session& session);
    void SetState(SourceState state, SourceProblem problem);
    void PushVideo(Frame frame);
    void PushAudio(Frame frame);
    bool WaitBeforeRetry(std::chrono::milliseconds delay);
    static int Interrupted(void* opaque);
    std::uint32_t NowMs() const;
    int PopInto(std::deque<Frame>& queue, char* buffer, int bufferSize, int* expectedSize, char* frameInfo,
                int frameInfoSize, unsigned int* frameNo);

    const SourceOptions m_options;
    const StateListener m_listener;
    const QString m_shown;
    std::chrono::steady_clock::time_point m_started;

    std::thread m_worker;
    std::atomic<bool> m_stopping{false};
    // Steady-clock nanoseconds after which the libavformat call in progress is given up.
    std::atomic<std::int64_t> m_deadline{0};
    std::atomic<SourceState> m_state{SourceState::Stopped};
    std::atomic<SourceProblem> m_problem{SourceProblem::None};
    std::atomic<int> m_attempts{0};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    std::atomic<int> m_fps{0};
    std::atomic<bool> m_hasAudio{false};

    std::mutex m_queueLock; // the queues, the frame numbers and the key-frame wait
    std::condition_variable m_queueWake;
    std::condition_variable m_stopWake;
    std::deque<Frame> m_video;
    std::deque<Frame> m_audio;
    unsigned int m_videoNumber = 0;
    unsigned int m_audioNumber = 0;
    bool m_videoNeedsKey = true;
};

} // namespace rtsp
