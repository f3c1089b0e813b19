#pragma once

// The live-view window: tabs of split pages of video tiles, a bottom bar (split, full screen and
// the current camera's play, snapshot, record, listen and talk) and a right-hand panel for the
// current camera (name, pan/tilt pad, picture adjustment, preset points, quality, reset and
// device properties). Every button acts on the current tile's camera; commands go out through
// Linkvane::PostIOCtrl and replies come back through the camera's signals, read with CopyCache.
//
// Keys: Ctrl+1/4/9 choose the layout, F11 shows the current grid or tile full screen (F11 or
// Escape brings it back), Ctrl+S takes a snapshot (in full screen too), Ctrl+R records, and the arrow keys pan and tilt
// while a tile has the focus (KeyboardShortcuts holds the table).
//
// The window is created once (see LiveViewOpener) and reused; it asks before it closes, from the
// close button and from Escape alike, and then closes every camera it shows. Questions and
// notices never run inside a status or reply slot: they are posted, and at most one reconnect
// question is open at a time. Snapshots and preset pictures are encoded on a worker thread, so
// painting never waits for a PNG encoder.

#include "CameraActivityController.h"
#include "CameraUid.h"
#include "PresetPictures.h"
#include "SavedLayout.h"
#include "WindowBase.h"
#include "records/Records.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

class AdjustColorComboBox;
namespace liveview {
class LayoutMenu;
}
class Linkvane;
class PresetPointComboBox;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSlider;
class TabVideoWidget;
class VideoPtzWidget;
class VideoWidget;

class VideoSessionDlg : public WindowBase {
    Q_OBJECT
public:
    explicit VideoSessionDlg(Linkvane* session, QWidget* parent = nullptr);
    ~VideoSessionDlg() override;

    // Shows the camera (placed in the grid, focused, playing, its video settings refreshed);
    // nothing happens when a tile shows it already. `into`: a free tile of the split page that
    // should take it (a drop's target), else the tab container places it.
    void OpenVideo(const CameraUid& uid, const QString& strName, VideoWidget* into = nullptr);
    // Lets go of the camera (it is being deleted from the list).
    void CloseVideo(const QString& strUID);

    TabVideoWidget* Tabs() const { return m_tabs; }

    // The arrangement shown now (its name left empty), and a saved one shown in its place: every
    // camera closed, the grid set, each camera opened in its tile or tab. A camera no longer in
    // the list leaves its tile free and is named in a notice; the rest opens.
    liveview::SavedLayout CurrentLayout() const;
    void RestoreLayout(const liveview::SavedLayout& layout);
    liveview::LayoutMenu* Layouts() const { return m_layouts; }

public slots:
    void OnDeviceSet();
    void OnRestoreDefault();
    void OnTabCloseRequested(int index);
    void OnToggledSingleDev(bool bChecked);
    void OnToggledFourDev(bool bChecked);
    void OnToggledNineDev(bool bChecked);
    void OnClickedFullScreen();
    void OnPlayVideo(bool bChecked);
    void OnRecording(bool bChecked);
    void OnListenning(bool bChecked);
    void OnSpeaking(bool bChecked);
    void OnClickedSnapshot();
    void OnPressedPtzUp();
    void OnPressedPtzLeft();
    void OnPressedPtzRight();
    void OnPressedPtzDown();
    void OnStopPtzCtrl();
    void OnPtzCenter();
    void OnPreviewPresetPoint(int index);
    void OnActivatedPresetPoint(int index);
    void OnUpdateVideoCtrl(VideoWidget* pVideo);
    void OnScreenSnapshot(QString strUID);
    bool OnPtzCtrlCmd(QString strUID, ENUM_PTZCMD type);
    void OnUpdatePresetPoint(int index, bool bSet);
    void OnChangedRecordStatus(QString strUID, int status);
    // A stop returns at once; the recorder's thread finishes the file and says so here.
    void OnRecordFinished(QString strUID);
    void OnUpdateAttribute(QString strUID, const SMsgAVIoctrlGetAttributeResp* pAttribute);
    void OnUpdateModelConfig(QString strUID, const SMsgAVIoctrlGetDevModelConfigResp* pModelCfg);
    void OnUpdateVideoDisplay(QString strUID, const SMsgAVIoctrlGetVideoDisplayResp* pDisplay);
    void OnUpdateStreamCtrl(QString strUID, const SMsgAVIoctrlGetStreamCtrlResq* pStreamCtrl);
    void OnUpdateColors(QString text, int value);
    void OnReleasedQuality();
    void OnSetPwdResult(QString strUID, int result);

protected:
    void InitWidgets() override;
    void InitData() override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QWidget* CreateTitleBar();
    QWidget* CreateBottomBar();
    QWidget* CreateRightPanel();
    // The keys of the bottom bar's buttons (layouts, full screen, snapshot, record).
    void CreateShortcuts();

    VideoWidget* CurrentVideo() const;
    QString CurrentUid() const;
    bool IsCurrent(const QString& strUID) const;

    void ConnectCamera(const QString& strUID);

    // The recorder's and the listen thread's signals, for cameras of either kind.

    void ConnectMediaThreads(const QString& strUID);

    void ShowCameraCommands(bool show);
    void DisconnectCamera(const QString& strUID);
    void OnSessionStatus(QString strUID, int status);
    void OnDisplayArrived(QString strUID);
    void RefreshVideoSettings(const QString& strUID);
    bool PostStreamQuality(const QString& strUID, int value);

    // The reconnect question for the camera (the current tile's at the time of the failure),
    // asked after the calling slot returns.
    void RequestReconnect(const QString& strUID);
    void AskReconnect(const QString& strUID);
    // A notice box shown after the calling slot returns.
    void PostInformation(const QString& text);

    void SetButtonState(QPushButton* button, bool checked, const QString& toolTip);
    // The record, listen and talk buttons as the camera's state has them.
    void ShowActivity(const liveview::CameraViewState& state);
    // The audio threads' results: without a sound device listening or talking ends, and the
    // tile says why.
    void OnListenResult(const QString& strUID, int result);
    void OnTalkResult(const QString& strUID, int result);
    static QString NoSoundOutputText();
    static QString NoSoundInputText();
    // Back online: recording, listening and talking that ran before the loss start again.
    void ResumeAfterReconnect(const QString& strUID);
    void FinishSnapshot(const CameraUid& uid, const QString& path, bool saved);
    void FinishPresetPicture(const CameraUid& uid, int index, const QString& path, bool saved);
    void SendPtzToMovingCamera(ENUM_PTZCMD type);
    void StartPtzMove(ENUM_PTZCMD type);
    void DropCamera(const CameraUid& uid, const QString& strName, QPointer<VideoWidget> target);

    void OpenTabOnly(const CameraUid& uid, const QString& strName);
    void ShowCameraTab(int index);
    // A shown camera records (here or on its card), listens or talks.
    bool AnyCameraBusy() const;
    QString LayoutsPath() const;

    QString SaveDirectory() const;
    QString VideoSessionPath() const;
    QString UserName() const;

    Linkvane* m_session;
    TabVideoWidget* m_tabs = nullptr;
    QLabel* m_deviceName = nullptr;
    VideoPtzWidget* m_ptz = nullptr;
    AdjustColorComboBox* m_adjustColor = nullptr;
    PresetPointComboBox* m_presetPoint = nullptr;
    QSlider* m_quality = nullptr;
    QPushButton* m_single = nullptr;
    QPushButton* m_four = nullptr;
    QPushButton* m_nine = nullptr;
    QPushButton* m_fullScreen = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_snapshot = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_listen = nullptr;
    QPushButton* m_talk = nullptr;
    QButtonGroup* m_splitGroup = nullptr;
    QPushButton* m_layoutButton = nullptr;
    liveview::LayoutMenu* m_layouts = nullptr;

    int m_nPresetIndex = -1;
    liveview::PresetPictures m_presetPictures;
    // Starts and stops each camera's streams and keeps its state and what it reported (card
    // recording offered; display values arrived, before which an adjustment would send zeros for
    // the values nobody touched); its registry is shared with every tile, and held by reference so
    // that tiles outliving this object's members stay valid.
    std::shared_ptr<liveview::CameraActivityController> m_activity;
    // The camera the pad's last move went to: its stop goes there even if the focus moved.
    QString m_ptzMovingUid;
    // The side panel's controls hidden while an RTSP camera is current, shown again for the next
    // P2P camera.
    QList<QPointer<QWidget>> m_hiddenCommands;
    bool m_reconnectAsked = false;
    bool m_closeConfirmed = false;
    bool m_closeAsked = false;
};
