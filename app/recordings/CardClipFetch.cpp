#include "CardClipFetch.h"

#include "AppLog.h"
#include "FrameThread.h"
#include "Linkvane.h"
#include "ListenThread.h"
#include "RecordThread.h"
#include "SessionThread.h"
#include "record/RecordPaths.h"
#include "records/Media.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

const QString kPlaybackSuffix = QStringLiteral("_PLAYBACK");
constexpr int kStarted = 16;
constexpr int kStopped = 1;
constexpr int kEnded = 7;
// The stream is fetched a little past the out mark, so its last picture is in.
constexpr qint64 kPastOutMs = 1000;

} // namespace

CardClipFetch::CardClipFetch(Linkvane* session, const QString& userName, Event recording, QDateTime out, QObject* parent)
    : QObject(parent), m_session(session), m_recording(std::move(recording)),
      m_wantedMs(std::max<qint64>(1, m_recording.StartTime().msecsTo(out)) + kPastOutMs),
      m_key(m_recording.UID + kPlaybackSuffix), m_userName(userName) {
    m_folderName = QStringLiteral(".clip-fetch-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    m_folder = record::RecordingFolder(record::SaveDirectory(userName), m_folderName);
    m_silence.setSingleShot(true);
    m_silence.setInterval(kSilenceMs);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        g_appLog.Warn("The card recording of %s sent nothing for %d ms; the fetch is given up.",
                      qPrintable(m_recording.UID), m_silence.interval());
        Fail(false);
    });
}

CardClipFetch::~CardClipFetch() {
    TearDown();
    if (m_recorder) {
        // The last file must be closed before its folder can go.
        m_recorder->StopRecord(true);
        m_recorder.reset();
    }
    RemoveFolder();
}

// Copies that a crash or a kill left behind: one program runs per user, and it fetches one card
// recording at a time, so any other fetch folder is a leftover.
void CardClipFetch::RemoveLeftovers() const {
    const QDir videos(QFileInfo(m_folder).absolutePath());
    for (const QString& name : videos.entryList({QStringLiteral(".clip-fetch-*")}, QDir::Dirs | QDir::Hidden)) {
        if (name != m_folderName) {
            g_appLog.Info("A card copy left by an earlier export is removed: %s.", qUtf8Printable(videos.filePath(name)));
            QDir(videos.filePath(name)).removeRecursively();
        }
    }
}

bool CardClipFetch::Start() {
    RemoveLeftovers();
    SessionThread* camera = m_session ? m_session->GetSession(m_recording.UID) : nullptr;
    if (camera == nullptr || !m_session->IsConnected(m_recording.UID)) {
        return false;
    }
    m_connections.append(connect(camera, &SessionThread::PlaybackResp, this, &CardClipFetch::OnPlaybackResp));
    m_connections.append(connect(camera, &SessionThread::StatusChanged, this, &CardClipFetch::OnStatusChanged));
    if (!m_session->StartPlayback(m_recording.UID, m_recording.time)) {
        TearDown();
        return false;
    }
    m_silence.start();
    return true;
}

void CardClipFetch::Cancel() {
    Fail(true);
}

void CardClipFetch::OnPlaybackResp(QString strUID, int playCmd, int channelID) {
    if (strUID != m_recording.UID || m_done) {
        return;
    }
    if (playCmd == kStarted && !m_streaming) {
        FrameThread* frames = m_session->GetFrame(m_key);
        ListenThread* sound = m_session->GetListen(m_key);
        if (channelID < 0 || frames == nullptr || sound == nullptr) {
            Fail(false);
            return;
        }
        m_streaming = true;
        m_recorder = std::make_unique<RecordThread>(m_recording.UID);
        m_recorder->SetUserName(m_userName);
        m_recorder->SetFolderName(m_folderName);
        if (const auto* quality = m_session->GetVideoQuality(m_recording.UID)) {
            m_recorder->SetVideoQuality(*quality);
        }
        m_recorder->SetHaveAudio(true);
        connect(m_recorder.get(), &RecordThread::RecordFinished, this, &CardClipFetch::OnRecorded);
        m_recorder->StartRecord();
        // Written as they arrive, on the receiving threads, as the camera's own recorder does.
        m_connections.append(connect(frames, &FrameThread::RecvFrameData, m_recorder.get(),
                                     &RecordThread::OnRecordFrameData, Qt::DirectConnection));
        m_connections.append(connect(sound, &ListenThread::RecvAudioData, m_recorder.get(),
                                     &RecordThread::OnRecordListenData, Qt::DirectConnection));
        m_connections.append(connect(
            frames, &FrameThread::RecvFrameData, this,
            [this](const void* info, const char*, int) { OnFrame(info); }, Qt::DirectConnection));
        frames->SetOnlyRecv(true);
        sound->SetOnlyRecv(true);
        m_session->RecvPlayback(m_key, channelID);
        return;
    }
    if (playCmd == kEnded || playCmd == kStopped) {
        // The recording ended before the out mark: what came is the whole of it.
        if (m_streaming && m_frames.load() > 0 && playCmd == kEnded) {
            Finish();
        } else {
            Fail(false);
        }
    }
}

void CardClipFetch::OnStatusChanged(QString strUID, int status) {
    if (strUID == m_recording.UID && status != SessionThread::Status_Online && !m_done) {
        g_appLog.Warn("The link to %s dropped while its card recording was fetched.", qPrintable(strUID));
        Fail(false);
    }
}

// On the frame thread.
void CardClipFetch::OnFrame(const void* info) {
    const auto* header = static_cast<const FrameInfo*>(info);
    int64_t first = m_firstTimestamp.load();
    if (first < 0) {
        m_firstTimestamp.compare_exchange_strong(first, header->timestamp);
        first = m_firstTimestamp.load();
    }
    ++m_frames;
    const int64_t elapsed = int64_t(header->timestamp) - first;
    const int permille = static_cast<int>(std::clamp<int64_t>(elapsed * 1000 / m_wantedMs, 0, 1000));
    if (m_lastPermille.exchange(permille) != permille) {
        QMetaObject::invokeMethod(this, [this, permille] {
            // Posted before a cancel or a failure, it would show the ended fetch as running again.
            if (m_done) {
                return;
            }
            m_silence.start();
            emit Progress(permille);
        }, Qt::QueuedConnection);
    }
    if (elapsed >= m_wantedMs && !m_passedOut.exchange(true)) {
        QMetaObject::invokeMethod(this, &CardClipFetch::Finish, Qt::QueuedConnection);
    }
}

void CardClipFetch::Finish() {
    if (m_done) {
        return;
    }
    m_done = true;
    TearDown(); // the recorder finishes its file on its own thread, then OnRecorded
}

void CardClipFetch::OnRecorded() {
    if (m_failed) {
        RemoveFolder();
        return;
    }
    if (!m_done) {
        // The recorder stopped by itself (a full disk, a file it could not open).
        Fail(false);
        return;
    }
    // The recorder's files are named by the time they were written; their place on the card
    // counts from the recording's start.
    QList<record::RecordingFile> files = record::ListRecordings(m_folder, QDate(1970, 1, 1), QDate(9999, 1, 1));
    if (files.isEmpty()) {
        g_appLog.Warn("The card recording of %s gave no file to export.", qPrintable(m_recording.UID));
        RemoveFolder();
        emit Failed(false);
        return;
    }
    // Each copy is named for its place on the card, as a local recording is named for its start,
    // so that the manifest names what the camera recorded.
    const QDateTime written = files.front().start;
    for (record::RecordingFile& file : files) {
        file.start = m_recording.StartTime().addSecs(written.secsTo(file.start));
        file.state = record::RecordingState::Complete;
        const QString named = QFileInfo(file.path).dir().filePath(record::RecordingFileName(file.start));
        if (named != file.path && QFile::rename(file.path, named)) {
            file.path = named;
        }
    }
    emit Fetched(files);
}

void CardClipFetch::Fail(bool cancelled) {
    if (m_done) {
        return;
    }
    m_done = true;
    m_failed = true;
    const bool recording = m_recorder != nullptr;
    TearDown();
    if (!recording) {
        RemoveFolder();
    } // else OnRecorded removes it once the recorder's file is closed
    emit Failed(cancelled);
}

void CardClipFetch::TearDown() {
    m_silence.stop();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    if (m_streaming && m_session) {
        m_streaming = false;
        // Stopping waits for the receiving threads, so no frame is on its way into this object
        // any more. When the camera cannot be told (its link is gone), they are stopped here.
        const bool stopped = m_session->StopPlayback(m_recording.UID, m_recording.time);
        if (FrameThread* frames = m_session->GetFrame(m_key)) {
            if (!stopped) {
                frames->StopRecv(true);
            }
            frames->SetOnlyRecv(false);
        }
        if (ListenThread* sound = m_session->GetListen(m_key)) {
            if (!stopped) {
                sound->StopRecv(true);
            }
            sound->SetOnlyRecv(false);
        }
    }
    if (m_recorder && m_recorder->IsRecording()) {
        // The frame threads are stopped and disconnected: nothing reaches the recorder any more.
        // It finishes its file on its own thread and then says so (OnRecorded).
        m_recorder->StopRecord(false);
    }
}

void CardClipFetch::RemoveFolder() {
    if (QFileInfo(m_folder).isDir()) {
        QDir(m_folder).removeRecursively();
    }
}
