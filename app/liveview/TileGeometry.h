#pragma once

// Where a tile draws its picture and what a mouse release means: the rules of the video tile as
// plain functions, so that they are tested as tables and painting copies no picture.

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>

namespace liveview {

// The picture scaled to fit the tile keeping its aspect ratio: to the tile's width when the tile
// is narrower in proportion than the picture, else to its height.
QSize FitSize(QSize picture, QSize tile);

// The stretch button is offered only for a picture that fits the tile as it is.
bool StretchOffered(QSize picture, QSize tile);

// A digital zoom: the rectangle the person dragged, in tile coordinates, both corners inclusive.
struct ZoomRect {
    int x1 = 0;
    int y1 = 0;
    int x2 = -1;
    int y2 = -1;
    bool IsSet() const { return x2 >= x1 && y2 >= y1; }
};

// What painting draws: the part of the picture (in picture pixels) and where it goes in the tile.
// The zoom acts on the picture as fitted to the tile; parts of the zoom rectangle outside the
// fitted picture stay black. `clearZoom` says the zoom rectangle is unusable and must be dropped.
struct PictureLayout {
    bool draw = false;
    QRectF source;
    QRectF target;
    bool clearZoom = false;
};

PictureLayout LayoutPicture(QSize picture, QSize tile, const ZoomRect& zoom, bool stretchChecked);

// What a left-button release after a press does.
enum class ReleaseAction { None, Zoom, PtzUp, PtzDown, PtzLeft, PtzRight };

// press: where the left button went down. In full screen a drag moves the camera (vertical wins
// ties); otherwise only a drag of at least 10 pixels to the right and down zooms.
ReleaseAction DecideRelease(QPoint press, QPoint release, bool fullScreen);

// Which pan/tilt arrows show for the pointer at pos: each near its own edge (50 pixels).
struct EdgeArrows {
    bool up = false;
    bool left = false;
    bool right = false;
    bool down = false;
    bool operator==(const EdgeArrows&) const = default;
};
EdgeArrows ArrowsNear(QPoint pos, QSize tile);

// The thumbnail's place: the lower right corner, a third of the tile's width, the tile's proportions.
QRect ThumbnailRect(QSize tile);

} // namespace liveview
