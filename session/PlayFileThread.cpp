#include "PlayFileThread.h"

#include "SessionLog.h"
#include "media/FrameResult.h"
#include "playfile/PcmOutput.h"
#include "playfile/PlayClock.h"
#include "playfile/RgbPictures.h"
#include "record/AvOwners.h"

#include <algorithm>
#include <cmath>

namespace {
std::atomic<bool> g_unpaced{false};
constexpr auto kPausePoll = std::chrono::milliseconds(10);
// The longest a paced wait sleeps before it looks at the state again.
constexpr auto kLongestWait = std::chrono::milliseconds(20);
} // namespace

// What one open file needs. The loop uses it freely while it runs, so other threads may touch it
// only before start() or after wait().
struct PlayFileThread::Media {
    record::InputContextPtr input;
    record::CodecContextPtr decoder;
    record::FramePtr picture;
    record::PacketPtr packet;
    playfile::RgbPictures rgb;
    int videoIndex = -1;
    int audioIndex = -1;
    // Seconds, exact: a file shorter than a second still has a length to measure progress by.
    double duration = 0;
    // After a seek, packets before this time only feed the decoder.
    double showFrom = 0;
};

// Applies to every player in the process. WaitUntilDue reads it on entry, so a wait already under
// way keeps its pace.
void PlayFileThread::SetUnpacedForTest(bool unpaced) {
    g_unpaced = unpaced;
}

PlayFileThread::PlayFileThread(QObject* parent)
    : QThread(parent), m_media(std::make_unique<Media>()), m_clock(std::make_unique<playfile::PlayClock>()) {}

PlayFileThread::~PlayFileThread() {
    // The state must change before the wake, or the loop could look, find nothing new and sleep
    // again.
    m_state = Stopped;
    Wake();
    wait();
    CloseFile();
}

bool PlayFileThread::StartPlayFile(const QString& path) {
    if (m_state == Paused) {
        m_clock->Resume(Clock::now());
        m_state = Playing;
        Wake();
        return true;
    }
    if (m_state == Playing) {
        StopPlayFile();
    }
    // A loop that ended by itself (end of file) has left the state at playing no longer, but
    // its thread may still be finishing.
    wait();
    CloseFile();
    if (!OpenFile(path)) {
        return false;
    }
    m_seekRequest = -1.0;
    m_position = 0.0;
    m_clock->Reset(Clock::now());
    m_state = Playing;
    start();
    return true;
}

bool PlayFileThread::PausePlayFile() {
    if (m_state != Playing) {
        return false;
    }
    // The clock stops now, not when the loop next looks at the state: a loop still waiting for
    // its next packet, or one that has not begun, would otherwise count the pause as playing
    // time and jump ahead by it on resume.
    const Clock::time_point now = Clock::now();
    m_clock->Pause(now);
    int expected = Playing;
    if (!m_state.compare_exchange_strong(expected, Paused)) {
        m_clock->Resume(now);
        return false;
    }
    return true;
}

bool PlayFileThread::StopPlayFile() {
    // A stopped state alone is not enough: after the file's end the thread may still be finishing
    // and has to be waited for.
    if (m_state == Stopped && !isRunning()) {
        return false;
    }
    m_state = Stopped;
    Wake();
    wait();
    CloseFile();
    return true;
}

bool PlayFileThread::SetPlayProgress(int progress) {
    if (progress < 0 || progress > 1000) {
        return false;
    }
    return SetPlayPosition(progress * m_media->duration / 1000);
}

bool PlayFileThread::SetPlayPosition(double seconds) {
    if (!(seconds >= 0)) {
        return false;
    }
    m_seekRequest = m_media->duration > 0 ? std::min(seconds, m_media->duration) : seconds;
    Wake();
    return true;
}

bool PlayFileThread::SetPlaybackRate(double rate) {
    if (!(rate >= 0.1 && rate <= 5.0)) {
        return false;
    }
    m_clock->SetSpeed(rate, m_position, Clock::now());
    Wake();
    return true;
}

double PlayFileThread::PlayTime() const {
    return m_clock->Read(Clock::now());
}

// The waits test no condition under the lock, so a wake that comes just before a sleep is lost.
// Their short timeouts, 10 and 20 ms, limit what that costs.
void PlayFileThread::Wake() {
    std::lock_guard lock(m_wakeMutex);
    m_wake.notify_all();
}

void PlayFileThread::SleepFor(std::chrono::milliseconds time) {
    std::unique_lock lock(m_wakeMutex);
    m_wake.wait_for(lock, time);
}

void PlayFileThread::WaitUntilDue(double position) {
    if (g_unpaced) {
        return;
    }
    while (m_state != Stopped && m_seekRequest < 0) {
        const double ahead = position - PlayTime();
        if (ahead <= 0) {
            return;
        }
        // While paused the clock stands still: the wait goes on until the resume.
        const auto remaining = std::chrono::duration<double>(ahead / m_clock->Speed());
        std::unique_lock lock(m_wakeMutex);
        m_wake.wait_for(lock, std::min<std::chrono::duration<double>>(remaining, kLongestWait));
    }
}

double PlayFileThread::duration() const {
    return m_media->duration;
}

// In thousandths: 30 s into a 120 s file gives 250. An unknown length gives 0, and a stamp past
// the end is held at 1000.
int PlayFileThread::ProgressOf(double position) const {
    if (m_media->duration <= 0) {
        return 0;
    }
    return std::clamp(static_cast<int>(position * 1000 / m_media->duration), 0, 1000);
}

bool PlayFileThread::OpenFile(const QString& path) {
    Media& m = *m_media;
    AVFormatContext* input = nullptr;
    int result = avformat_open_input(&input, path.toUtf8().constData(), nullptr, nullptr);
    if (result < 0) {
        g_sessionLog.Error("Cannot open %s for playing: %s.", qUtf8Printable(path),
                           record::ffmpegError(result).c_str());
        return false;
    }
    // Ownership is taken only now, since avformat_open_input frees the context itself when it
    // fails. From here on each failure closes what is already open.
    m.input.reset(input);
    result = avformat_find_stream_info(input, nullptr);
    if (result < 0) {
        g_sessionLog.Error("Cannot read the streams of %s: %s.", qUtf8Printable(path),
                           record::ffmpegError(result).c_str());
        CloseFile();
        return false;
    }
    m.videoIndex = -1;
    m.audioIndex = -1;
    // With several streams of one kind the last one is used.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVMediaType type = input->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO) {
            m.videoIndex = static_cast<int>(i);
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            m.audioIndex = static_cast<int>(i);
        }
    }
    if (m.videoIndex < 0) {
        g_sessionLog.Error("%s has no video stream.", qUtf8Printable(path));
        CloseFile();
        return false;
    }
    const AVCodecParameters* parameters = input->streams[m.videoIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) {
        g_sessionLog.Error("No decoder for the video of %s.", qUtf8Printable(path));
        CloseFile();
        return false;
    }
    m.decoder.reset(avcodec_alloc_context3(codec));
    if (!m.decoder || avcodec_parameters_to_context(m.decoder.get(), parameters) < 0) {
        CloseFile();
        return false;
    }
    // Slice threads cost no delay: each packet still gives its picture at once.
    m.decoder->thread_type = FF_THREAD_SLICE;
    result = avcodec_open2(m.decoder.get(), codec, nullptr);
    if (result < 0) {
        g_sessionLog.Error("Cannot open the decoder for %s: %s.", qUtf8Printable(path),
                           record::ffmpegError(result).c_str());
        CloseFile();
        return false;
    }
    m.picture.reset(av_frame_alloc());
    m.packet.reset(av_packet_alloc());
    if (!m.picture || !m.packet) {
        CloseFile();
        return false;
    }
    // FFmpeg gives the length in units of AV_TIME_BASE, and a negative value when it is not known.
    // That becomes 0, with which progress stays at 0 and a seek goes to the start.
    m.duration = input->duration > 0 ? input->duration / double(AV_TIME_BASE) : 0;
    m.showFrom = 0;
    g_sessionLog.Debug("Playing %s, %.3f s.", qUtf8Printable(path), m.duration);
    return true;
}

// Also works on a half-opened file, as OpenFile needs. The thread must not be running.
void PlayFileThread::CloseFile() {
    Media& m = *m_media;
    m.decoder.reset();
    m.rgb.ResetConverter();
    m.picture.reset();
    m.packet.reset();
    m.input.reset();
    m.videoIndex = -1;
    m.audioIndex = -1;
    m.duration = 0;
}

// Decodes even when nothing is to be shown, because later pictures refer to earlier ones. One
// packet may give no picture or several, and one the decoder refuses is skipped without ending the
// playing.
void PlayFileThread::DecodeAndShow(bool show) {
    Media& m = *m_media;
    if (avcodec_send_packet(m.decoder.get(), m.packet.get()) < 0) {
        return;
    }
    while (avcodec_receive_frame(m.decoder.get(), m.picture.get()) >= 0) {
        if (show) {
            const uint8_t* rgb = m.rgb.Convert(*m.picture);
            if (rgb != nullptr) {
                emit RecvFrame(rgb, m.rgb.width(), m.rgb.height());
            }
        }
        av_frame_unref(m.picture.get());
    }
}

void PlayFileThread::run() {
    Media& m = *m_media;
    // The output belongs to the thread that writes to it.
    playfile::PcmOutput audio;
    // Playing time begins now (or at the resume, when a pause came while the output opened).
    m_clock->Anchor(0, Clock::now());
    emit RecvFrameResult(media::kFrameStarted);
    bool ended = false;
    while (m_state != Stopped) {
        if (m_state == Paused) {
            SleepFor(kPausePoll);
            continue;
        }
        AVPacket* packet = m.packet.get();
        if (av_read_frame(m.input.get(), packet) < 0) {
            ended = true;
            break;
        }
        const AVStream* stream = m.input->streams[packet->stream_index];
        const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (stamp != AV_NOPTS_VALUE) {
            m_position = stamp * av_q2d(stream->time_base);
        }
        const double target = m_seekRequest.exchange(-1.0);
        if (target >= 0) {
            av_packet_unref(packet);
            // Back to the key frame before the target, so that the pictures from the target on
            // decode cleanly; the ones in between only feed the decoder.
            const int result = av_seek_frame(m.input.get(), -1, static_cast<int64_t>(target * AV_TIME_BASE),
                                             AVSEEK_FLAG_BACKWARD);
            if (result < 0) {
                g_sessionLog.Warn("Seeking to %.3f s failed: %s.", target,
                                  record::ffmpegError(result).c_str());
            }
            avcodec_flush_buffers(m.decoder.get());
            m.showFrom = target;
            m_position = target;
            m_clock->Anchor(target, Clock::now());
            continue;
        }
        const bool catchingUp = m_position < m.showFrom;
        if (!catchingUp) {
            emit PlayProgress(ProgressOf(m_position));
            WaitUntilDue(m_position);
        }
        if (packet->stream_index == m.videoIndex) {
            DecodeAndShow(!catchingUp);
        } else if (packet->stream_index == m.audioIndex && audio.isOpen()) {
            if (!catchingUp) {
                audio.Write(packet->data, packet->size);
            }
        } else {
            av_packet_unref(packet);
            ended = true;
            break;
        }
        av_packet_unref(packet);
    }
    if (ended) {
        // Stopped before the news goes out: a receiver that finds the player running again knows
        // the news is about an earlier file.
        int expected = Playing;
        m_state.compare_exchange_strong(expected, Stopped);
        expected = Paused;
        m_state.compare_exchange_strong(expected, Stopped);
        emit RecvFrameResult(media::kFrameEnded);
    }
}
