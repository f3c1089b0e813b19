/*
 * A worker thread pulls video frames from one transport channel until it is stopped or the stream
 * fails for good. Each numbered frame is checked for gaps, passed on in encoded form, then
 * decoded; every decoded picture is either converted to RGB in a ring of slots and signalled, or
 * merely kept by reference while nobody watches. The channel index doubles as the run flag: a
 * negative value ends the loop. Control calls come from other threads through atomics and a
 * condition variable, while the decoder and its converters belong to the loop alone. A restart has
 * to wait for the old loop first.
 */
#include "FrameThread.h"

#include "SessionLog.h"
#include "media/FrameResult.h"
#include "media/MediaTransport.h"
#include "media/RgbConverter.h"
#include "media/RgbPictureRing.h"
#include "media/VideoCodec.h"
#include "media/VideoDecoder.h"
#include "records/Media.h"

#include "p2p/P2PClient.h"

#include <QCoreApplication>
#include <QMetaMethod>

#include <chrono>
#include <cstring>

namespace {

constexpr int kMaxFrameSize = 524288;
// Zeroed slack behind the largest frame, as FFmpeg's parsers expect behind any input.
constexpr int kFrameBufferSize = kMaxFrameSize + AV_INPUT_BUFFER_PADDING_SIZE;
// Longest pause while the channel has no frame; a frame that arrives meanwhile ends it at once.
constexpr unsigned int kNoDataWaitMs = 30;
// Errors in a row that pass silently: the sixth and each later one report a delay, until an
// accepted frame sets the count back to zero.
constexpr int kDelayAfterErrors = 5;

} // namespace

// Touched by the receive loop alone, so it has no lock. There are two converters because one
// picture may go out in both layouts, and each converter is set up for a single layout.
struct FrameThread::Decoding {
    media::VideoDecoder decoder;
    media::RgbConverter converter;
    media::RgbConverter sharedConverter{media::RgbLayout::Rgb32};
};

// Meeting point of the receive loop, which stores pictures, and Snapshot, which converts them on
// the caller's thread. That is why it has a converter of its own instead of borrowing one the loop
// may be using.
struct FrameThread::Unseen {
    std::mutex lock; // the held picture and the snapshot converter
    media::FramePtr picture{av_frame_alloc()};
    bool latest = false; // newer than the latest converted picture
    media::RgbConverter converter;
    // Lets the loop see without locking whether there is a picture to drop. It can be true while
    // latest is false, namely when taking the reference failed.
    std::atomic<bool> held{false};
};

FrameThread::FrameThread(media::MediaTransport* transport)
    : m_transport(transport ? *transport : media::p2pMediaTransport()),
      m_decoding(std::make_unique<Decoding>()), m_pictures(std::make_shared<media::RgbPictureRing>()),
      m_unseen(std::make_unique<Unseen>()) {}

// The loop uses the members and the QThread itself, so it must have ended before either is
// destroyed.
FrameThread::~FrameThread() {
    StopRecv(true);
}

void FrameThread::PrepareRecv(int avIndex) {
    StopRecv(true);
    m_transport.cleanVideoBuf(avIndex);
}

// The order matters: the old loop writes -1 to the index as it exits, so the new index may be set
// only after the wait, and it must be set before start() because run() leaves at once on a
// negative one.
void FrameThread::StartRecv(int avIndex, bool discardQueued) {
    StopRecv(true);
    if (discardQueued) {
        m_transport.cleanVideoBuf(avIndex);
    }
    m_avIndex = avIndex;
    start();
}

void FrameThread::StopRecv(bool wait) {
    {
        std::lock_guard guard(m_wakeLock);
        m_avIndex = -1;
    }
    m_wake.notify_all();
    // A slot connected directly to one of the signals runs on this very thread, which cannot wait
    // for itself; the loop then ends after that slot returns. In the no-data wait with a viewer,
    // stopping can take up to kNoDataWaitMs, as the notice does not reach that wait.
    if (wait && QThread::currentThread() != this) {
        QThread::wait();
    }
}

void FrameThread::SetOnlyRecv(bool onlyRecv) {
    m_onlyRecv = onlyRecv;
}

bool FrameThread::IsOnlyRecv() const {
    return m_onlyRecv;
}

// Turns false as soon as a stop is requested, even though the thread may still be finishing its
// last frame.
bool FrameThread::IsRecving() const {
    return m_avIndex >= 0;
}

void FrameThread::SetViewerWanted(bool wanted) {
    {
        std::lock_guard guard(m_wakeLock);
        m_viewerWanted = wanted;
    }
    // Only a pause for unseen pictures waits on this condition, and losing the viewer is no reason
    // to end one.
    if (wanted) {
        m_wake.notify_all();
    }
}

bool FrameThread::IsViewerWanted() const {
    return m_viewerWanted;
}

void FrameThread::SetUnseenBatchInterval(std::chrono::milliseconds interval) {
    m_unseenBatchMs = interval.count();
}

// Each counter is read by itself while the loop goes on, so the values may be a frame apart from
// one another.
FrameThreadStats FrameThread::Stats() const {
    FrameThreadStats stats;
    stats.framesReceived = m_counters.framesReceived;
    stats.framesIncomplete = m_counters.framesIncomplete;
    stats.picturesDecoded = m_counters.picturesDecoded;
    stats.picturesConverted = m_counters.picturesConverted;
    stats.picturesNotConverted = m_counters.picturesNotConverted;
    stats.picturesDroppedBusy = m_counters.picturesDroppedBusy;
    stats.decodeNanoseconds = m_counters.decodeNanoseconds;
    stats.unseenWaits = m_counters.unseenWaits;
    return stats;
}

QImage* FrameThread::Snapshot() {
    {
        // Held during the whole conversion, because the loop would otherwise release the picture's
        // data underneath it. The loop waits here if it has a new unseen picture to store.
        std::lock_guard<std::mutex> guard(m_unseen->lock);
        const AVFrame& held = *m_unseen->picture;
        if (m_unseen->latest && held.width > 0 && held.height > 0) {
            if (!m_unseen->converter.fits(held) && !m_unseen->converter.rebuild(held)) {
                return nullptr;
            }
            auto* rgb = new uint8_t[media::RgbConverter::bufferSize(held.width, held.height)];
            m_unseen->converter.convert(held, rgb);
            // The row length is given explicitly because QImage otherwise expects rows padded to 4
            // bytes: a width of 642 makes rows of 1926 bytes, which is no multiple of 4. The image
            // owns the buffer and frees it through the cleanup function.
            m_snapshot = std::make_unique<QImage>(
                rgb, held.width, held.height, 3 * held.width, QImage::Format_RGB888,
                [](void* buffer) { delete[] static_cast<uint8_t*>(buffer); }, rgb);
            return m_snapshot.get();
        }
    }
    // Reached when no unseen picture is newer than the last converted one.
    std::unique_ptr<QImage> copy = m_pictures->copyLatest();
    if (!copy) {
        return nullptr;
    }
    m_snapshot = std::move(copy);
    return m_snapshot.get();
}

// Any status but 1 ends receiving and blocks the caller until the loop is done; a later return to
// 1 does not start it again.
void FrameThread::OnStatusChanged(QString strUID, int status) {
    Q_UNUSED(strUID);
    if (status != 1) {
        StopRecv(true);
    }
}

void FrameThread::run() {
    if (!m_frameBuffer) {
        // Allocated once, zeroed, and kept across restarts. The transport is told the size without
        // the padding, so the slack behind the largest frame stays zero.
        m_frameBuffer = std::make_unique<char[]>(kFrameBufferSize);
    }
    unsigned int lastFrameNo = 0;
    int consecutiveErrors = 0;
    m_needKeyFrame = false;
    emit RecvFrameResult(media::kFrameStarted);

    for (;;) {
        const int avIndex = m_avIndex;
        if (avIndex < 0) {
            break;
        }
        unsigned int frameNo = 0;
        int size = 0;
        const Receive received = ReceiveOne(avIndex, &consecutiveErrors, &frameNo, &size);
        if (received == Receive::Stop) {
            break;
        }
        if (received == Receive::Frame) {
            HandleFrame(size, frameNo, &lastFrameNo, &consecutiveErrors);
        }
    }

    // A fatal code ended the loop on its own: the thread no longer receives.
    m_avIndex = -1;
    // Sent for every exit, after the gone or failed result if there was one. The index is already
    // negative, so a directly connected slot sees IsRecving() as false.
    emit RecvFrameResult(media::kFrameEnded);
    g_sessionLog.Info("Receive frame data thread to exit.");
    ReleaseDecoder();
}

FrameThread::Receive FrameThread::ReceiveOne(int avIndex, int* consecutiveErrors, unsigned int* frameNo,
                                             int* size) {
    // Cleared per call so that no frame is judged by the flags or codec of the one before.
    std::memset(m_frameInfo, 0, sizeof m_frameInfo);
    int actualSize = 0;
    int expectedSize = 0;
    int infoSize = 0;
    const int result =
        m_transport.recvFrameData(avIndex, m_frameBuffer.get(), kMaxFrameSize, &actualSize, &expectedSize,
                                  m_frameInfo, sizeof m_frameInfo, &infoSize, frameNo);
    if (result >= 0) {
        if (result > kMaxFrameSize) {
            // Never trust a size beyond the buffer: reading it would run past the allocation.
            g_sessionLog.Warn("Frame of %d bytes exceeds the receive buffer of %d bytes, dropped.", result,
                              kMaxFrameSize);
            return Receive::Again;
        }
        *size = result;
        return Receive::Frame;
    }
    if (result == P2P_AV_ER_NO_DATA_YET) {
        // With a viewer the wait ends on the next frame; without one the loop, having drained the
        // channel, sleeps for a whole batch. At 25 frames a second and 200 ms, about five frames
        // gather.
        if (m_viewerWanted) {
            m_transport.waitMedia(avIndex, P2P_MEDIA_VIDEO, kNoDataWaitMs);
        } else {
            WaitForUnseenBatch();
        }
        return Receive::Again;
    }
    if (p2pStreamGoesOn(result)) {
        if (++*consecutiveErrors > kDelayAfterErrors) {
            emit RecvFrameResult(media::kFrameDelayed);
        }
        if (result == P2P_AV_ER_BUFFER_TOO_SMALL) {
            g_sessionLog.Warn("Frame of %d bytes exceeds the receive buffer of %d bytes, dropped.",
                              expectedSize, kMaxFrameSize);
        }
        g_sessionLog.Info("Recviving frame data return %d, frmNo:%d, channel id:%d, thread continued.",
                          result, static_cast<int>(*frameNo), avIndex);
        return Receive::Again;
    }
    if (p2pIsGone(result)) {
        emit RecvFrameResult(media::kFrameSourceGone);
        g_sessionLog.Info("Recviving frame data return %d, channel id:%d, thread stop.", result, avIndex);
        return Receive::Stop;
    }
    emit RecvFrameResult(media::kFrameFailed);
    g_sessionLog.Warn("Recviving frame data return %d, channel id:%d, thread stop.", result, avIndex);
    return Receive::Stop;
}

// Waking for each frame of a camera nobody looks at costs a thread switch per frame on top of the
// decoding, nine cameras' worth on a small machine; a pause collects several frames that are then
// taken in one go. The channel holds far more than a pause's worth, and the recorders accept video
// up to half a second behind the sound, so a pause loses nothing.
void FrameThread::WaitForUnseenBatch() {
    std::unique_lock lock(m_wakeLock);
    const auto shownOrStopped = [this] { return m_avIndex < 0 || m_viewerWanted; };
    // The caller looked at the flag without the lock, so it is checked again here; a pause that
    // never starts is not counted.
    if (shownOrStopped()) {
        return;
    }
    ++m_counters.unseenWaits;
    m_wake.wait_for(lock, std::chrono::milliseconds(m_unseenBatchMs.load()), shownOrStopped);
}

void FrameThread::HandleFrame(int size, unsigned int frameNo, unsigned int* lastFrameNo,
                              int* consecutiveErrors) {
    FrameInfo info;
    std::memcpy(&info, m_frameInfo, sizeof info);
    const bool keyFrame = info.flags == records::kFrameFlagKey;
    // The last number stays unchanged on a gap, so everything up to the next key frame is dropped.
    // After frame 7, a non-key 9 fails against 8, and so does 10; a key frame 30 is accepted and
    // 31 follows on from it.
    if (frameNo != *lastFrameNo + 1 && !keyFrame) {
        g_sessionLog.Debug("Some parts of a frame are lost during receiving.");
        ++m_counters.framesIncomplete;
        return;
    }
    *lastFrameNo = frameNo;
    *consecutiveErrors = 0;
    ++m_counters.framesReceived;

    const AVCodecID codec = media::codecIdFor(info.codec_id);
    if (codec == AV_CODEC_ID_NONE) {
        g_sessionLog.Warn("Not support codec id(%d).", info.codec_id);
        return;
    }
    // Both pointers lead into buffers the next receive overwrites, so a receiver must take its
    // copy before its slot returns.
    emit RecvFrameData(m_frameInfo, m_frameBuffer.get(), size);

    if (m_onlyRecv) {
        m_needKeyFrame = true;
        return;
    }
    DecodeFrame(codec, keyFrame, size);
}

void FrameThread::DecodeFrame(int codec, bool keyFrame, int size) {
    if (m_needKeyFrame && !keyFrame) {
        return;
    }
    m_needKeyFrame = false;
    bool recreated = false;
    if (!m_decoding->decoder.prepare(static_cast<AVCodecID>(codec), &recreated)) {
        g_sessionLog.Error("Call InitDecoder function failed.");
        m_firstPicture = false;
        return;
    }
    // A new decoder makes its first picture announce kFrameStarted again, in addition to the one
    // sent when the loop began.
    if (recreated) {
        m_firstPicture = true;
    }
    const auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration delivering{};
    m_decoding->decoder.decode(reinterpret_cast<const uint8_t*>(m_frameBuffer.get()), size,
                               [this, &delivering](const AVFrame& picture) {
                                   const auto deliverStart = std::chrono::steady_clock::now();
                                   DeliverPicture(picture);
                                   delivering += std::chrono::steady_clock::now() - deliverStart;
                               });
    // Pictures are delivered from inside the decode call, so their time is taken out: 12 ms
    // overall with 5 ms of delivery counts as 7 ms.
    const auto decoding = std::chrono::steady_clock::now() - started - delivering;
    m_counters.decodeNanoseconds +=
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(decoding).count());
}

void FrameThread::DeliverPicture(const AVFrame& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        return;
    }
    ++m_counters.picturesDecoded;
    if (!m_viewerWanted) {
        // Keep a reference for a snapshot instead of converting a picture nobody sees.
        {
            std::lock_guard<std::mutex> guard(m_unseen->lock);
            // av_frame_ref needs an empty target; without this the buffers of the previous picture
            // would leak.
            av_frame_unref(m_unseen->picture.get());
            m_unseen->latest = av_frame_ref(m_unseen->picture.get(), &picture) == 0;
            m_unseen->held = true;
        }
        ++m_counters.picturesNotConverted;
        if (m_firstPicture) {
            m_firstPicture = false;
            emit RecvFrameResult(media::kFrameStarted);
        }
        return;
    }
    // The first picture after a viewer returns drops the held one, so that Snapshot goes back to
    // the converted pictures.
    if (m_unseen->held) {
        std::lock_guard<std::mutex> guard(m_unseen->lock);
        av_frame_unref(m_unseen->picture.get());
        m_unseen->latest = false;
        m_unseen->held = false;
    }
    const bool shared = isSignalConnected(QMetaMethod::fromSignal(&FrameThread::RecvPicture));
    // Without any receiver the raw form is still made: snapshots copy the latest picture.
    const bool raw = !shared || isSignalConnected(QMetaMethod::fromSignal(&FrameThread::RecvFrame));
    bool delivered = false;
    if (shared) {
        delivered = DeliverShared(picture) || delivered;
    }
    if (raw) {
        delivered = DeliverRaw(picture) || delivered;
    }
    // A picture sent in both forms still counts once.
    if (delivered) {
        ++m_counters.picturesConverted;
    }
    if (m_firstPicture) {
        m_firstPicture = false;
        emit RecvFrameResult(media::kFrameStarted);
    }
}

int FrameThread::ConvertIntoSlot(const AVFrame& picture, media::RgbConverter& converter, int maxSlots) {
    if (!converter.fits(picture) && !converter.rebuild(picture)) {
        return -1;
    }
    const int slot = m_pictures->acquire(picture.width, picture.height, converter.layout(), maxSlots);
    if (slot < 0) {
        // The receivers still hold every slot: skip this picture instead of queueing.
        ++m_counters.picturesDroppedBusy;
        return -1;
    }
    // Published only after the conversion is complete, so the latest picture is never a
    // half-written one.
    converter.convert(picture, m_pictures->data(slot));
    m_pictures->publish(slot);
    return slot;
}

bool FrameThread::DeliverShared(const AVFrame& picture) {
    const int slot = ConvertIntoSlot(picture, m_decoding->sharedConverter, media::RgbPictureRing::kMaxSlots);
    if (slot < 0) {
        return false;
    }
    // Nothing is released here, unlike in the raw path: the image itself keeps the slot until its
    // last copy is gone.
    emit RecvPicture(m_pictures->share(slot));
    return true;
}

bool FrameThread::DeliverRaw(const AVFrame& picture) {
    const int slot = ConvertIntoSlot(picture, m_decoding->converter, media::RgbPictureRing::kKeptSlots);
    if (slot < 0) {
        return false;
    }
    // Keeps the slot from being reused while RecvFrame deliveries that carry its bare pointer are
    // still queued.
    m_pictures->hold(slot);
    emit RecvFrame(m_pictures->data(slot), picture.width, picture.height);
    // The receivers live on the GUI thread: a notice queued there behind the RecvFrame deliveries
    // runs once each of them has copied the picture.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application, [pictures = m_pictures, slot] { pictures->release(slot); }, Qt::QueuedConnection);
    } else {
        m_pictures->release(slot);
    }
    return true;
}

// Runs on the receive thread as its last step, so the decoder and converters are idle; the unseen
// picture still needs the lock, since Snapshot may be called at any moment.
void FrameThread::ReleaseDecoder() {
    m_decoding->decoder.release();
    m_firstPicture = false;
    m_decoding->converter.release();
    m_decoding->sharedConverter.release();
    m_pictures->retire();
    std::lock_guard<std::mutex> guard(m_unseen->lock);
    av_frame_unref(m_unseen->picture.get());
    m_unseen->latest = false;
    m_unseen->held = false;
    m_unseen->converter.release();
}
