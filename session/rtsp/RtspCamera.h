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

    enum class Recording { Manual, Schedule };
    // The file goes where the user's recordings go, in the camera's folder; sound is recorded
    // when the stream has it. A manual recording needs the picture running; a schedule recording
    // starts the stream hidden when nobody watches. Both need the stream's size known (online).
    bool StartRecord(const QString& userName, Recording kind = Recording::Manual);
    bool StopRecord(Recording kind = Recording::Manual);
    bool IsRecording(Recording kind) const;
    // Either recording runs: the streams then stay received while nobody watches.
    bool IsRecording() const;
    RecordThread* GetRecord(Recording kind = Recording::Manual);

signals:
    void StatusChanged(QString key, int status);

private:
    void OnSourceState(SourceState state, SourceProblem problem);
    RecordThread& RecorderOf(Recording kind) const;
    void ConnectRecorder(RecordThread& recorder);
    void DisconnectRecorder(RecordThread& recorder);

    const QString m_key;
    int m_status;
    // The source outlives every thread that reads it: declared first, destroyed last.
    std::unique_ptr<RtspSource> m_source;
    std::unique_ptr<FrameThread> m_frame;
    std::unique_ptr<ListenThread> m_listen;
    std::unique_ptr<RecordThread> m_recorder;
    std::unique_ptr<RecordThread> m_scheduleRecorder;
    bool m_listenWanted = false;
};

} // namespace rtsp
