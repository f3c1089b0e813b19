#pragma once

// A grid of 1 × 1, 2 × 2 or 3 × 3 video tiles that tracks which tile has the focus.

#include "FullScreenWidget.h"

#include <QList>
#include <QPointer>
#include <QString>

class VideoWidget;

class MultiVideoWidget : public FullScreenWidget {
    Q_OBJECT

public:
    // rows and columns: 1, 2 or 3 (other values are clamped).
    explicit MultiVideoWidget(int rows, int columns, QWidget* parent = nullptr);

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    const QList<VideoWidget*>& Tiles() const { return m_tiles; }

    // The tile showing the UID (row-major), or null.
    VideoWidget* FindVideo(const QString& strUID) const;
    // The tile that takes the UID: the one showing it already, else the first free tile, else
    // (with force) the last tile, whose previous camera (previousUid, replaced set) the caller
    // must unwire. Null when the grid is full and force is off. The caller wires the tile.
    VideoWidget* PlaceUID(const QString& strUID, bool force, bool* replaced = nullptr,
                          QString* previousUid = nullptr);
    // Gives `tile` the UID when it is a free tile of this grid and returns it; else null.
    VideoWidget* TakeFreeTile(VideoWidget* tile, const QString& strUID);
    // The focused tile, else the first tile.
    VideoWidget* GetCurrentVideo() const;
    // Makes the tile current without the keyboard focus (for a grid built in the background).
    void SetCurrentVideo(VideoWidget* pVideo);

signals:
    void CurrentChanged(VideoWidget* pVideo);

public slots:
    void OnFocusIn(VideoWidget* pVideo);

private:
    int m_rows = 1;
    int m_columns = 1;
    QList<VideoWidget*> m_tiles;
    QPointer<VideoWidget> m_current;
};
