// The video session window's camera actions: play, record, listen, talk, snapshots, pan/tilt,
// preset points, picture adjustment, quality, reset, device properties and the reply handlers.

#include "VideoSessionDlg.h"

#include "AdjustColorComboBox.h"
#include "AppLog.h"
#include "DisplayFields.h"
#include "Linkvane.h"
#include "Openers.h"
#include "SessionFiles.h"
#include "StyleFolder.h"
#include "TabVideoWidget.h"
#include "VideoPtzWidget.h"
#include "VideoWidget.h"
#include "records/IoTypes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QThreadPool>

namespace {

constexpr uint8_t kPtzSpeed = 60;
// How long a tile says why its sound did not start.
constexpr int kNoSoundTextMs = 5000;
// PNG stays lossless at any setting; this one trades a larger file for a quicker encode, so a
// snapshot is on disk within a tenth of a second.
constexpr int kPngQuality = 80;

QByteArray Latin1(const QString& text) {
    return text.toLatin1();
}

template <class Record> bool Post(Linkvane* session, const QString& uid, uint32_t type, const Record& record) {
    return session->PostIOCtrl(uid, static_cast<int>(type), reinterpret_cast<const char*>(&record),
                               static_cast<int>(sizeof(Record)));
}

// Runs on a worker thread; the result comes back on the GUI thread through `done`, which may
// find the window gone.
template <class Done> void EncodeInBackground(QImage image, QString path, Done done) {
    QThreadPool::globalInstance()->start([image = std::move(image), path = std::move(path), done]() {
        const bool saved = image.save(path, nullptr, kPngQuality);
        QMetaObject::invokeMethod(qApp, [done, saved]() { done(saved); }, Qt::QueuedConnection);
    });
}

} // namespace

// ---- Play ----

void VideoSessionDlg::OnPlayVideo(bool bChecked) {
    VideoWidget* video = CurrentVideo();
    if (!video) {
        APP_ASSERTED();
        return;
    }
    const CameraUid uid(video->GetUID());
    if (bChecked) {
        if (m_activity->StartPlaying(uid) != liveview::ActivityResult::Done) {
            m_play->setChecked(false);
            RequestReconnect(uid.text());
            return;
        }
        m_play->setToolTip(tr("Stop playing"));
        video->SetStatusText(tr("Preparing to play..."), 1000);
        return;
    }
    if (m_activity->StopPlaying(uid) != liveview::ActivityResult::Done) {
        video->SetStatusText(tr("The device hadn't been connected"), 1000);
    }
    if (m_record->isChecked()) {
        m_record->setChecked(false);
        OnRecording(false);
    }
    video->SetStatusText(QString(), 0);
    video->ShowDefaultPicture();
    m_play->setToolTip(tr("Play"));
}

// ---- Record ----

void VideoSessionDlg::OnRecording(bool bChecked) {
    VideoWidget* video = CurrentVideo();
    if (!video) {
        APP_ASSERTED();
        return;
    }
    const CameraUid uid(video->GetUID());
    if (bChecked) {
        if (m_activity->State(uid).cardCapable) {
            const int mode = ChooseRecordMode(this, uid);
            if (mode < 0) {
                m_record->setChecked(false);
                return;
            }
            if (mode == 1) {
                if (m_activity->StartCardRecording(uid) != liveview::ActivityResult::Done) {
                    RequestReconnect(uid.text());
                }
                ShowActivity(m_activity->State(uid));
                return;
            }
        }
        switch (m_activity->StartLocalRecording(uid)) {
        case liveview::ActivityResult::NotPlaying:
            video->SetStatusText(tr("The video has not been played"), 1000);
            break;
        case liveview::ActivityResult::Done:
            break;
        default:
            RequestReconnect(uid.text());
            break;
        }
    } else {
        video->SetStatusText(QString(), 0);
        const liveview::CameraViewState before = m_activity->State(uid);
        const bool onCard = before.cardCapable && before.cardRecording;
        if (m_activity->StopRecording(uid) != liveview::ActivityResult::Done && !onCard) {
            video->SetStatusText(tr("The device hadn't been connected"), 1000);
        }
    }
    ShowActivity(m_activity->State(uid));
}

void VideoSessionDlg::OnRecordFinished(QString strUID) {
    g_appLog.Info("The recording of %s is complete on the disk.", qPrintable(strUID));
}

void VideoSessionDlg::OnChangedRecordStatus(QString strUID, int status) {
    VideoWidget* video = m_tabs->FindVideo(strUID);
    if (!video) {
        return;
    }
    const auto diskStatus = static_cast<liveview::RecordDiskStatus>(status);
    m_activity->RecordStatusChanged(CameraUid(strUID), diskStatus);
    if (IsCurrent(strUID) && diskStatus != liveview::RecordDiskStatus::SpaceInsufficient) {
        SetButtonState(m_record, false, tr("Record"));
    }
    switch (diskStatus) {
    case liveview::RecordDiskStatus::Failed:
        video->SetStatusText(tr("Record failed"), 1000);
        break;
    case liveview::RecordDiskStatus::SpaceInsufficient:
        video->SetStatusText(tr("The remaining disk space is insufficient."), 0);
        break;
    case liveview::RecordDiskStatus::SpaceLowStopped:
        video->SetStatusText(tr("The remaining disk space is low, recording stopped."), 3000);
        break;
    default:
        break;
    }
}

// ---- Listen and talk ----

void VideoSessionDlg::OnListenning(bool bChecked) {
    VideoWidget* video = CurrentVideo();
    if (!video) {
        APP_ASSERTED();
        return;
    }
    const CameraUid uid(video->GetUID());
    if (bChecked) {
        switch (m_activity->StartListening(uid)) {
        case liveview::ActivityResult::Done:
            break;
        case liveview::ActivityResult::NoSoundDevice:
            video->SetStatusText(NoSoundOutputText(), kNoSoundTextMs);
            break;
        default:
            RequestReconnect(uid.text());
            break;
        }
    } else if (m_activity->StopListening(uid) != liveview::ActivityResult::Done) {
        video->SetStatusText(tr("The device hadn't been connected"), 1000);
    }
    ShowActivity(m_activity->State(uid));
}

QString VideoSessionDlg::NoSoundOutputText() {
    return tr("No sound output device: listening is not possible.");
}

QString VideoSessionDlg::NoSoundInputText() {
    return tr("No sound input device: talking is not possible.");
}

void VideoSessionDlg::OnListenResult(const QString& strUID, int result) {
    VideoWidget* video = m_tabs->FindVideo(strUID);
    if (!video || !m_activity->ListenResult(CameraUid(strUID), result)) {
        return;
    }
    video->SetStatusText(NoSoundOutputText(), kNoSoundTextMs);
    if (IsCurrent(strUID)) {
        SetButtonState(m_listen, false, tr("Listen"));
    }
}

void VideoSessionDlg::OnTalkResult(const QString& strUID, int result) {
    VideoWidget* video = m_tabs->FindVideo(strUID);
    if (!video || !m_activity->TalkResult(CameraUid(strUID), result)) {
        return;
    }
    video->SetStatusText(NoSoundInputText(), kNoSoundTextMs);
    if (IsCurrent(strUID)) {
        SetButtonState(m_talk, false, tr("Talk"));
    }
}

void VideoSessionDlg::OnSpeaking(bool bChecked) {
    VideoWidget* video = CurrentVideo();
    if (!video) {
        APP_ASSERTED();
        return;
    }
    const CameraUid uid(video->GetUID());
    if (bChecked) {
        if (m_activity->StartTalking(uid) != liveview::ActivityResult::Done) {
            RequestReconnect(uid.text());
        }
    } else if (m_activity->StopTalking(uid) != liveview::ActivityResult::Done) {
        video->SetStatusText(tr("The device hadn't been connected"), 1000);
    }
    ShowActivity(m_activity->State(uid));
}

// ---- Snapshots ----

void VideoSessionDlg::OnClickedSnapshot() {
    VideoWidget* video = CurrentVideo();
    if (!video) {
        APP_ASSERTED();
        return;
    }
    if (!m_play->isChecked()) {
        video->SetStatusText(tr("The video has not been played"), 1000);
        return;
    }
    OnScreenSnapshot(video->GetUID());
}

void VideoSessionDlg::OnScreenSnapshot(QString strUID) {
    VideoWidget* video = m_tabs->FindVideo(strUID);
    const QImage* shot = strUID.isEmpty() ? nullptr : m_session->Snapshot(strUID);
    if (!shot || shot->isNull()) {
        if (video) {
            video->SetStatusText(tr("Failed saving the file"), 1000);
        }
        return;
    }
    // Filed under the camera that was snapped, whichever tile is current by now.
    const QString folder = liveview::SnapshotFolder(SaveDirectory(), m_tabs->GetDeviceName(strUID));
    const QDateTime taken = QDateTime::currentDateTime();
    QPointer<VideoSessionDlg> self(this);
    QThreadPool::globalInstance()->start([image = *shot, folder, taken, strUID, self]() {
        QString error;
        const QString path = liveview::ReserveSnapshotFile(folder, taken, &error);
        bool saved = false;
        if (path.isEmpty()) {
            g_appLog.Error("Save snapshot file error, folder:%s, error:%s.", folder.toLocal8Bit().constData(),
                           error.toLocal8Bit().constData());
        } else {
            saved = image.save(path, nullptr, kPngQuality);
            if (!saved) {
                QFile::remove(path);
            }
        }
        QMetaObject::invokeMethod(
            qApp, [self, strUID, path, saved]() {
                if (self) {
                    self->FinishSnapshot(CameraUid(strUID), path, saved);
                }
            },
            Qt::QueuedConnection);
    });
}

void VideoSessionDlg::FinishSnapshot(const CameraUid& uid, const QString& path, bool saved) {
    VideoWidget* video = m_tabs->FindVideo(uid.text());
    if (!saved) {
        g_appLog.Error("Save snapshot file error, path:%s.", path.toLocal8Bit().constData());
        if (video) {
            video->SetStatusText(tr("Failed saving the file"), 1000);
        }
        return;
    }
    if (video) {
        video->SetStatusText(tr("Save to disk: %1").arg(path), 3000);
    }
}

// ---- Pan/tilt ----

bool VideoSessionDlg::OnPtzCtrlCmd(QString strUID, ENUM_PTZCMD type) {
    if (strUID.isEmpty()) {
        return false;
    }
    SMsgAVIoctrlPtzCmd command{};
    command.control = static_cast<uint8_t>(type);
    command.speed = kPtzSpeed;
    command.point = static_cast<uint8_t>(m_nPresetIndex & 0xff);
    return Post(m_session, strUID, IoPtzCommand, command);
}

void VideoSessionDlg::StartPtzMove(ENUM_PTZCMD type) {
    m_ptzMovingUid = CurrentUid();
    OnPtzCtrlCmd(m_ptzMovingUid, type);
}

void VideoSessionDlg::SendPtzToMovingCamera(ENUM_PTZCMD type) {
    const QString uid = m_ptzMovingUid.isEmpty() ? CurrentUid() : m_ptzMovingUid;
    m_ptzMovingUid.clear();
    OnPtzCtrlCmd(uid, type);
}

void VideoSessionDlg::OnPressedPtzUp() {
    StartPtzMove(PTZ_UP);
}

void VideoSessionDlg::OnPressedPtzLeft() {
    StartPtzMove(PTZ_LEFT);
}

void VideoSessionDlg::OnPressedPtzRight() {
    StartPtzMove(PTZ_RIGHT);
}

void VideoSessionDlg::OnPressedPtzDown() {
    StartPtzMove(PTZ_DOWN);
}

void VideoSessionDlg::OnStopPtzCtrl() {
    SendPtzToMovingCamera(PTZ_STOP);
}

void VideoSessionDlg::OnPtzCenter() {
    m_ptzMovingUid.clear();
    if (VideoWidget* video = CurrentVideo()) {
        video->ClearPtzState();
    }
    OnPtzCtrlCmd(CurrentUid(), PTZ_CENTER);
}

// ---- Preset points ----

void VideoSessionDlg::OnActivatedPresetPoint(int index) {
    m_nPresetIndex = index;
    OnPtzCtrlCmd(CurrentUid(), PTZ_GOTO_POINT);
}

void VideoSessionDlg::OnUpdatePresetPoint(int index, bool bSet) {
    m_nPresetIndex = index;
    const QString uid = CurrentUid();
    VideoWidget* video = CurrentVideo();
    if (bSet) {
        if (!OnPtzCtrlCmd(uid, PTZ_SET_POINT)) {
            if (video) {
                video->SetThumbnail(QString());
            }
            return;
        }
        const QImage* shot = m_session->Snapshot(uid);
        if (!shot || shot->isNull() || !QDir().mkpath(liveview::PresetPictureFolder())) {
            g_appLog.Error("Create preset point failed.");
            if (video) {
                video->SetThumbnail(QString());
            }
            return;
        }
        const QString path = liveview::PresetPicturePath(uid, index);
        QPointer<VideoSessionDlg> self(this);
        EncodeInBackground(*shot, path, [self, uid, index, path](bool saved) {
            if (self) {
                self->FinishPresetPicture(CameraUid(uid), index, path, saved);
            }
        });
        return;
    }
    if (OnPtzCtrlCmd(uid, PTZ_CLEAR_POINT)) {
        m_presetPictures.Invalidate(CameraUid(uid), index);
        liveview::PresetStore store(VideoSessionPath());
        if (!store.Clear(CameraUid(uid), index)) {
            g_appLog.Error("Clear preset point failed.");
        }
    }
    OnPreviewPresetPoint(index);
}

void VideoSessionDlg::FinishPresetPicture(const CameraUid& uid, int index, const QString& path, bool saved) {
    const QString& strUID = uid.text();
    m_presetPictures.Invalidate(uid, index);
    liveview::PresetStore store(VideoSessionPath());
    if (!saved || !store.Store(uid, index, path)) {
        g_appLog.Error("Create preset point failed.");
        if (VideoWidget* video = m_tabs->FindVideo(strUID)) {
            video->SetThumbnail(QString());
        }
        return;
    }
    if (IsCurrent(strUID)) {
        OnPreviewPresetPoint(index);
    }
}

void VideoSessionDlg::OnPreviewPresetPoint(int index) {
    VideoWidget* video = CurrentVideo();
    if (!video) {
        return;
    }
    const QString uid = video->GetUID();
    if (index < 0 || uid.isEmpty()) {
        video->SetThumbnail(QString());
        return;
    }
    const QString defaultPath = StyleFolder::Image(QStringLiteral("session_dlg_default_pic.png"));
    video->SetThumbnail(m_presetPictures.Picture(VideoSessionPath(), CameraUid(uid), index, defaultPath));
}

// ---- Picture adjustment, quality, reset ----

void VideoSessionDlg::OnUpdateColors(QString text, int value) {
    const QString uid = CurrentUid();
    if (uid.isEmpty()) {
        return;
    }
    const liveview::DisplayItem* item = nullptr;
    for (const liveview::DisplayItem& candidate : liveview::kDisplayItems) {
        if (text == QLatin1String(candidate.name)) {
            item = &candidate;
        }
    }
    if (!item) {
        return;
    }
    SMsgAVIoctrlSetVideoDisplayReq display{};
    // Before the camera told its values the record is zeros: sending it would wipe the others.
    if (!m_activity->State(CameraUid(uid)).displayKnown || !m_session->CopyCache(uid, m_session->GetVideoDisplay(uid), &display)) {
        g_appLog.Warn("Picture adjustment ignored before the camera's values arrived, uid:%s.",
                      Latin1(uid).constData());
        return;
    }
    liveview::SetDisplayValue(display, item->field, value);
    if (Post(m_session, uid, IoSetVideoDisplayReq, display)) {
        m_session->SetVideoDisplay(uid, &display);
    }
}

bool VideoSessionDlg::PostStreamQuality(const QString& strUID, int value) {
    SMsgAVIoctrlSetStreamCtrlReq request{};
    request.value = static_cast<uint8_t>(value);
    if (!Post(m_session, strUID, IoSetStreamCtrlReq, request)) {
        return false;
    }
    m_session->SetStreamCtrl(strUID, &request);
    return true;
}

void VideoSessionDlg::OnReleasedQuality() {
    const QString uid = CurrentUid();
    if (!uid.isEmpty()) {
        PostStreamQuality(uid, m_quality->value());
    }
}

void VideoSessionDlg::RefreshVideoSettings(const QString& strUID) {
    PostStreamQuality(strUID, 12);
    for (uint32_t type : {IoGetAttributeReq, IoGetModelConfigReq, IoGetVideoQualityReq, IoGetVideoDisplayReq,
                          IoGetStreamCtrlReq}) {
        m_session->PostIOCtrl(strUID, static_cast<int>(type), nullptr, 0);
    }
}

void VideoSessionDlg::OnRestoreDefault() {
    const QString uid = CurrentUid();
    if (uid.isEmpty()) {
        return;
    }
    const SMsgAVIoctrlResetVideoReq request{};
    Post(m_session, uid, IoResetVideoReq, request);
    RefreshVideoSettings(uid);
}

// ---- Device properties ----

void VideoSessionDlg::OnDeviceSet() {
    const QString uid = CurrentUid();
    if (uid.isEmpty() || !m_session->IsConnected(uid)) {
        RequestReconnect(uid);
        return;
    }
    SMsgAVIoctrlGetAttributeResp attribute{};
    SMsgAVIoctrlGetDevModelConfigResp model{};
    const bool haveAttribute = m_session->CopyCache(uid, m_session->GetAttribute(uid), &attribute) &&
                               (attribute.resolution != 0 || attribute.display != 0);
    const bool haveModel = m_session->CopyCache(uid, m_session->GetModelConfig(uid), &model) &&
                           records::ModelConfigReceived(model);
    if (!haveAttribute || !haveModel) {
        PostInformation(tr("Loading data, please wait."));
        return;
    }
    OpenDeviceSet(this, CameraUid(uid));
}

// ---- Replies ----

void VideoSessionDlg::OnUpdateAttribute(QString strUID, const SMsgAVIoctrlGetAttributeResp* pAttribute) {
    if (!pAttribute) {
        APP_ASSERTED();
        return;
    }
    if (!IsCurrent(strUID)) {
        return;
    }
    SMsgAVIoctrlGetAttributeResp attribute{};
    if (!m_session->CopyCache(strUID, pAttribute, &attribute) || attribute.resolution == 0) {
        return;
    }
    m_talk->setEnabled(attribute.speaker != 0);
    m_listen->setEnabled(attribute.mic != 0);
    m_adjustColor->Clear();
    for (const liveview::DisplayItem& item : liveview::kDisplayItems) {
        if (attribute.display & item.attributeBit) {
            const auto [minimum, maximum] = liveview::DisplayRange(attribute, item.field);
            m_adjustColor->AddItem(QLatin1String(item.name), tr(item.name), minimum, maximum);
        }
    }
    SMsgAVIoctrlGetVideoDisplayResp display{};
    if (m_activity->State(CameraUid(strUID)).displayKnown && m_session->CopyCache(strUID, m_session->GetVideoDisplay(strUID), &display)) {
        for (const liveview::DisplayItem& item : liveview::kDisplayItems) {
            m_adjustColor->SetValue(QLatin1String(item.name), liveview::DisplayValue(display, item.field));
        }
    }
}

void VideoSessionDlg::OnUpdateModelConfig(QString strUID, const SMsgAVIoctrlGetDevModelConfigResp* pModelCfg) {
    if (!pModelCfg) {
        APP_ASSERTED();
        return;
    }
    SMsgAVIoctrlGetDevModelConfigResp model{};
    if (!m_session->CopyCache(strUID, pModelCfg, &model)) {
        return;
    }
    const uint32_t capability = model.capability;
    if (records::ModelConfigReceived(model)) {
        // Every camera's reply counts for its recordings; only the current one drives the buttons.
        m_session->SetHaveAudio(strUID, (capability & records::kCapabilityAudio) != 0);
        m_activity->NoteCardCapable(CameraUid(strUID), (capability & records::kCapabilitySdCard) != 0);
    }
    if (!IsCurrent(strUID)) {
        return;
    }
    m_listen->setVisible((capability & records::kCapabilityAudio) != 0);
    m_talk->setVisible((capability & records::kCapabilityTalk) != 0);
    m_ptz->setEnabled((capability & records::kCapabilityPanTilt) != 0);
}

void VideoSessionDlg::OnUpdateVideoDisplay(QString strUID, const SMsgAVIoctrlGetVideoDisplayResp* pDisplay) {
    if (!pDisplay || !IsCurrent(strUID)) {
        return;
    }
    SMsgAVIoctrlGetVideoDisplayResp display{};
    if (!m_session->CopyCache(strUID, pDisplay, &display)) {
        return;
    }
    for (const liveview::DisplayItem& item : liveview::kDisplayItems) {
        m_adjustColor->SetValue(QLatin1String(item.name), liveview::DisplayValue(display, item.field));
    }
}

void VideoSessionDlg::OnUpdateStreamCtrl(QString strUID, const SMsgAVIoctrlGetStreamCtrlResq* pStreamCtrl) {
    if (!pStreamCtrl) {
        APP_ASSERTED();
        return;
    }
    if (!IsCurrent(strUID)) {
        return;
    }
    SMsgAVIoctrlGetStreamCtrlResq stream{};
    if (m_session->CopyCache(strUID, pStreamCtrl, &stream) && stream.value > 9) {
        m_quality->setValue(stream.value);
    }
}
