#pragma once

// The live view's tab container: tab 0 is the split page (a grid of 1, 4 or 9 tiles), and every
// opened camera has a tab of its own with a single tile. It wires each tile to its camera's
// worker threads, and tells each camera's frame thread whether any visible tile shows it, so
// that cameras nobody looks at are decoded but not converted.

#include "CameraActivityController.h"
#include "CameraUid.h"
#include "records/Records.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTabWidget>

#include <memory>

class Linkvane;
class MultiVideoWidget;
class VideoWidget;

class TabVideoWidget : public QTabWidget {
    Q_OBJECT

public:
    // session: the program's session library (g_initManagement's when null).
    explicit TabVideoWidget(QWidget* parent = nullptr, Linkvane* session = nullptr);
    ~TabVideoWidget() override;

    // Opens the camera's tab (once) and returns the tile that shows it now; null for an empty UID.
    // In four- and nine-view the camera takes `into` when that is a free tile of the split page
    // (where a drop landed), else the grid's first free tile.
    VideoWidget* OpenVideo(const CameraUid& uid, const QString& strName, VideoWidget* into = nullptr);
    // Opens the camera's tab (once) without placing it in the split page, and returns the tab's
    // tile: a restored layout's camera that had only its own tab.
    VideoWidget* OpenTab(const CameraUid& uid, const QString& strName);
    // The tile showing the UID: on the split page in four- or nine-view, else on its tab.
    VideoWidget* FindVideo(const QString& strUID) const;
    // The current page's current tile (never null while the container lives).
    VideoWidget* GetCurrentVideo() const;
    // Makes the tile current (its page shown, the tile selected and given the focus) at once and
    // announces it through CurrentChanged. The keyboard focus alone does not do it while the
    // window is not active yet: the tile hears of the focus only when the window is activated.
    void SetCurrentVideo(VideoWidget* pVideo);
    // Every tile, present and future, reads its camera's flags from the controller's registry: a
    // camera's tab tile and grid tile then agree without handing flags over, and closing a tab
    // stops what the controller knows to run. Until one is given the container keeps its own.
    void SetActivityController(std::shared_ptr<liveview::CameraActivityController> activity);
    liveview::CameraActivityController& Activity() const { return *m_activity; }
    // The camera's name from its tab, empty when it has none.
    QString GetDeviceName(const QString& strUID) const;

    int GetSplitCount() const { return m_splitCount; }
    // 1, 4 or 9.
    void SetSplitCount(int count);

    // Index 0 (the split page) is never closed.
    void CloseTab(int index);
    void CloseAll();
    void CloseTabsOf(const QString& strUID);

    // The split page's grid and a camera tab's grid.
    MultiVideoWidget* SplitPage() const;
    MultiVideoWidget* PageAt(int index) const;
    // Each tab's camera (empty for the split page).
    QStringList TabUids() const;

    // The health overlay on every tile; Ctrl+H toggles it too.
    void SetHealthOverlay(bool shown);
    bool IsHealthOverlayShown() const { return m_healthShown; }

    // Recomputes at once which cameras are looked at (otherwise done shortly after any change).
    void UpdateViewers();

signals:
    void ScreenSnapshot(QString strUID);
    void CurrentChanged(VideoWidget* pVideo);
    void PtzCtrlCmd(QString strUID, ENUM_PTZCMD type);
    // A full-screen grid or tile heard the snapshot key: the current tile's camera is meant.
    void SnapshotKeyInFullScreen();

public slots:
    void OnCurrentChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    MultiVideoWidget* NewGrid(int rows, int columns);
    // Tab goes from the tab bar to the page's tiles in grid order, whenever the page was added.
    void PutTilesAfterTabBar(MultiVideoWidget* page);
    // Gives the tile its camera: shows what the camera's tile on its own tab shows, then wires.
    void AssignTile(VideoWidget* pVideo, const QString& strUID, bool viewFromTab);
    void Wire(VideoWidget* pVideo, const QString& strUID);
    void Unwire(VideoWidget* pVideo, const QString& strUID);
    // Lets go of the tile's camera: unwired, reset, free.
    void FreeTile(VideoWidget* pVideo);
    VideoWidget* TabTile(const QString& strUID) const;
    void UpdateClosable();
    // The split page's tab: a picture of its grid and a tool tip, its text left empty.
    void MarkSplitTab();
    // After a close in single view: a camera tab stays current, never the split page's old grid.
    void KeepSingleView();
    void ScheduleViewerUpdate();
    void WatchWindow();

    Linkvane* m_session = nullptr;
    std::shared_ptr<liveview::CameraActivityController> m_activity; // never null
    int m_splitCount = 1;
    bool m_healthShown = false;
    bool m_viewerUpdatePending = false;
    bool m_closingAll = false;
    QPointer<QWidget> m_watchedWindow;
    // Cameras whose frame thread was told nobody looks at them.
    QStringList m_unwatched;
};
