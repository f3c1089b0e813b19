#pragma once

// A recording on a camera's card brought to this computer for a clip: played back from the
// camera (remote playback) and written by a recorder of its own, as it arrives, into a hidden
// folder beside the local recordings, until the stream has passed the out mark or the recording
// ends. The pictures are not decoded meanwhile and the sound is not played.
//
// A link that drops, a camera that stops sending or refuses the playback fails the fetch, and the
// folder with everything written so far is removed: nothing half-written is kept. So is it when
// the fetch object goes (the export's window closed, or the export's end).

#include "Event.h"
#include "record/RecordingList.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class Linkvane;
class RecordThread;

class CardClipFetch : public QObject {
    Q_OBJECT
public:
    // How long the camera may send nothing before the link counts as dropped.
    static constexpr int kSilenceMs = 10000;

    CardClipFetch(Linkvane* session, const QString& userName, Event recording, QDateTime out, QObject* parent = nullptr);
    ~CardClipFetch() override;

    bool Start();
    void Cancel();
    void SetSilenceLimit(int milliseconds) { m_silence.setInterval(milliseconds); }
    QString folder() const { return m_folder; }
    const QString& uid() const { return m_recording.UID; }

signals:
    void Progress(int permille);
    // The fetched files, in time order, each with the time on the card its first frame stands for.
    void Fetched(QList<record::RecordingFile> files);
    // cancelled: asked for (no message); otherwise the link dropped or the camera refused.
    void Failed(bool cancelled);

private:
    void OnPlaybackResp(QString strUID, int playCmd, int channelID);
    void OnStatusChanged(QString strUID, int status);
    void OnFrame(const void* info);
    void Finish();
    void OnRecorded();
    void Fail(bool cancelled);
    void TearDown();
    void RemoveFolder();
    void RemoveLeftovers() const;

    Linkvane* m_session;
    const Event m_recording;
    const qint64 m_wantedMs; // from the recording's start to the out mark
    const QString m_key;
    QString m_folder;
    QString m_folderName;
    QString m_userName;
    std::unique_ptr<RecordThread> m_recorder;
    QList<QMetaObject::Connection> m_connections;
    QTimer m_silence;
    std::atomic<bool> m_passedOut{false};
    std::atomic<int64_t> m_firstTimestamp{-1};
    std::atomic<int> m_lastPermille{-1};
    std::atomic<int> m_frames{0};
    bool m_streaming = false;
    bool m_done = false;
    bool m_failed = false;
};
