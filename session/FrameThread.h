#pragma once

// A camera's live video: receives frames from its AV channel, hands each accepted frame to the
// recorders, decodes H.264 or Motion JPEG and delivers every picture as packed RGB24 rows.

#include "linkvane_export.h"

#include <QImage>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

struct AVFrame;

// Counters of one frame thread since it was made, read at any time from any thread.
struct FrameThreadStats {
    std::uint64_t framesReceived = 0;       // complete frames taken from the channel
    std::uint64_t framesIncomplete = 0;     // frames with lost parts, thrown away
    std::uint64_t picturesDecoded = 0;
    std::uint64_t picturesConverted = 0;    // converted to RGB and handed out by RecvFrame
    std::uint64_t picturesNotConverted = 0; // decoded while nobody looked at the camera
    std::uint64_t picturesDroppedBusy = 0;  // not handed out: every receiver was still busy
    std::uint64_t decodeNanoseconds = 0;    // time spent in the decoder
    std::uint64_t unseenWaits = 0;          // pauses between batches of frames while nobody looked
};

namespace media {
class MediaTransport;
class RgbConverter;
class RgbPictureRing;
} // namespace media

class LINKVANE_EXPORT FrameThread : public QThread {
    Q_OBJECT

public:
    // transport: null for the P2P layer.
    explicit FrameThread(media::MediaTransport* transport = nullptr);
    ~FrameThread() override;

    // Stops any running loop, discards the channel's queued video and starts receiving on it.
    // A caller that asks the camera to start sending first calls PrepareRecv before asking and
    // then StartRecv without the discard, so that the first key frame, which may arrive before
    // the worker starts, is not thrown away with the stale frames.
    void PrepareRecv(int avIndex);
    void StartRecv(int avIndex, bool discardQueued = true);
    // Asks the loop to end; with wait, returns once it has.
    void StopRecv(bool wait);
    // While set, frames still reach the recorders but are neither decoded nor shown.
    void SetOnlyRecv(bool onlyRecv);
    bool IsOnlyRecv() const;
    bool IsRecving() const;
    // Whether a tile shows the camera now. While nobody looks, pictures are still decoded (so
    // that showing them again needs no key frame) but neither converted nor handed out; the
    // snapshot converts the latest one on demand. Set by default.
    // Nobody waits for such pictures, so the loop then takes the channel's frames in batches,
    // one pause of the batch interval between them, instead of waking for every frame. Wanting
    // the pictures again or stopping ends a pause at once.
    void SetViewerWanted(bool wanted);
    bool IsViewerWanted() const;
    // 200 ms unless set; read at each pause.
    void SetUnseenBatchInterval(std::chrono::milliseconds interval);
    FrameThreadStats Stats() const;
    // The latest picture as a copy owned by this thread (valid until the next call), or null when
    // no picture exists.
    QImage* Snapshot();

signals:
    void RecvFrameResult(int result);
    // The picture as RGB24 rows of 3 × width bytes, readable until the receiving slot returns.
    void RecvFrame(const uint8_t* data, int width, int height);
    // The same picture for receivers that keep it to paint: 32-bit RGB (QImage::Format_RGB32,
    // which the painter draws several times faster than RGB24) in a buffer the image holds until
    // its last copy is gone, so keeping it costs no copy. Converted only while connected; a
    // picture goes out through each of the two signals that has receivers.
    void RecvPicture(const QImage& picture);
    void RecvFrameData(const void* pFrameInfo, const char* pszData, int size);

public slots:
    void OnStatusChanged(QString strUID, int status);

protected:
    void run() override;

private:
    enum class Receive { Frame, Again, Stop };
    Receive ReceiveOne(int avIndex, int* consecutiveErrors, unsigned int* frameNo, int* size);
    void HandleFrame(int size, unsigned int frameNo, unsigned int* lastFrameNo, int* consecutiveErrors);
    void WaitForUnseenBatch();
    void DecodeFrame(int codec, bool keyFrame, int size);
    void DeliverPicture(const AVFrame& picture);
    // Converts into a free slot of the ring and makes it the latest picture; -1 when none is free.
    int ConvertIntoSlot(const AVFrame& picture, media::RgbConverter& converter, int maxSlots);
    bool DeliverRaw(const AVFrame& picture);
    bool DeliverShared(const AVFrame& picture);
    void ReleaseDecoder();

    media::MediaTransport& m_transport;
    std::atomic<int> m_avIndex{-1};
    std::atomic<bool> m_onlyRecv{false};
    std::atomic<bool> m_viewerWanted{true};
    std::atomic<std::chrono::milliseconds::rep> m_unseenBatchMs{200};
    // Ends the pause between unseen batches. Stopping and wanting the pictures change their flag
    // under this lock, so that neither slips in between the loop's look at them and its wait.
    std::mutex m_wakeLock;
    std::condition_variable m_wake;

    struct Counters {
        std::atomic<std::uint64_t> framesReceived{0};
        std::atomic<std::uint64_t> framesIncomplete{0};
        std::atomic<std::uint64_t> picturesDecoded{0};
        std::atomic<std::uint64_t> picturesConverted{0};
        std::atomic<std::uint64_t> picturesNotConverted{0};
        std::atomic<std::uint64_t> picturesDroppedBusy{0};
        std::atomic<std::uint64_t> decodeNanoseconds{0};
        std::atomic<std::uint64_t> unseenWaits{0};
    };
    Counters m_counters;

    // Used by the receive loop only.
    std::unique_ptr<char[]> m_frameBuffer;
    alignas(4) char m_frameInfo[16] = {};
    struct Decoding; // decoder and RGB converter, kept out of this header with FFmpeg's
    std::unique_ptr<Decoding> m_decoding;
    bool m_firstPicture = false;
    // After frames skipped in only-receive mode the decoder waits for a key frame, so that it
    // never decodes across the hole.
    bool m_needKeyFrame = true;

    // Shared with the delivery notices still queued when the thread object is deleted, so that a
    // picture stays readable until its receivers are done with it.
    std::shared_ptr<media::RgbPictureRing> m_pictures = nullptr;
    std::unique_ptr<QImage> m_snapshot;

    // The latest decoded picture while nobody looks (a reference, not a copy), for snapshots.
    struct Unseen;
    std::unique_ptr<Unseen> m_unseen;
};
