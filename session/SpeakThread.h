#pragma once

// Talk: records the user's voice from the default input device, encodes it as G.711 A-law and
// sends it on a channel this side serves on the camera's session (the camera opens it once it
// has been told to start its speaker).

#include "linkvane_export.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

class QAudioSource;
class QIODevice;

namespace media {
class MediaTransport;
class StopWait;
} // namespace media

class LINKVANE_EXPORT SpeakThread : public QThread {
    Q_OBJECT

public:
    // transport: null for the P2P layer.
    explicit SpeakThread(media::MediaTransport* transport = nullptr);
    ~SpeakThread() override;

    // Stores the session and starts the loop unless it runs (then only the session changes).
    void StartSpeak(int sessionId);
    // Ends the loop; a serve that waits for the camera notices it within a second.
    void StopSpeak(bool wait);
    bool IsSpeaking() const;

signals:
    void SendAudioResult(int result);

public slots:
    void OnStatusChanged(QString strUID, int status);

protected:
    void run() override;

private:
    int ServeChannel(int sessionId);
    int SendBlock(int serverIndex);
    int SendFrame(int serverIndex, const uint8_t* data, int size);

    media::MediaTransport& m_transport;
    std::atomic<int> m_sessionId{-1};
    std::unique_ptr<media::StopWait> m_stopWait;

    // Used by the send loop only.
    QAudioSource* m_source = nullptr;
    QIODevice* m_input = nullptr;
    alignas(4) char m_frameInfo[16] = {};
    char m_pcm[640] = {};
    uint8_t m_encoded[320] = {};
};
