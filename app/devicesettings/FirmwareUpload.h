#pragma once

// Sends a firmware image to one camera in its 1000-byte chunks, a few at a time: only a small
// window of chunks waits in the camera's send queue, so a refused post or a lost session stops
// the upload at once and the chunks not sent yet are taken back. A camera that reconnects later
// never receives the rest of an abandoned image. The sender hands a chunk over only while the
// camera keeps taking them, so the upload advances at the camera's pace, and what the camera has
// taken is known from its confirmations, not guessed from what was handed over.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include "IOSendThread.h"

class Linkvane;

// A firmware image as read from its file: the bytes, or why they could not be read.
struct FirmwareImage {
    QByteArray bytes;
    QString error; // empty on success
};

// Reads the whole file, which must still hold `expectedSize` bytes. Blocks for as long as the disk
// takes (up to 32 MB): call it on a pool thread, never on the GUI thread.
FirmwareImage ReadFirmwareImage(const QString& path, qint64 expectedSize);

class FirmwareUpload : public QObject {
    Q_OBJECT
public:
    // Chunks allowed to wait in the send queue at once.
    static constexpr std::size_t kWindow = 32;

    FirmwareUpload(Linkvane* linkvane, const QString& uid, QByteArray image, QObject* parent = nullptr);
    ~FirmwareUpload() override;

    void Start();
    // Stops posting and takes back what was not sent; false only when the camera has confirmed
    // every chunk, so that it has the whole image whatever happens now.
    bool Cancel();

    // Still handing chunks over.
    bool Running() const { return m_running; }
    int ChunkCount() const { return m_count; }
    qint64 ImageSize() const { return m_image.size(); }
    int ChunksPosted() const { return m_next; }
    // Chunks of this upload the camera confirmed it took; chunks sent and not confirmed yet
    // (they still arrive after a Cancel); chunks whose session ended before a confirmation.
    int ChunksTaken() const;
    int ChunksUnconfirmed() const;
    int ChunksUnknown() const;

signals:
    // A chunk was refused, or the camera went away before it had confirmed every chunk (while
    // chunks were still being handed over or after the last one was); nothing more is sent.
    void Failed();
    // Every chunk has been handed to the camera's sender.
    void AllPosted();
    // After a cancel or a failure, once no chunk waits for the camera's confirmation any more:
    // ChunksTaken() is final then.
    void Settled();

private:
    void Pump();
    void OnStatusChanged(const QString& uid, int status);
    void OnUpgradeAnswer(const QString& uid, int result);
    // Ends the upload; true when chunks were still waiting and were taken back.
    bool Stop();
    void CheckSettled();
    IOSendThread::Deliveries DeliveriesSoFar() const;

    Linkvane* m_linkvane;
    QString m_uid;
    QByteArray m_image;
    QTimer m_timer;
    QTimer m_settleTimer;
    int m_count = 0;
    int m_next = 0;
    IOSendThread::Deliveries m_before; // the sender's counts when this upload started
    // The sender's channel ends when this upload started: the upload belongs to that session and
    // never goes on in the next one, however quickly the camera is back.
    std::uint64_t m_channelEndsBefore = 0;
    bool m_running = false;
    // Every chunk handed over, and the camera has not said yet that it has the whole image: a lost
    // session still cuts the upload short. The camera's answer ends it rather than the count of
    // confirmations, which the sender may not have heard in full when the camera restarts.
    bool m_confirming = false;
};
