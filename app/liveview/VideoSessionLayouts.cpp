// The video session window's saved layouts: what it shows now as a layout, and a layout shown.

#include "VideoSessionDlg.h"

#include "AppLog.h"
#include "InitManagement.h"
#include "Linkvane.h"
#include "MultiVideoWidget.h"
#include "Openers.h"
#include "SettingsPaths.h"
#include "TabVideoWidget.h"
#include "VideoWidget.h"

#include <QPushButton>

// Turns what the window shows into a SavedLayout and rebuilds the window from one. Restoring
// closes the shown cameras, sets the split, opens the camera tabs and then fills the grid tiles,
// so each step finds the pages the one before it left. Empty tile UIDs are kept here because a
// tile's place in the list is its place in the grid, while empty tab UIDs are dropped.
liveview::SavedLayout VideoSessionDlg::CurrentLayout() const {
    liveview::SavedLayout layout;
    layout.splitCount = m_tabs->GetSplitCount();
    if (layout.splitCount != 1) {
        for (const VideoWidget* tile : m_tabs->SplitPage()->Tiles()) {
            layout.tiles.append(tile->GetUID());
        }
    }
    for (const QString& uid : m_tabs->TabUids()) {
        if (!uid.isEmpty()) {
            layout.tabs.append(uid);
        }
    }
    return layout;
}

void VideoSessionDlg::RestoreLayout(const liveview::SavedLayout& saved) {
    // The plan is made before anything closes; a camera counts as listed when the session returns
    // a non-null entry for its UID.
    const liveview::RestorePlan plan =
        liveview::PlanRestore(saved, [this](const QString& uid) { return m_session->GetSession(uid) != nullptr; });
    for (const QString& uid : m_tabs->TabUids()) {
        if (!uid.isEmpty()) {
            CloseVideo(uid);
        }
    }
    const liveview::SavedLayout& layout = plan.layout;
    // Any count other than 9 or 4 falls back to the single view.
    QPushButton* split = layout.splitCount == 9 ? m_nine : layout.splitCount == 4 ? m_four : m_single;
    // A button that is already checked emits no toggled signal, so the count is then set directly.
    if (split->isChecked()) {
        m_tabs->SetSplitCount(layout.splitCount);
    } else {
        split->setChecked(true);
    }
    const auto nameOf = [](const QString& uid) {
        const QString name = CameraName(CameraUid(uid));
        return name.isEmpty() ? uid : name;
    };
    if (layout.splitCount == 1) {
        for (const QString& uid : layout.tabs) {
            OpenVideo(CameraUid(uid), nameOf(uid));
        }
    } else {
        // Tabs first, in their saved order; then each grid camera into its own tile.
        for (const QString& uid : layout.tabs) {
            OpenTabOnly(CameraUid(uid), nameOf(uid));
        }
        const QList<VideoWidget*> tiles = m_tabs->SplitPage()->Tiles();
        // Both bounds matter: nine saved tiles on a four-tile page stop after index 3.
        for (int index = 0; index < layout.tiles.size() && index < tiles.size(); ++index) {
            if (const QString& uid = layout.tiles.at(index); !uid.isEmpty()) {
                // This goes straight to the tab container; connecting and starting the stream
                // happened in OpenTabOnly, for the UIDs listed in layout.tabs.
                m_tabs->OpenVideo(CameraUid(uid), nameOf(uid), tiles.at(index));
            }
        }
        if (VideoWidget* first = m_tabs->SplitPage()->GetCurrentVideo()) {
            m_tabs->SetCurrentVideo(first);
        }
    }
    // Brings the bottom bar and side panel in line with whichever tile is current after the
    // rebuild.
    OnUpdateVideoCtrl(CurrentVideo());
    if (!plan.missing.isEmpty()) {
        g_appLog.Warn("Layout %s: %lld saved camera(s) are no longer listed.", qUtf8Printable(saved.name),
                      static_cast<long long>(plan.missing.size()));
        PostInformation(tr("The layout \"%1\" shows cameras that are no longer in the list: %2. Their tiles stay "
                           "empty.")
                            .arg(saved.name, plan.missing.join(QStringLiteral(", "))));
    }
}

void VideoSessionDlg::OpenTabOnly(const CameraUid& uid, const QString& strName) {
    // A false result ends here, before any signal is connected or stream started.
    if (!m_tabs->OpenTab(uid, strName)) {
        return;
    }
    ConnectCamera(uid.text());
    // A failed start is only logged: the tab stays and the restore goes on.
    if (m_activity->StartPlaying(uid) != liveview::ActivityResult::Done) {
        g_appLog.Warn("Camera %s of a restored layout could not start playing.", qUtf8Printable(uid.text()));
    }
    RefreshVideoSettings(uid.text());
}

void VideoSessionDlg::ShowCameraTab(int index) {
    if (m_tabs->GetSplitCount() != 1) {
        m_single->setChecked(true);
    }
    // Camera tabs are counted from 0 but sit one place further on: with three tabs, index 1
    // selects tab 2 and index 2 is ignored.
    if (index + 1 < m_tabs->count()) {
        m_tabs->setCurrentIndex(index + 1);
    }
}

bool VideoSessionDlg::AnyCameraBusy() const {
    for (const QString& uid : m_tabs->TabUids()) {
        if (uid.isEmpty()) {
            continue;
        }
        const liveview::CameraViewState state = m_activity->State(CameraUid(uid));
        if (state.IsRecording() || state.listening || state.talking) {
            return true;
        }
    }
    return false;
}

QString VideoSessionDlg::LayoutsPath() const {
    const QString user = UserName();
    // Without a user name the path is empty, so callers must check for that before using it.
    return user.isEmpty() ? QString() : SettingsPaths::LayoutsPath(user);
}
