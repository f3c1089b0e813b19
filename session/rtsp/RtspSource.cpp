/*
 * Reads an RTSP stream with libavformat on a worker thread and hands its frames out through the
 * calls of a P2P channel. Run opens the connection, Stream sorts packets into a video and a sound
 * queue, and the reader threads wait in waitMedia and take frames with the recv calls. One lock
 * guards both queues and the flag that holds video back until a key frame. A lost connection is
 * retried with growing pauses until Stop, which wakes every wait and joins the worker.
 */
#include "RtspSource.h"

#include "KeyFrame.h"
#include "SessionLog.h"
#include "media/FfmpegPtr.h"
#include "records/Media.h"

#include "p2p/P2PClient.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <cstring>

namespace rtsp {

namespace {

using Clock = std::chrono::steady_clock;

// About four seconds of video at 25 fps, and as much sound; beyond that the reader is stuck.
constexpr std::size_t kMaxQueuedVideo = 100;
constexpr std::size_t kMaxQueuedAudio = 100;

struct InputDeleter {
    // avformat_close_input wants the address of a pointer and nulls it; here that is only the
    // parameter's own copy.
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

struct DictionaryDeleter {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

// An absolute time on the steady clock as a plain integer, which Interrupted compares with the
// current time. Changes of the system clock do not move it.
std::int64_t NanosecondsFromNow(std::chrono::milliseconds delay) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>((Clock::now() + delay).time_since_epoch()).count();
}

// Only the three HTTP-style replies are told apart; everything else, such as a refused connection
// or a time-out, counts as unreachable.
SourceProblem ProblemOfOpen(int result) {
    switch (result) {
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
        return SourceProblem::WrongPassword;
    case AVERROR_HTTP_NOT_FOUND:
        return SourceProblem::NotFound;
    default:
        return SourceProblem::Unreachable;
    }
}

const char* ProblemText(SourceProblem problem) {
    switch (problem) {
    case SourceProblem::None:
        return "none";
    case SourceProblem::Unreachable:
        return "unreachable";
    case SourceProblem::WrongPassword:
        return "user name or password refused";
    case SourceProblem::NotFound:
        return "no such stream";
    case SourceProblem::NoVideo:
        return "no video this program decodes";
    case SourceProblem::Silent:
        return "nothing received within the read time-out";
    case SourceProblem::Ended:
        return "the camera ended the stream";
    }
    return "?";
}

// On false both outputs are untouched, so Stream can try one stream after another with the same
// session fields.
bool KindOf(AVCodecID codec, VideoKind* kind, std::uint16_t* cameraCodec) {
    switch (codec) {
    case AV_CODEC_ID_H264:
        *kind = VideoKind::H264;
        *cameraCodec = records::kCodecH264;
        return true;
    case AV_CODEC_ID_HEVC:
        *kind = VideoKind::Hevc;
        *cameraCodec = records::kCodecHevc;
        return true;
    case AV_CODEC_ID_MJPEG:
        *kind = VideoKind::Mjpeg;
        *cameraCodec = records::kCodecMjpeg;
        return true;
    default:
        return false;
    }
}

bool StartsWithStartCode(const std::uint8_t* data, int size) {
    // Takes the short form 00 00 01 and the long form 00 00 00 01. Extradata in another layout,
    // for example a length-prefixed one starting with 01, is refused, since it would be garbage in
    // front of Annex B data. The size check covers data[3].
    return size >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || (data[2] == 0 && data[3] == 1));
}

} // namespace

// What belongs to one connection. Run makes a new one for each attempt, so stream indexes and
// parameter sets never carry over to the next connection.
struct RtspSource::Session {
    InputPtr input;
    int video = -1;
    int audio = -1; // -1: none, or a sound this program does not play
    VideoKind kind = VideoKind::H264;
    std::uint16_t videoCodec = 0;
    // The parameter sets from the session description, put in front of a key frame that lacks
    // them, so that a decoder can start from any key frame.
    std::vector<std::uint8_t> parameterSets;
};

RtspSource::RtspSource(SourceOptions options, StateListener listener)
    : m_options(std::move(options)), m_listener(std::move(listener)), m_shown(ShownUrl(m_options.address.url)) {}

RtspSource::~RtspSource() {
    Stop();
}

void RtspSource::Start() {
    // Joins an earlier worker first; the fields below can then be set without a race, and
    // m_stopping is cleared only once nobody depends on it to end.
    Stop();
    m_stopping = false;
    m_attempts = 0;
    // The zero point of all frame timestamps. Reconnecting does not move it, so times keep rising
    // across a lost connection.
    m_started = Clock::now();
    {
        std::lock_guard lock(m_queueLock);
        m_video.clear();
        m_audio.clear();
        m_videoNeedsKey = true;
    }
    m_worker = std::thread([this] { Run(); });
}

void RtspSource::Stop() {
    {
        // Set under the lock although it can be read without it: a waiter that has just found it
        // false would otherwise miss the notification and sleep on.
        std::lock_guard lock(m_queueLock);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    m_queueWake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    // After the join, so that the worker cannot overwrite Stopped with a state of its own.
    SetState(SourceState::Stopped, SourceProblem::None);
}

// libavformat polls this during blocking calls and gives up on a non-zero result. That is how Stop
// gets the worker out of an open or a read, and how the deadline takes effect.
int RtspSource::Interrupted(void* opaque) {
    const auto* source = static_cast<const RtspSource*>(opaque);
    if (source->m_stopping)
        return 1;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return now > source->m_deadline ? 1 : 0;
}

std::uint32_t RtspSource::NowMs() const {
    // Arrival time, not the stream's own clock; video and sound share it. The cast keeps 32 bits,
    // which wrap after about 49.7 days.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started).count());
}

// The listener runs on the calling thread: the worker during Run, the caller's thread in Stop. It
// must not call Stop from the worker, which would then join itself. Repeating the same state and
// problem calls nobody.
void RtspSource::SetState(SourceState state, SourceProblem problem) {
    const SourceState before = m_state.exchange(state);
    const SourceProblem problemBefore = m_problem.exchange(problem);
    if ((before != state || problemBefore != problem) && m_listener)
        m_listener(state, problem);
}

void RtspSource::Run() {
    std::chrono::milliseconds retry = m_options.firstRetry;
    while (!m_stopping) {
        ++m_attempts;
        // The last problem is kept while connecting, so the reason for the failure stays readable
        // during the next attempt.
        SetState(SourceState::Connecting, m_problem);
        Session session;
        AVFormatContext* context = avformat_alloc_context();
        if (!context) {
            g_sessionLog.Error("RTSP %s: out of memory.", qPrintable(m_shown));
            SetState(SourceState::Offline, SourceProblem::Unreachable);
            return;
        }
        // Must be set before the open, or the open itself could not be interrupted; this is why
        // the context is allocated here and not by avformat_open_input.
        context->interrupt_callback = AVIOInterruptCB{&RtspSource::Interrupted, this};
        AVDictionary* rawOptions = nullptr;
        av_dict_set(&rawOptions, "rtsp_transport", m_options.address.udp ? "udp" : "tcp", 0);
        // The socket's own time-out backs the interrupt deadline up.
        av_dict_set_int(&rawOptions, "timeout",
                        std::chrono::duration_cast<std::chrono::microseconds>(m_options.readTimeout).count(), 0);
        // Enough of the stream to know the picture's size (for the recorders) without holding the
        // first picture back for long; what is read meanwhile is handed out afterwards.
        av_dict_set(&rawOptions, "analyzeduration", "100000", 0);
        av_dict_set(&rawOptions, "fpsprobesize", "0", 0);
        av_dict_set(&rawOptions, "probesize", "1000000", 0);
        std::unique_ptr<AVDictionary, DictionaryDeleter> avOptions(rawOptions);
        // Covers the open and the probing after it together; it is next renewed in Stream.
        m_deadline = NanosecondsFromNow(m_options.openTimeout);
        // Holds the password in readable form, so the log lines use m_shown instead.
        const QByteArray url = OpenUrl(m_options.address);
        // The open call frees the dictionary and puts one with the unused entries in its place.
        // The pointer is therefore given up before the call and the replacement is taken over
        // after it.
        AVDictionary* passed = avOptions.release();
        const int opened = avformat_open_input(&context, url.constData(), nullptr, &passed);
        avOptions.reset(passed);
        SourceProblem problem = SourceProblem::None;
        if (opened < 0) {
            // A failure during Stop comes from the interrupt and is not reported as a problem of
            // the camera. On failure avformat_open_input has already freed the context, so only a
            // successful open hands it to the session.
            problem = m_stopping ? SourceProblem::None : ProblemOfOpen(opened);
            if (problem != SourceProblem::None)
                g_sessionLog.Warn("RTSP %s: cannot open (%s: %s).", qPrintable(m_shown), ProblemText(problem),
                                  media::ffmpegError(opened).c_str());
        } else {
            session.input.reset(context);
            const int probed = avformat_find_stream_info(context, nullptr);
            // Not fatal: Stream decides by the codecs that are known, and the picture's size may
            // stay 0.
            if (probed < 0 && !m_stopping)
                g_sessionLog.Info("RTSP %s: the stream's details stay unknown (%s).", qPrintable(m_shown),
                                  media::ffmpegError(probed).c_str());
            problem = m_stopping ? SourceProblem::None : Stream(session);
            session.input.reset(); // closes the connection before the wait
        }
        if (m_stopping)
            break;
        // Has to be read before Offline is set below. Online here means that this attempt
        // delivered a key frame, because the attempt began with Connecting.
        if (m_state == SourceState::Online)
            retry = m_options.firstRetry; // it worked: start the back-off over
        SetState(SourceState::Offline, problem);
        g_sessionLog.Info("RTSP %s: offline (%s); next attempt in %lld ms.", qPrintable(m_shown),
                          ProblemText(problem), static_cast<long long>(retry.count()));
        if (!WaitBeforeRetry(retry))
            break;
        // With a first pause of 1 s and a limit of 10 s, the waits are 1, 2, 4, 8, 10 and again 10
        // s.
        retry = std::min(retry * 2, m_options.maxRetry);
    }
}

SourceProblem RtspSource::Stream(Session& session) {
    AVFormatContext* input = session.input.get();
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* parameters = input->streams[i]->codecpar;
        // The first video stream with a known codec wins; one that KindOf refuses leaves the index
        // at -1, and the search goes on.
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && session.video < 0 &&
            KindOf(parameters->codec_id, &session.kind, &session.videoCodec)) {
            session.video = static_cast<int>(i);
            if (parameters->extradata_size > 0 && StartsWithStartCode(parameters->extradata, parameters->extradata_size))
                session.parameterSets.assign(parameters->extradata, parameters->extradata + parameters->extradata_size);
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && session.audio < 0) {
            // An unsuitable sound stream leaves the index at -1 as well, so a later A-law one can
            // still be taken.
            if (parameters->codec_id == AV_CODEC_ID_PCM_ALAW && parameters->sample_rate == 8000 &&
                parameters->ch_layout.nb_channels == 1) {
                session.audio = static_cast<int>(i);
            } else {
                g_sessionLog.Info("RTSP %s: its sound (%s) is not played.", qPrintable(m_shown),
                                  avcodec_get_name(parameters->codec_id));
            }
        }
    }
    if (session.video < 0) {
        g_sessionLog.Warn("RTSP %s: no H.264, H.265 or Motion JPEG video in the stream.", qPrintable(m_shown));
        return SourceProblem::NoVideo;
    }
    {
        std::lock_guard lock(m_queueLock);
        m_videoNeedsKey = true; // a new connection starts at its first key frame
    }
    m_hasAudio = session.audio >= 0;
    const AVStream* stream = input->streams[session.video];
    m_width = stream->codecpar->width;
    m_height = stream->codecpar->height;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // Whole frames per second: 30000/1001 gives 29, and 1/2 gives 0, which the clamp raises to 1.
    // 0 is kept for an unknown rate.
    m_fps = rate.num > 0 && rate.den > 0 ? std::clamp(rate.num / rate.den, 1, 120) : 0;
    g_sessionLog.Info("RTSP %s: connected over %s, %s video%s.", qPrintable(m_shown),
                      m_options.address.udp ? "UDP" : "TCP", avcodec_get_name(input->streams[session.video]->codecpar->codec_id),
                      session.audio >= 0 ? " with A-law sound" : "");

    media::PacketPtr packet(av_packet_alloc());
    while (!m_stopping) {
        // Renewed before each read, so the time-out limits the wait for one packet and not the
        // whole connection.
        m_deadline = NanosecondsFromNow(m_options.readTimeout);
        const int result = av_read_frame(input, packet.get());
        if (result < 0) {
            if (m_stopping)
                return SourceProblem::None;
            g_sessionLog.Warn("RTSP %s: reading stopped (%s).", qPrintable(m_shown), media::ffmpegError(result).c_str());
            // Only a regular end of the stream counts as Ended; every other read error, the
            // expired deadline included, is reported as Silent.
            return result == AVERROR_EOF ? SourceProblem::Ended : SourceProblem::Silent;
        }
        Frame frame;
        frame.timestampMs = NowMs();
        if (packet->stream_index == session.video && packet->size > 0) {
            const std::uint8_t* data = packet->data;
            const std::size_t size = static_cast<std::size_t>(packet->size);
            frame.codec = session.videoCodec;
            // Either sign is enough: the packet's flag, or a key picture found in the data.
            frame.keyFrame = (packet->flags & AV_PKT_FLAG_KEY) != 0 || IsKeyFrame(session.kind, data, size);
            if (frame.keyFrame && !session.parameterSets.empty() && !HasParameterSets(session.kind, data, size))
                frame.data = session.parameterSets;
            // Appends, so parameter sets copied above stay in front: 30 bytes of them and a packet
            // of 5000 make a frame of 5030.
            frame.data.insert(frame.data.end(), data, data + size);
            // Worked out before the frame is moved away. Online is set after the push, so whoever
            // reacts to it finds the key frame queued and the size and rate filled in.
            const bool first = m_state != SourceState::Online && frame.keyFrame;
            PushVideo(std::move(frame));
            if (first)
                SetState(SourceState::Online, SourceProblem::None);
        } else if (packet->stream_index == session.audio && packet->size > 0) {
            frame.codec = records::kCodecAlaw;
            frame.data.assign(packet->data, packet->data + packet->size);
            PushAudio(std::move(frame));
        }
        // Frees the payload before the packet is used again, also for packets of streams nobody
        // takes.
        av_packet_unref(packet.get());
    }
    return SourceProblem::None;
}

void RtspSource::PushVideo(Frame frame) {
    {
        std::lock_guard lock(m_queueLock);
        // Frames between key frames build on earlier ones, so without those they cannot be
        // decoded.
        if (m_videoNeedsKey && !frame.keyFrame)
            return;
        m_videoNeedsKey = false;
        // With 100 frames waiting, a new key frame becomes the only one queued, while any other
        // frame is dropped with the rest.
        if (m_video.size() >= kMaxQueuedVideo) {
            // The reader is far behind: what is queued is stale. Start again at a key frame.
            m_video.clear();
            if (!frame.keyFrame) {
                m_videoNeedsKey = true;
                return;
            }
        }
        // A frame dropped on arrival takes no number, but cleared frames have used theirs, so the
        // reader sees a gap after an overflow.
        frame.number = ++m_videoNumber;
        m_video.push_back(std::move(frame));
    }
    m_queueWake.notify_all();
}

void RtspSource::PushAudio(Frame frame) {
    {
        std::lock_guard lock(m_queueLock);
        // A-law packets do not depend on each other, so losing the oldest one costs a short piece
        // of sound and nothing after it.
        if (m_audio.size() >= kMaxQueuedAudio)
            m_audio.pop_front();
        frame.number = ++m_audioNumber;
        m_audio.push_back(std::move(frame));
    }
    // Wakes all waiters, because the video and sound readers share this condition and a single
    // wake-up could reach the wrong one.
    m_queueWake.notify_all();
}

bool RtspSource::WaitBeforeRetry(std::chrono::milliseconds delay) {
    std::unique_lock lock(m_queueLock);
    // True after the full delay, false as soon as Stop is called; the predicate also catches a
    // stop that came before the wait.
    return !m_stopWake.wait_for(lock, delay, [this] { return m_stopping.load(); });
}

// The caller must hold m_queueLock. Frames still queued after Stop are handed out first; the
// session counts as closed once the queue is empty.
int RtspSource::PopInto(std::deque<Frame>& queue, char* buffer, int bufferSize, int* expectedSize, char* frameInfo,
                        int frameInfoSize, unsigned int* frameNo) {
    if (queue.empty())
        return m_stopping ? P2P_AV_ER_SESSION_CLOSED : P2P_AV_ER_NO_DATA_YET;
    Frame frame = std::move(queue.front());
    queue.pop_front();
    const int size = static_cast<int>(frame.data.size());
    if (expectedSize)
        *expectedSize = size;
    if (frameNo)
        *frameNo = frame.number;
    if (frameInfo && frameInfoSize >= static_cast<int>(sizeof(FrameInfo))) {
        FrameInfo info;
        info.codec_id = frame.codec;
        info.flags = frame.keyFrame ? records::kFrameFlagKey : 0;
        info.timestamp = frame.timestampMs;
        std::memcpy(frameInfo, &info, sizeof info);
    }
    // The frame has left the queue by now, so a buffer that is too small loses it. The needed
    // size, the number and the info have been filled in all the same.
    if (size > bufferSize)
        return P2P_AV_ER_BUFFER_TOO_SMALL;
    std::memcpy(buffer, frame.data.data(), frame.data.size());
    return size;
}

int RtspSource::recvFrameData(int, char* buffer, int bufferSize, int* actualSize, int* expectedSize, char* frameInfo,
                              int frameInfoSize, int* actualInfoSize, unsigned int* frameNo) {
    std::lock_guard lock(m_queueLock);
    const int result = PopInto(m_video, buffer, bufferSize, expectedSize, frameInfo, frameInfoSize, frameNo);
    // Errors are negative and are reported as 0 bytes here; the code itself is the return value.
    if (actualSize)
        *actualSize = std::max(result, 0);
    if (actualInfoSize)
        *actualInfoSize = result >= 0 ? static_cast<int>(sizeof(FrameInfo)) : 0;
    return result;
}

void RtspSource::cleanVideoBuf(int) {
    std::lock_guard lock(m_queueLock);
    m_video.clear();
    // The next frames may build on those just thrown away, so video starts again at a key frame.
    m_videoNeedsKey = true;
}

int RtspSource::waitMedia(int, int mediaMask, unsigned int timeoutMs) {
    std::unique_lock lock(m_queueLock);
    // Only kinds that were asked for count: with both in the mask and only sound queued, the
    // result is P2P_MEDIA_AUDIO.
    const auto ready = [&] {
        int mask = 0;
        if ((mediaMask & P2P_MEDIA_VIDEO) && !m_video.empty())
            mask |= P2P_MEDIA_VIDEO;
        if ((mediaMask & P2P_MEDIA_AUDIO) && !m_audio.empty())
            mask |= P2P_MEDIA_AUDIO;
        return mask;
    };
    m_queueWake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ready() != 0 || m_stopping; });
    // Asked again after the wait and before the stop flag, so queued frames win over both a stop
    // and a time-out.
    if (const int mask = ready())
        return mask;
    return m_stopping ? P2P_AV_ER_SESSION_CLOSED : P2P_AV_ER_TIMEOUT;
}

int RtspSource::checkAudioBuf(int) {
    std::lock_guard lock(m_queueLock);
    // The count is in packets, not bytes; a stop shows only when none are left.
    if (m_audio.empty() && m_stopping)
        return P2P_AV_ER_SESSION_CLOSED;
    return static_cast<int>(m_audio.size());
}

int RtspSource::recvAudioData(int, char* buffer, int bufferSize, char* frameInfo, int frameInfoSize,
                              unsigned int* frameNo) {
    std::lock_guard lock(m_queueLock);
    return PopInto(m_audio, buffer, bufferSize, nullptr, frameInfo, frameInfoSize, frameNo);
}

void RtspSource::cleanAudioBuf(int) {
    std::lock_guard lock(m_queueLock);
    m_audio.clear();
}

// Sound towards the camera is not offered: this call, servStart and sendAudioData answer with
// fixed errors, and servStop has nothing to undo.
int RtspSource::getFreeChannel(int) {
    return P2P_ER_NO_FREE_CHANNEL;
}

int RtspSource::servStart(int, unsigned int, unsigned char) {
    return P2P_AV_ER_CHANNEL_NOT_SERVED;
}

void RtspSource::servStop(int) {}

int RtspSource::sendAudioData(int, const char*, int, const void*, int) {
    return P2P_AV_ER_INVALID_CHANNEL;
}

} // namespace rtsp
