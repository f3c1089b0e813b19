/*
 * Runs a loop that joins the audio input to a served channel: while no channel is open it tries to
 * serve one, and once one is open it takes 40 ms blocks of sound, encodes them and sends each as
 * two 20 ms frames. Callers and the loop share the session id, and a negative value ends the loop.
 * StopSpeak also signals m_stopWait, on which the loop's pauses sleep. A nonzero result from
 * SendBlock closes the channel, and the next pass serves a new one as long as the session id is
 * still valid.
 */
#include "SpeakThread.h"

#include "G711ALaw.h"
#include "SessionLog.h"
#include "media/AudioFormat.h"
#include "media/MediaTransport.h"
#include "media/RetiredAudio.h"
#include "media/StopWait.h"
#include "records/Media.h"

#include "p2p/P2PErrors.h"

#include <QAudioSource>
#include <QCoreApplication>
#include <QDateTime>

#include <cstring>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kBlockBytes = 640; // 320 samples, 40 ms
constexpr int kFrameBytes = 160; // 20 ms of A-law
// A serve waits this long for the camera before it is offered again, so a stop is seen in time.
constexpr unsigned int kServeWaitSec = 1;
// Pause before serving again after a serve that failed outright (not a time-out).
constexpr auto kServeRetryPause = 200ms;
// Pause while less than one block of sound is ready.
constexpr auto kInputPoll = 10ms;
constexpr auto kSendBackoff = 30ms;

} // namespace

// The transport is kept by reference, so one passed in must outlive this object.
SpeakThread::SpeakThread(media::MediaTransport* transport)
    : m_transport(transport ? *transport : media::p2pMediaTransport()),
      m_stopWait(std::make_unique<media::StopWait>()) {
    // Codec and talk flag are set once here; SendFrame later changes just the timestamp. FrameInfo
    // has to fit into the 16 bytes of m_frameInfo.
    FrameInfo info;
    info.codec_id = records::kCodecAlaw;
    info.flags = records::kFrameFlagTalk;
    std::memcpy(m_frameInfo, &info, sizeof info);
}

SpeakThread::~SpeakThread() {
    StopSpeak(true);
}

void SpeakThread::StartSpeak(int sessionId) {
    // Stored before start(), because a loop that read -1 on its first pass would end at once.
    m_sessionId = sessionId;
    m_stopWait->arm();
    if (!isRunning()) {
        start();
    }
}

void SpeakThread::StopSpeak(bool wait) {
    m_sessionId = -1;
    m_stopWait->request();
    // A thread cannot wait for its own end, so a call from the loop itself, for example out of a
    // slot connected directly to SendAudioResult, just leaves the request.
    if (wait && QThread::currentThread() != this) {
        QThread::wait();
    }
}

// Tells whether talk is wanted, not whether the camera has opened the channel: it turns true as
// soon as StartSpeak stores a valid id.
bool SpeakThread::IsSpeaking() const {
    return m_sessionId >= 0;
}

void SpeakThread::OnStatusChanged(QString strUID, int status) {
    Q_UNUSED(strUID);
    if (status != 1) {
        StopSpeak(true);
    }
}

void SpeakThread::run() {
    // Made here so that it belongs to this thread, the only one that reads from it.
    const QAudioDevice device = media::cameraAudioInput();
    auto source = std::make_unique<QAudioSource>(device, media::cameraAudioFormat());
    m_source = source.get();
    m_input = device.isNull() ? nullptr : source->start();
    if (!m_input) {
        // Serving a channel only to drop it again at once would make the camera reconnect in a
        // loop; tell the caller once and end instead.
        g_sessionLog.Warn("No audio input device records 8000 Hz mono 16-bit sound; talk not started.");
        emit SendAudioResult(-1);
        m_sessionId = -1;
    }

    int serverIndex = -1;
    for (;;) {
        // One copy per pass, so the check and the serve use the same id even if another thread
        // changes it in between.
        const int sessionId = m_sessionId;
        if (sessionId < 0) {
            break;
        }
        // This loop runs without exec(), so events for objects living on this thread are delivered
        // here.
        QCoreApplication::processEvents();
        if (serverIndex < 0) {
            serverIndex = ServeChannel(sessionId);
            continue;
        }
        if (SendBlock(serverIndex) != 0) {
            m_transport.servStop(serverIndex);
            serverIndex = -1;
        }
    }

    g_sessionLog.Info("Send audio data thread to exit, channel id:%d.", serverIndex);
    if (serverIndex >= 0) {
        m_transport.servStop(serverIndex);
    }
    // The device behind m_input belongs to the source, so both raw pointers are cleared before
    // ownership is handed over.
    source->stop();
    m_input = nullptr;
    m_source = nullptr;
    media::RetireAudio(std::move(source));
}

int SpeakThread::ServeChannel(int sessionId) {
    const int channel = m_transport.getFreeChannel(sessionId);
    if (channel < 0) {
        g_sessionLog.Warn("No free channel to serve talk on, session id:%d, return %d.", sessionId, channel);
        m_stopWait->sleepFor(kServeRetryPause);
        return -1;
    }
    const int serverIndex =
        m_transport.servStart(sessionId, kServeWaitSec, static_cast<unsigned char>(channel));
    // A time-out has already used up its second of waiting. Other failures may return at once and
    // would make the loop spin without this pause.
    if (serverIndex < 0 && serverIndex != P2P_AV_ER_TIMEOUT) {
        g_sessionLog.Debug("Serving talk channel %d return %d.", channel, serverIndex);
        m_stopWait->sleepFor(kServeRetryPause);
    }
    return serverIndex;
}

int SpeakThread::SendBlock(int serverIndex) {
    if (!m_input || serverIndex < 0) {
        emit SendAudioResult(-1);
        return -1;
    }
    // Too little sound is no failure: returning 0 keeps the channel open, and the next pass looks
    // again.
    if (m_source->bytesAvailable() < kBlockBytes) {
        m_stopWait->sleepFor(kInputPoll);
        return 0;
    }
    if (m_input->read(m_pcm, kBlockBytes) < kBlockBytes) {
        return 0;
    }
    // 640 bytes are 320 samples and become 320 A-law bytes, which fill two frames of 160.
    audio::alawEncode(reinterpret_cast<const int16_t*>(m_pcm), kBlockBytes / 2, m_encoded);
    const int first = SendFrame(serverIndex, m_encoded, kFrameBytes);
    if (first != 0) {
        return first;
    }
    return SendFrame(serverIndex, m_encoded + kFrameBytes, kFrameBytes);
}

int SpeakThread::SendFrame(int serverIndex, const uint8_t* data, int size) {
    FrameInfo info;
    std::memcpy(&info, m_frameInfo, sizeof info);
    // The cast keeps the low 32 bits of the millisecond clock, so the stamp wraps about every 49.7
    // days.
    info.timestamp = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
    std::memcpy(m_frameInfo, &info, sizeof info);
    const int result = m_transport.sendAudioData(serverIndex, reinterpret_cast<const char*>(data), size,
                                                 m_frameInfo, sizeof info);
    // A frame that meets such a result is not offered again; the channel stays open and the loop
    // goes on with newer sound.
    if (p2pStreamGoesOn(result)) {
        g_sessionLog.Info("Sending audio data return %d, channel id:%d, thread continued.", result,
                          serverIndex);
        m_stopWait->sleepFor(kSendBackoff);
        return 0;
    }
    if (result == P2P_AV_ER_NO_DATA_YET) {
        m_stopWait->sleepFor(kSendBackoff);
        return 0;
    }
    if (result < 0) {
        emit SendAudioResult(result);
        g_sessionLog.Warn("Sending audio data return %d, chaennel id:%d, thread stop.", result, serverIndex);
        return result;
    }
    return 0;
}
