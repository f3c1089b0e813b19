/*
 * Ties one RTSP source to the threads that show, play and record it. Frames go from the source to
 * the frame and listen threads, whose signals feed up to two recorders. Watching, listening and
 * recording share those two threads, so each stop first checks whether a recording still needs
 * them and then hides the stream instead of ending it. Source states arrive on a worker thread and
 * are queued to this object's thread before the status changes.
 */
#include "RtspCamera.h"

#include "FrameThread.h"
#include "ListenThread.h"
#include "RecordThread.h"
#include "SessionLog.h"
#include "SessionThread.h"

#include <QImage>
#include <QMetaObject>

namespace rtsp {

namespace {

// Offline and Stopped share one result, where only a refused password is told apart; the other
// problems all show as plain offline.
int StatusFor(SourceState state, SourceProblem problem) {
    switch (state) {
    case SourceState::Online:
        return SessionThread::Status_Online;
    case SourceState::Connecting:
        return SessionThread::Status_Connecting;
    case SourceState::Offline:
    case SourceState::Stopped:
        break;
    }
    return problem == SourceProblem::WrongPassword ? SessionThread::Status_InvalidPassword
                                                   : SessionThread::Status_Offline;
}

} // namespace

RtspCamera::RtspCamera(QString key, QString name, SourceOptions options, QObject* parent)
    : QObject(parent), m_key(std::move(key)), m_status(SessionThread::Status_Offline),
      m_source(std::make_unique<RtspSource>(std::move(options),
                                            [this](SourceState state, SourceProblem problem) {
                                                OnSourceState(state, problem);
                                            })),
      m_frame(std::make_unique<FrameThread>(m_source.get())),
      m_listen(std::make_unique<ListenThread>(m_source.get())),
      m_recorder(std::make_unique<RecordThread>(m_key)), m_scheduleRecorder(std::make_unique<RecordThread>(m_key)) {
    m_recorder->SetFolderName(name);
    m_scheduleRecorder->SetFolderName(name);
}

// Stop() still reports Stopped through the listener, so it runs here while the members exist. The
// source's own destructor stops it again, but the state is then unchanged and the listener stays
// silent.
RtspCamera::~RtspCamera() {
    // Recorder first (it finishes its file from what the threads gave it), then the readers,
    // then the source they read.
    m_recorder->StopRecord(false);
    m_scheduleRecorder->StopRecord(false);
    m_recorder->StopRecord(true);
    m_scheduleRecorder->StopRecord(true);
    m_frame->StopRecv(true);
    m_listen->StopRecv(true);
    m_source->Stop();
}

void RtspCamera::Connect() {
    m_source->Start();
}

void RtspCamera::OnSourceState(SourceState state, SourceProblem problem) {
    const int status = StatusFor(state, problem);
    // From the source's worker: the status lives on this object's thread.
    QMetaObject::invokeMethod(
        this,
        [this, status] {
            // Compared here and not on the worker, because m_status is written only on this
            // thread. Several source states can map to one status, and such a change emits
            // nothing.
            if (status == m_status)
                return;
            m_status = status;
            emit StatusChanged(m_key, status);
        },
        Qt::QueuedConnection);
}

bool RtspCamera::StartRecvFrame() {
    // The thread may already run hidden for a recording; clearing the flag then shows the stream
    // without a restart.
    if (m_frame->IsRecving()) {
        m_frame->SetOnlyRecv(false);
        return true;
    }
    m_frame->SetOnlyRecv(false);
    m_frame->StartRecv(0);
    return true;
}

bool RtspCamera::StopRecvFrame() {
    if (IsRecording()) {
        // The recording goes on from the stream nobody watches.
        m_frame->SetOnlyRecv(true);
        return true;
    }
    m_frame->StopRecv(true);
    return true;
}

// Also true while the frame thread runs hidden for a recording.
bool RtspCamera::IsPlaying() const {
    return m_frame->IsRecving();
}

QImage* RtspCamera::Snapshot() {
    return m_frame->Snapshot();
}

bool RtspCamera::StartListen() {
    // Remembers that somebody listens, apart from whether the thread runs; StopRecord reads it to
    // decide if the thread may end.
    m_listenWanted = true;
    if (m_listen->IsRecving()) {
        m_listen->SetOnlyRecv(false);
        return true;
    }
    m_listen->SetOnlyRecv(false);
    m_listen->StartRecv(0);
    return true;
}

bool RtspCamera::StopListen() {
    m_listenWanted = false;
    if (IsRecording()) {
        m_listen->SetOnlyRecv(true);
        return true;
    }
    m_listen->StopRecv(true);
    return true;
}

RecordThread& RtspCamera::RecorderOf(Recording kind) const {
    return kind == Recording::Manual ? *m_recorder : *m_scheduleRecorder;
}

RecordThread* RtspCamera::GetRecord(Recording kind) {
    return &RecorderOf(kind);
}

void RtspCamera::ConnectRecorder(RecordThread& recorder) {
    // A recorder started twice would otherwise be connected twice and get every frame double.
    DisconnectRecorder(recorder);
    // Direct, so the recorder's slot runs at once in the thread that emits the frame, without
    // going through an event loop.
    QObject::connect(m_frame.get(), &FrameThread::RecvFrameData, &recorder, &RecordThread::OnRecordFrameData,
                     Qt::DirectConnection);
    QObject::connect(m_listen.get(), &ListenThread::RecvAudioData, &recorder, &RecordThread::OnRecordListenData,
                     Qt::DirectConnection);
}

void RtspCamera::DisconnectRecorder(RecordThread& recorder) {
    QObject::disconnect(m_frame.get(), &FrameThread::RecvFrameData, &recorder, &RecordThread::OnRecordFrameData);
    QObject::disconnect(m_listen.get(), &ListenThread::RecvAudioData, &recorder, &RecordThread::OnRecordListenData);
}

bool RtspCamera::StartRecord(const QString& userName, Recording kind) {
    if (kind == Recording::Manual && !IsPlaying())
        return false;
    // The session description does not always give the size; then the decoded picture does.
    int width = m_source->VideoWidth();
    int height = m_source->VideoHeight();
    if ((width <= 0 || height <= 0) && IsPlaying()) {
        if (const QImage* latest = m_frame->Snapshot()) {
            width = latest->width();
            height = latest->height();
        }
    }
    if (width <= 0 || height <= 0)
        return false;
    // The source reports 0 when the stream gives no usable rate.
    const int fps = m_source->VideoFps() > 0 ? m_source->VideoFps() : 25;
    RecordThread& recorder = RecorderOf(kind);
    recorder.SetVideoSize(width, height, fps);
    recorder.SetUserName(userName);
    recorder.StartRecord();
    // Connected before the streams are started below, so that a recording which starts them misses
    // none of their first frames.
    ConnectRecorder(recorder);
    if (!IsPlaying()) {
        m_frame->SetOnlyRecv(true); // for the file only, not shown
        m_frame->StartRecv(0);
    }
    if (!m_listen->IsRecving()) {
        m_listen->SetOnlyRecv(true); // for the file only, not played
        m_listen->StartRecv(0);
    }
    // Without sound to come (none in the stream, or no sound device for the listen thread) the
    // recorder must not wait for it.
    recorder.SetHaveAudio(m_source->HasAudio() && m_listen->IsRecving());
    g_sessionLog.Info("RTSP %s: recording %dx%d at %d fps.", qPrintable(m_source->Shown()), width, height, fps);
    return true;
}

bool RtspCamera::StopRecord(Recording kind) {
    RecordThread& recorder = RecorderOf(kind);
    if (!recorder.IsRecording())
        return false;
    recorder.StopRecord(false);
    // Only this recorder is cut off; the other one keeps its own connections to the same threads.
    DisconnectRecorder(recorder);
    if (IsRecording())
        return true; // the other recording still needs the streams
    // Hidden means that nobody watches, so the thread ran for the file alone. A stream on show has
    // the flag cleared and goes on.
    if (m_frame->IsOnlyRecv())
        m_frame->StopRecv(true);
    if (!m_listenWanted)
        m_listen->StopRecv(true);
    return true;
}

bool RtspCamera::IsRecording(Recording kind) const {
    return RecorderOf(kind).IsRecording();
}

bool RtspCamera::IsRecording() const {
    return m_recorder->IsRecording() || m_scheduleRecorder->IsRecording();
}

} // namespace rtsp
