#pragma once

// The recordings browser: a camera's local recordings and the recordings on its card, for a range
// of up to seven days, played in the embedded playback view.
//
// Items are kept by value and the playing item is a copy of its own, so a new query or a relist
// never pulls an item from under the player. Card lists arrive as several messages, each taken by
// value. Local recordings that a crash cut off are listed at once and repaired on a worker, and
// the list follows when the repair ends.
//
// The window lays out the widgets and follows what its units report: the card and day-strip
// queries (RemoteQueries), the folder readings (LocalListings), the repairs (RepairTracker) and
// the playing (RecordingPlayer).

#include "CameraUid.h"
#include "ClipExportControl.h"
#include "DateRangeBar.h"
#include "Event.h"
#include "LocalListings.h"
#include "PlaybackMoves.h"
#include "RecordingPlayer.h"
#include "QueryRange.h"
#include "RemoteQueries.h"
#include "RepairTracker.h"
#include "WindowBase.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class DayTimeline;
class EventListModel;
class MarkedSlider;
class Linkvane;
class PlaybackMoveBar;
class PlaybackWidget;
class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QModelIndex;
class QPushButton;
class QSlider;

class FileBrowseDlg : public WindowBase {
    Q_OBJECT
public:
    explicit FileBrowseDlg(QWidget* parent = nullptr);
    ~FileBrowseDlg() override;

    // Appends the camera to the camera list and follows its card answers and playback replies.
    void AddDevice(const CameraUid& uid, const QString& strName);
    // Hands over the cameras; ones already known keep their row and take the name they have now.
    void SetDevices(const CameraList& cameras);
    // Lets go of a camera (it left the device list): its row, its items and anything of it that
    // plays or is awaited. Done by itself once the camera's session is gone.
    void RemoveDevice(const CameraUid& uid);
    // The one browser of the program: made on first use (deleted when closed), given the cameras
    // and shown.
    static FileBrowseDlg* Open(QWidget* parent, const CameraList& cameras);

    // How long a card query may go unanswered before Query works again.
    static constexpr int kQueryTimeoutMs = RemoteQueries::kQueryTimeoutMs;
    void SetQueryTimeout(int milliseconds) { m_remote.SetQueryTimeout(milliseconds); }

    // For tests: the items of a camera as the last query and relists left them.
    QList<Event> Events(const QString& strUID) const { return m_events.value(strUID); }
    std::optional<Event> CurrentEvent() const { return m_player.State().Current(); }
    bool IsPaused() const { return m_player.State().IsPaused(); }
    const PlaybackSpeed& Speed() const { return m_player.State().Speed(); }
    PlaybackWidget* Playback() const;
    DayTimeline* Timeline() const { return m_timeline; }
    ClipExportControl* ClipExport() const { return m_clipExport; }
    PlaybackMoves* Moves() const { return m_moves; }
    bool RepairRunning() const { return m_repairs.Waiting(); }
    // Folders being repaired by any browser, also by one already closed whose repair still ends.
    static int RepairsInProgress() { return RepairTracker::InProgress(); }

public slots:
    void OnPlayProgress(int nProgress);
    void OnRecvFrameResult(int nResult);
    void OnClickedQuery();
    void OnChangedDevice(int curRow);
    // One message of a card answer, copied when the camera's session received it.
    void OnUpdateEventList(QString strUID, SMsgAVIoctrlListEventResp eventList);
    void OnChangedFilterFile(int index);
    void OnOperateCamera(const Event* pEvent, int nType);
    void OnPlaybackResp(QString strUID, int playCmd, int channelID);
    void OnStatusChanged(QString strUID, int status);
    void OnClickedPlay();
    void OnClickedStop();
    void OnClickedPrevious();
    void OnClickedNext();
    void OnFileLocation();
    void OnClickedForward();
    void OnClickedBackward();
    void OnSliderPressed();
    void OnSliderReleased();
    // A click on the day strip: play that recording from about that moment.
    void OnTimelinePlay(Event event, double fraction);

signals:
    // A card query ended: with its answer, after the time-out, or because the camera dropped.
    void QueryFinished(QString strUID);
    // The local recordings of a camera were read (after a query or a relist).
    void LocalListed(QString strUID);
    // The local list of a camera was read again after a background repair.
    void Relisted(QString strUID);

protected:
    void InitWidgets() override;
    void InitData() override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Reads the folder on a worker; the list follows when it is done.
    void ListLocal(const QString& strUID, bool afterRepair);
    void ApplyListingStep(const LocalListingQueue::Step& step);
    // Adds a camera's local recordings after its others; the list follows if it shows that camera.
    void AppendLocal(const QString& strUID, const QList<record::RecordingFile>& files);
    void RefreshTimeline();
    void FitDayColumn();
    void FitCameraColumn();
    void RebuildList();
    void OnCardEntries(const QString& strUID, const QList<STimeDay>& entries);
    void OnCardQueryEnded(const QString& strUID, RemoteQueries::CardEnd how);
    QString SelectedUID() const;
    QString NameOf(const QString& strUID) const;
    QString FolderOf(const QString& strUID) const;

    void Play(const Event& event);
    void StopCurrent();
    // The controls after a stop: the button, the bar back at the start, the view stopped.
    void ShowStopped();
    // The item ended or its camera went: the controls show that nothing plays.
    void ShowEnded();
    void ApplySpeed(int tenths);
    void ShowPlayingName(const Event& event);
    int RowOf(const Event& event) const;
    const Event* ItemOfRow(int row) const;
    void SetCurrentRow(int row);
    ClipExportControl::Browser ExportView();
    PlaybackMoves::Browser MovesView();
    // The move buttons follow what is current.
    void RefreshMoves();
    void OnTimelineScrubReleased(const std::optional<Event>& event, double fraction);
    void OnDoubleClickedRow(const QModelIndex& index);

    Linkvane* m_session = nullptr;
    CameraList m_cameras; // row -> (UID, name)
    QHash<QString, QList<Event>> m_events;    // per camera, in the order they were added
    QueryRange m_range;
    RemoteQueries m_remote;

    RecordingPlayer m_player;
    bool m_sliderHeld = false;

    RepairTracker m_repairs;
    LocalListings m_local;
    bool m_firstRowCurrent = false;    // make row 0 current once it exists

    std::optional<DateRangeBar> m_dates;
    QComboBox* m_videoType = nullptr;
    QPushButton* m_query = nullptr;
    QListWidget* m_deviceList = nullptr;
    QComboBox* m_dateFilter = nullptr;
    QListView* m_eventList = nullptr;
    EventListModel* m_eventModel = nullptr;
    QLabel* m_videoName = nullptr;
    QPushButton* m_fileLocation = nullptr;
    QPointer<PlaybackWidget> m_playback;
    DayTimeline* m_timeline = nullptr;
    MarkedSlider* m_progress = nullptr;
    ClipExportControl* m_clipExport = nullptr; // child of the window
    PlaybackMoves* m_moves = nullptr;          // child of the window
    PlaybackMoveBar* m_moveBar = nullptr;
    QElapsedTimer m_remoteSince; // since the camera began sending the recording that plays
    QPushButton* m_playButton = nullptr;
};
