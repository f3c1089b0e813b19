#pragma once

// Zooming a tile with the wheel or keys and moving the zoomed part by dragging. A zoom is the
// rectangle of the tile it magnifies (see ZoomRect); the painter draws that part of the picture,
// so nothing here touches pixels.

#include "TileGeometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace liveview {

inline constexpr double kMaxZoom = 8.0;

// How many times the zoom magnifies (1 when none is set).
double ZoomFactor(const ZoomRect& zoom, QSize tile);

// Magnifies by `factor` (below 1 zooms out) keeping the point under the pointer where it is, at
// most kMaxZoom, and never past the tile's edges. Zooming out to the whole tile clears the zoom.
ZoomRect ZoomAround(const ZoomRect& zoom, QSize tile, QPoint pointer, double factor);

// The zoomed part follows a drag of the pointer by `moved` tile pixels (the picture moves with the
// hand), stopping at the tile's edges. Without a zoom nothing moves.
ZoomRect PanZoom(const ZoomRect& zoom, QSize tile, QPoint moved);

// The small overview of a zoomed tile: a frame in the lower left corner (a sixth of the tile's
// width, its proportions, 8 pixels in), and in it the mark of the part shown. Empty when the tile
// is too small to hold one.
QRect OverviewFrame(QSize tile);
QRect OverviewMark(const ZoomRect& zoom, QSize tile, const QRect& frame);

} // namespace liveview
