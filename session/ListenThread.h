#pragma once

// A camera's sound: receives its audio frames, decodes IMA ADPCM or G.711 A-law to 16-bit PCM,
// plays it on the default output device and hands the PCM to the recorders.

#include "linkvane_export.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

class QAudioDevice;
class QAudioSink;
class QIODevice;

namespace audio {
class ImaAdpcmDecoder;
}
namespace media {
class MediaTransport;
class StopWait;
} // namespace media

class LINKVANE_EXPORT ListenThread : public QThread {
    Q_OBJECT

public:
    // transport: null for the P2P layer.
    explicit ListenThread(media::MediaTransport* transport = nullptr);
    ~ListenThread() override;

    // Stops any running loop, then starts receiving on the channel. Without an output device
    // that plays the camera format it emits RecvAudioResult(-1) and stays stopped.
    void StartRecv(int avIndex);
    void StopRecv(bool wait);
    // While set, frames are decoded and handed to the recorders but not played.
    void SetOnlyRecv(bool onlyRecv);
    bool IsOnlyRecv() const;
    bool IsRecving() const;

signals:
    void RecvAudioResult(int result);
    void RecvAudioData(const void* pFrameInfo, const char* pszData, int size);

public slots:
    void OnStatusChanged(QString strUID, int status);

protected:
    void run() override;

private:
    enum class Pass { Receive, Skip };
    Pass DecideBuffering(int avIndex, int queued, bool* playing);
    bool ReceiveOne(int avIndex);
    int Decode(uint16_t codec, int size);
    void Play(int pcmBytes);

    media::MediaTransport& m_transport;
    std::atomic<int> m_avIndex{-1};
    std::atomic<bool> m_onlyRecv{false};
    std::unique_ptr<media::StopWait> m_stopWait;
    std::unique_ptr<QAudioDevice> m_outputDevice; // chosen by StartRecv, opened by the loop

    // Used by the receive loop only. The sink lives on the loop's thread, which writes to it.
    std::unique_ptr<audio::ImaAdpcmDecoder> m_adpcm;
    std::unique_ptr<char[]> m_receiveBuffer;
    std::unique_ptr<int16_t[]> m_pcm;
    alignas(4) char m_frameInfo[16] = {};
    QAudioSink* m_sink = nullptr;
    QIODevice* m_output = nullptr;
};
