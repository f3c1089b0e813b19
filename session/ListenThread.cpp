/*
 * Pulls a camera's audio frames from the transport on a thread of its own, decodes them to 16-bit
 * PCM, plays them unless only receiving is asked for, and emits the PCM to whoever records. The
 * channel index doubles as the run flag: StartRecv sets it before starting the thread, StopRecv
 * sets it to -1, and the loop reads it afresh on each pass. Each pass first weighs how many frames
 * are queued and then either sleeps or receives one frame. The sleeps go through a shared stop
 * wait, so that a stop need not sit them out.
 */
#include "ListenThread.h"

#include "G711ALaw.h"
#include "ImaAdpcm.h"
#include "SessionLog.h"
#include "media/AudioFormat.h"
#include "media/MediaTransport.h"
#include "media/RetiredAudio.h"
#include "media/StopWait.h"
#include "records/Media.h"

#include "p2p/P2PErrors.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Size of the allocation only; ReceiveOne offers the transport just kMaxFrameSize bytes of it.
constexpr int kReceiveBufferSize = 1281;
constexpr int kMaxFrameSize = 640;
// 640 ADPCM bytes decode to 1280 samples, the most one frame can yield.
constexpr int kMaxPcmSamples = 2 * kMaxFrameSize;
// Playback starts above this many queued frames ...
constexpr int kStartPlaying = 10;
// ... stops below this many ...
constexpr int kStopPlaying = 3;
// ... and a backlog above this many is dropped, so the sound never lags far behind.
constexpr int kBacklogCap = 30;
// Below this many frames, but not yet below kStopPlaying, the loop pauses to let the queue refill
// before it takes another.
constexpr int kThinBuffer = 5;
// Written to the output in 20 ms pieces.
constexpr std::chrono::microseconds kChunkDuration = 20ms;
// How long a write waits for room in the output before the rest of the frame is dropped.
constexpr auto kOutputStall = 1s;
constexpr auto kOutputPoll = 20ms;
constexpr std::chrono::microseconds kOutputBuffer = 1s;

} // namespace

ListenThread::ListenThread(media::MediaTransport* transport)
    : m_transport(transport ? *transport : media::p2pMediaTransport()),
      m_stopWait(std::make_unique<media::StopWait>()), m_outputDevice(std::make_unique<QAudioDevice>()),
      m_adpcm(std::make_unique<audio::ImaAdpcmDecoder>()) {}

// The loop uses this object's members, so it has to be over before they are destroyed.
ListenThread::~ListenThread() {
    StopRecv(true);
}

void ListenThread::StartRecv(int avIndex) {
    // The old loop must be gone before the output device below is replaced, since run() reads it.
    StopRecv(true);
    *m_outputDevice = media::cameraAudioOutput();
    if (m_outputDevice->isNull()) {
        g_sessionLog.Warn("No audio output device plays 8000 Hz mono 16-bit sound, channel id:%d.", avIndex);
        emit RecvAudioResult(-1);
        return;
    }
    // StopRecv above has just requested a stop on this same object, so it is armed again before
    // the new loop sleeps on it.
    m_stopWait->arm();
    m_avIndex = avIndex;
    // Sound left queued on the channel from before would otherwise be played first.
    m_transport.cleanAudioBuf(avIndex);
    start();
}

void ListenThread::StopRecv(bool wait) {
    // The index is cleared before the sleeper is woken, so that the woken loop finds it negative
    // and leaves.
    m_avIndex = -1;
    m_stopWait->request();
    // A thread cannot wait for itself, so a call from the loop's own thread, as from a directly
    // connected slot, only leaves the request behind.
    if (wait && QThread::currentThread() != this) {
        QThread::wait();
    }
}

void ListenThread::SetOnlyRecv(bool onlyRecv) {
    m_onlyRecv = onlyRecv;
}

bool ListenThread::IsOnlyRecv() const {
    return m_onlyRecv;
}

bool ListenThread::IsRecving() const {
    return m_avIndex >= 0;
}

// The uid is not compared: a status other than 1 from whatever is connected here stops this thread
// and blocks the caller until the loop has ended.
void ListenThread::OnStatusChanged(QString strUID, int status) {
    Q_UNUSED(strUID);
    if (status != 1) {
        StopRecv(true);
    }
}

void ListenThread::run() {
    // ADPCM decoding carries its predictor from one frame to the next; a new stream must not
    // continue from the old one's.
    m_adpcm->reset();
    if (!m_receiveBuffer) {
        m_receiveBuffer = std::make_unique<char[]>(kReceiveBufferSize);
        m_pcm = std::make_unique<int16_t[]>(kMaxPcmSamples);
    }
    // Made here so that it belongs to this thread, the only one that writes to it.
    auto sink = std::make_unique<QAudioSink>(*m_outputDevice, media::cameraAudioFormat());
    // Room for the burst that starts playback (more than ten 40 ms frames at once).
    sink->setBufferSize(media::cameraAudioFormat().bytesForDuration(kOutputBuffer.count()));
    m_sink = sink.get();
    m_output = sink->start();
    if (!m_output) {
        g_sessionLog.Warn("Opening the audio output failed (error %d), channel id:%d.",
                          static_cast<int>(sink->error()), m_avIndex.load());
        emit RecvAudioResult(-1);
        // Makes the loop below leave on its first check, so that a failed open goes through the
        // same cleanup as a normal end.
        m_avIndex = -1;
    }

    bool playing = false;
    for (;;) {
        const int avIndex = m_avIndex;
        if (avIndex < 0) {
            break;
        }
        // State changes of the sink arrive as events of this thread.
        QCoreApplication::processEvents();
        const int queued = m_transport.checkAudioBuf(avIndex);
        if (queued < 0) {
            emit RecvAudioResult(queued);
            g_sessionLog.Warn("Check audio buff return %d, channel id:%d, thread stop.", queued, avIndex);
            break;
        }
        if (DecideBuffering(avIndex, queued, &playing) == Pass::Skip) {
            continue;
        }
        if (!ReceiveOne(avIndex)) {
            break;
        }
    }

    // Also reached when an error ended the loop, and IsRecving must then report false.
    m_avIndex = -1;
    g_sessionLog.Info("Receive audio data thread to exit.");
    sink->stop();
    m_output = nullptr;
    m_sink = nullptr;
    media::RetireAudio(std::move(sink));
}

// Applies hysteresis to the queue length. From silence, 5 to 10 queued frames only wait and 11
// start the sound; after that frames are taken even as the queue drains through 10 to 5. At 3 or 4
// a 500 ms pause comes first, and at 2 playing ends until 11 have gathered again. At 31 the queue
// is emptied and buffering starts over.
ListenThread::Pass ListenThread::DecideBuffering(int avIndex, int queued, bool* playing) {
    if (queued > kBacklogCap) {
        *playing = false;
        m_transport.cleanAudioBuf(avIndex);
        m_stopWait->sleepFor(100ms);
        return Pass::Skip;
    }
    if (queued < kStopPlaying) {
        *playing = false;
        m_stopWait->sleepFor(100ms);
        return Pass::Skip;
    }
    if (queued > kStartPlaying) {
        *playing = true;
        return Pass::Receive;
    }
    // A sleep cut short by a stop returns false; skipping leads back to the index check.
    if (queued < kThinBuffer && !m_stopWait->sleepFor(500ms)) {
        return Pass::Skip;
    }
    if (!*playing) {
        m_stopWait->sleepFor(100ms);
        return Pass::Skip;
    }
    return Pass::Receive;
}

// Returns false only for an error that ends the loop. A missing, oversized or undecodable frame
// returns true, and the next pass tries again.
bool ListenThread::ReceiveOne(int avIndex) {
    unsigned int frameNo = 0;
    std::memset(m_frameInfo, 0, sizeof m_frameInfo);
    const int result = m_transport.recvAudioData(avIndex, m_receiveBuffer.get(), kMaxFrameSize, m_frameInfo,
                                                 sizeof m_frameInfo, &frameNo);
    if (result < 0) {
        if (result == P2P_AV_ER_NO_DATA_YET || p2pStreamGoesOn(result)) {
            return true;
        }
        emit RecvAudioResult(result);
        g_sessionLog.Warn("Receiving audio data return %d, channel id:%d, thread stop.", result, avIndex);
        return false;
    }
    // Decoding more than 640 ADPCM bytes would write past the end of the PCM buffer.
    if (result > kMaxFrameSize) {
        g_sessionLog.Warn("Audio frame of %d bytes exceeds the receive buffer of %d bytes, dropped.", result,
                          kMaxFrameSize);
        return true;
    }
    FrameInfo info;
    std::memcpy(&info, m_frameInfo, sizeof info);
    const int pcmBytes = Decode(info.codec_id, result);
    if (pcmBytes <= 0) {
        return true;
    }
    if (!m_onlyRecv) {
        Play(pcmBytes);
    }
    // Receivers get decoded samples, so the header has to name PCM instead of the camera's codec.
    info.codec_id = records::kCodecPcm;
    std::memcpy(m_frameInfo, &info, sizeof info);
    // Both pointers lead into members that the next frame overwrites, so receivers must use or
    // copy the data during the call.
    emit RecvAudioData(m_frameInfo, reinterpret_cast<const char*>(m_pcm.get()), pcmBytes);
    return true;
}

// Returns the bytes of PCM produced, or 0 for an unknown codec. An ADPCM byte holds two 4-bit
// codes, each giving a 2-byte sample, so 160 bytes become 640; an A-law byte gives one sample, so
// 320 bytes become 640.
int ListenThread::Decode(uint16_t codec, int size) {
    const auto* codes = reinterpret_cast<const uint8_t*>(m_receiveBuffer.get());
    switch (codec) {
    case records::kCodecAdpcm:
        m_adpcm->decode(codes, static_cast<size_t>(size), m_pcm.get());
        return size * 4;
    case records::kCodecAlaw:
        audio::alawDecode(codes, static_cast<size_t>(size), m_pcm.get());
        return size * 2;
    default:
        return 0;
    }
}

// At 8000 Hz mono 16-bit a 20 ms chunk is 320 bytes, so a 640-byte frame goes out in two writes.
// The one-second limit counts anew for each chunk, and giving up drops only what is left of this
// frame.
void ListenThread::Play(int pcmBytes) {
    const int chunk = media::cameraAudioFormat().bytesForDuration(kChunkDuration.count());
    const char* data = reinterpret_cast<const char*>(m_pcm.get());
    if (pcmBytes <= chunk) {
        m_output->write(data, pcmBytes);
        return;
    }
    for (int offset = 0; offset < pcmBytes; offset += chunk) {
        auto waited = std::chrono::milliseconds::zero();
        while (m_sink->bytesFree() < chunk) {
            if (waited >= kOutputStall || !m_stopWait->sleepFor(kOutputPoll)) {
                g_sessionLog.Debug("Audio output has no room, %d bytes of sound dropped.", pcmBytes - offset);
                return;
            }
            waited += kOutputPoll;
        }
        m_output->write(data + offset, std::min(chunk, pcmBytes - offset));
    }
}
