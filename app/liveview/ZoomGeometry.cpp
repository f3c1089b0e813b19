/*
 * Works out which part of a tile is magnified and where the overview marks it. A zoom is held as
 * inclusive pixel corners, but the arithmetic runs on a QRectF: Area unpacks the corners,
 * ZoomAround and PanZoom resize or shift the rectangle inside the tile, and ToZoom rounds it back.
 * An unset zoom stands for the whole tile in both directions.
 */
#include "ZoomGeometry.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace liveview {

namespace {

QRectF Area(const ZoomRect& zoom, QSize tile) {
    if (!zoom.IsSet()) {
        return QRectF(0, 0, tile.width(), tile.height());
    }
    // Both corners belong to the zoom, hence the + 1: x1 = 160 and x2 = 479 cover 320 pixels.
    // ToZoom takes the 1 off again.
    return QRectF(zoom.x1, zoom.y1, zoom.x2 - zoom.x1 + 1, zoom.y2 - zoom.y1 + 1);
}

ZoomRect ToZoom(const QRectF& area, QSize tile) {
    if (area.width() >= tile.width() && area.height() >= tile.height()) {
        return {};
    }
    const int x1 = static_cast<int>(std::lround(area.left()));
    const int y1 = static_cast<int>(std::lround(area.top()));
    // The max keeps at least one pixel when a very small tile rounds the area to nothing.
    return {x1, y1, std::max(x1, static_cast<int>(std::lround(area.right())) - 1),
            std::max(y1, static_cast<int>(std::lround(area.bottom())) - 1)};
}

double Clamp(double value, double low, double high) {
    // If the bounds cross, low wins, so an area larger than the tile is placed at 0; std::clamp
    // would be undefined there.
    return std::max(low, std::min(value, high));
}

} // namespace

double ZoomFactor(const ZoomRect& zoom, QSize tile) {
    if (tile.isEmpty()) {
        return 1.0;
    }
    const QRectF area = Area(zoom, tile);
    return std::min(tile.width() / area.width(), tile.height() / area.height());
}

ZoomRect ZoomAround(const ZoomRect& zoom, QSize tile, QPoint pointer, double factor) {
    // Written as a negation so that a NaN factor is turned away too.
    if (tile.isEmpty() || !(factor > 0)) {
        return zoom;
    }
    const QRectF area = Area(zoom, tile);
    const double w = tile.width();
    const double h = tile.height();
    const double px = Clamp(pointer.x(), 0, w);
    const double py = Clamp(pointer.y(), 0, h);
    // The picture point under the pointer stays under it.
    const double cx = area.left() + px * area.width() / w;
    const double cy = area.top() + py * area.height() / h;
    // In a 640x360 tile without a zoom, factor 2 at (320, 180) gives 320x180 with its corner at
    // (160, 90), stored as 160, 90, 479, 269.
    const double width = Clamp(area.width() / factor, w / kMaxZoom, w);
    const double height = Clamp(area.height() / factor, h / kMaxZoom, h);
    const double left = Clamp(cx - px * width / w, 0, w - width);
    const double top = Clamp(cy - py * height / h, 0, h - height);
    return ToZoom(QRectF(left, top, width, height), tile);
}

ZoomRect PanZoom(const ZoomRect& zoom, QSize tile, QPoint moved) {
    if (!zoom.IsSet() || tile.isEmpty()) {
        return zoom;
    }
    const QRectF area = Area(zoom, tile);
    // The drag is scaled to picture pixels and subtracted: at 2x, 100 pixels to the right move the
    // area 50 to the left.
    const double left = Clamp(area.left() - moved.x() * area.width() / tile.width(), 0, tile.width() - area.width());
    const double top = Clamp(area.top() - moved.y() * area.height() / tile.height(), 0, tile.height() - area.height());
    return ToZoom(QRectF(left, top, area.width(), area.height()), tile);
}

QRect OverviewFrame(QSize tile) {
    constexpr int kMargin = 8;
    const int width = tile.width() / 6;
    // The empty check also guards the division by the width.
    const int height = tile.isEmpty() ? 0 : width * tile.height() / tile.width();
    if (width < 16 || height < 9) {
        return {};
    }
    return QRect(kMargin, tile.height() - kMargin - height, width, height);
}

QRect OverviewMark(const ZoomRect& zoom, QSize tile, const QRect& frame) {
    if (!zoom.IsSet() || frame.isEmpty() || tile.isEmpty()) {
        return {};
    }
    const QRectF area = Area(zoom, tile);
    const double sx = double(frame.width()) / tile.width();
    const double sy = double(frame.height()) / tile.height();
    // At least two pixels, so that an 8x mark still shows.
    return QRect(frame.left() + int(std::lround(area.left() * sx)), frame.top() + int(std::lround(area.top() * sy)),
                 std::max(2, int(std::lround(area.width() * sx))), std::max(2, int(std::lround(area.height() * sy))));
}

} // namespace liveview
