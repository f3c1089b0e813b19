#include "ScrubDecoder.h"

#include "RecordingFrames.h"

ScrubDecoder::ScrubDecoder(QObject* parent) : QObject(parent), m_worker([this] { Run(); }) {}

ScrubDecoder::~ScrubDecoder() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

quint64 ScrubDecoder::Ask(Request request) {
    quint64 number = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_pending) {
            m_dropped.fetch_add(1);
        }
        number = ++m_pendingNumber;
        m_pending = std::move(request);
        m_newest.store(number);
    }
    m_wake.notify_one();
    return number;
}

void ScrubDecoder::Run() {
    RecordingFrames frames;
    for (;;) {
        Request request;
        quint64 number = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_pending.has_value(); });
            if (m_stopping) {
                return;
            }
            request = std::move(*m_pending);
            m_pending.reset();
            number = m_pendingNumber;
        }
        if (frames.Path() != request.path && !frames.Open(request.path)) {
            emit NoPicture(number, request.path);
            continue;
        }
        const double seconds = request.fraction ? *request.fraction * frames.Duration() : request.seconds;
        std::optional<RecordingFrames::Picture> picture;
        switch (request.kind) {
        case Kind::KeyFrame:
            picture = frames.KeyFrameAt(seconds);
            break;
        case Kind::NextFrame:
            picture = frames.FrameAfter(seconds);
            break;
        case Kind::PreviousFrame:
            picture = frames.FrameBefore(seconds);
            break;
        }
        if (m_newest.load() != number) {
            // Overtaken while decoding: the newer request shows its own picture.
            m_dropped.fetch_add(1);
            continue;
        }
        if (!picture) {
            emit NoPicture(number, request.path);
            continue;
        }
        emit PictureReady(number, request.path, std::move(picture->image), picture->seconds, frames.Duration());
    }
}
