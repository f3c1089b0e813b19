#pragma once

// Decodes the pictures a drag over a recording or a frame step asks for, on a worker thread of
// its own, so that the window never waits for FFmpeg. Only the newest request counts: one asked
// while the worker is busy replaces any that had not started, and a picture whose request was
// overtaken while it decoded is dropped instead of sent. Pictures arrive as PictureReady, queued
// to the receiver's thread.

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

class ScrubDecoder : public QObject {
    Q_OBJECT
public:
    enum class Kind {
        KeyFrame,  // the key frame at or before the moment
        NextFrame, // the picture after the one at the moment
        PreviousFrame,
    };
    struct Request {
        QString path;
        Kind kind = Kind::KeyFrame;
        double seconds = 0;
        // With KeyFrame: the moment as a share (0 to 1) of the file's length instead of seconds.
        std::optional<double> fraction;
    };

    explicit ScrubDecoder(QObject* parent = nullptr);
    ~ScrubDecoder() override; // stops the worker; a request in progress finishes its picture first

    // The request's number, counting from 1; later requests have higher numbers.
    quint64 Ask(Request request);
    // Requests that were replaced or overtaken before their picture went out.
    quint64 Dropped() const { return m_dropped.load(); }

signals:
    // The picture for request `number`, at `seconds` into `path`, whose length is `duration`.
    void PictureReady(quint64 number, QString path, QImage picture, double seconds, double duration);
    // Request `number` gave no picture (unreadable file, before the first or past the last).
    void NoPicture(quint64 number, QString path);

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Request> m_pending;
    quint64 m_pendingNumber = 0;
    bool m_stopping = false;
    std::atomic<quint64> m_newest{0};
    std::atomic<quint64> m_dropped{0};
    std::thread m_worker; // last: it starts once everything it reads exists
};
