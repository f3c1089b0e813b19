#pragma once

// A camera reached by RTSP, beside the P2P cameras of the controller: its stream source and the
// same media threads a P2P camera has (frame thread with decoder and picture ring, listen thread,
// manual recorder), fed from the source instead of a P2P channel. The windows take its pictures,
// snapshots and recordings exactly as they take a P2P camera's.
//
// Its status uses the session thread's numbers (Online, Offline, Connecting, InvalidPassword), so
// the device list shows both kinds alike; Problem() tells why it is offline.
//
// Threads: every method on the thread that made it (the GUI thread); StatusChanged is queued to
// that thread from the source's worker.

#include "RtspSource.h"
#include "linkvane_export.h"

#include <QObject>
#include <QString>

#include <memory>

class FrameThread;
class ListenThread;
class QImage;
class RecordThread;

namespace rtsp {

class LINKVANE_EXPORT RtspCamera : public QObject {
    Q_OBJECT

public:
    RtspCamera(QString key, QString name, SourceOptions options, QObject* parent = nullptr);
    ~RtspCamera() override;

    const QString& Key() const { return m_key; }
    // Starts connecting; reconnects by itself until the camera is deleted.
    void Connect();
    int Status() const { return m_status; }
    SourceProblem Problem() const { return m_source->Problem(); }
    QString ShownUrl() const { return m_source->Shown(); }
    RtspSource& Source() { return *m_source; }

    bool StartRecvFrame();
    bool StopRecvFrame();
    bool IsPlaying() const;
    FrameThread* GetFrame() { return m_frame.get(); }
    // The latest picture, valid until the next snapshot; null before the first one.
    QImage* Snapshot();

    bool StartListen();
    bool StopListen();
    ListenThread* GetListen() { return m_listen.get(); }

    // Needs the picture running and the stream's size known; the file goes where the user's
    // recordings go, in the camera's folder. Sound is recorded when the stream has it.
    bool StartRecord(const QString& userName);
    bool StopRecord();
    bool IsRecording() const;
    RecordThread* GetRecord() { return m_recorder.get(); }

signals:
    void StatusChanged(QString key, int status);

private:
    void OnSourceState(SourceState state, SourceProblem problem);

    const QString m_key;
    int m_status;
    // The source outlives every thread that reads it: declared first, destroyed last.
    std::unique_ptr<RtspSource> m_source;
    std::unique_ptr<FrameThread> m_frame;
    std::unique_ptr<ListenThread> m_listen;
    std::unique_ptr<RecordThread> m_recorder;
    bool m_listenWanted = false;
};

} // namespace rtsp
