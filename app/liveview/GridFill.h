#pragma once

// Which cameras go where when the split changes or a camera tab is chosen: decisions of the tab
// container as plain functions over the tabs' cameras (index 0 is the split page).

#include <QString>
#include <QStringList>

namespace liveview {

// The tiles of a new grid of `places` tiles, row-major (empty for a free tile). Tabs are taken
// from `current` onwards, then backwards from current - 1 down to tab 1; a tab without a camera
// still uses up a place, and a camera already placed takes no second tile.
QStringList FillGrid(const QStringList& tabUids, int current, int places);

// The tab to show when going back to single view: the camera tab of the focused camera, else the
// first camera tab, else the split page when no camera is open.
int TabForSingleView(const QStringList& tabUids, const QString& focusedUid);

// The tab index for a UID, -1 when no camera tab shows it (the split page never counts).
int TabOfUid(const QStringList& tabUids, const QString& uid);

} // namespace liveview
