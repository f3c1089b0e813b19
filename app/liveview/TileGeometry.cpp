#include "TileGeometry.h"

#include <cstdlib>

namespace liveview {

namespace {

constexpr int kEdge = 50;
constexpr int kMinZoomDrag = 9; // a drag must span more than this many pixels each way

} // namespace

QSize FitSize(QSize picture, QSize tile) {
    if (picture.isEmpty() || tile.isEmpty()) {
        return {};
    }
    const qint64 pw = picture.width();
    const qint64 ph = picture.height();
    const qint64 tw = tile.width();
    const qint64 th = tile.height();
    if (tw * ph < pw * th) {
        return {tile.width(), static_cast<int>(ph * tw / pw)};
    }
    return {static_cast<int>(pw * th / ph), tile.height()};
}

bool StretchOffered(QSize picture, QSize tile) {
    return !(picture.width() > tile.width() || picture.height() > tile.height());
}

PictureLayout LayoutPicture(QSize picture, QSize tile, const ZoomRect& zoom, bool stretchChecked) {
    PictureLayout layout;
    if (picture.isEmpty() || tile.isEmpty()) {
        return layout;
    }
    const bool tooBig = !StretchOffered(picture, tile);
    const bool fit = tooBig || stretchChecked;

    // The region of the picture to show, in the coordinates of the picture fitted to the tile
    // (zoom) or of the picture itself, and the factor that maps it back to picture pixels.
    QRectF region(QPointF(0, 0), QSizeF(picture));
    double scaleX = 1;
    double scaleY = 1;
    if (zoom.IsSet()) {
        const QSize fitted = FitSize(picture, tile);
        const int offsetX = (tile.width() - fitted.width()) / 2;
        const int offsetY = (tile.height() - fitted.height()) / 2;
        const QRect crop(zoom.x1 - offsetX, zoom.y1 - offsetY, zoom.x2 - zoom.x1 + 1, zoom.y2 - zoom.y1 + 1);
        if (crop.isEmpty() || fitted.isEmpty()) {
            layout.clearZoom = true;
            return layout;
        }
        region = QRectF(crop);
        scaleX = double(picture.width()) / fitted.width();
        scaleY = double(picture.height()) / fitted.height();
        // Outside the fitted picture the crop is black: draw only the part that overlaps it.
        const QRectF visible = region.intersected(QRectF(QPointF(0, 0), QSizeF(fitted)));
        const QSize targetSize = fit ? FitSize(crop.size(), tile) : crop.size();
        const QRectF whole(QPointF((tile.width() - targetSize.width()) / 2, (tile.height() - targetSize.height()) / 2),
                           QSizeF(targetSize));
        if (visible.isEmpty()) {
            return layout; // all black
        }
        const double kx = whole.width() / region.width();
        const double ky = whole.height() / region.height();
        layout.draw = true;
        layout.target = QRectF(whole.left() + (visible.left() - region.left()) * kx,
                               whole.top() + (visible.top() - region.top()) * ky, visible.width() * kx,
                               visible.height() * ky);
        layout.source =
            QRectF(visible.left() * scaleX, visible.top() * scaleY, visible.width() * scaleX, visible.height() * scaleY);
        return layout;
    }
    const QSize targetSize = fit ? FitSize(picture, tile) : picture;
    layout.draw = true;
    layout.source = region;
    layout.target = QRectF(QPointF((tile.width() - targetSize.width()) / 2, (tile.height() - targetSize.height()) / 2),
                           QSizeF(targetSize));
    return layout;
}

ReleaseAction DecideRelease(QPoint press, QPoint release, bool fullScreen) {
    const int dx = release.x() - press.x();
    const int dy = release.y() - press.y();
    if (fullScreen) {
        if (std::abs(dx) <= std::abs(dy)) {
            return dy <= 0 ? ReleaseAction::PtzUp : ReleaseAction::PtzDown;
        }
        return dx <= 0 ? ReleaseAction::PtzLeft : ReleaseAction::PtzRight;
    }
    if (dx + 1 > kMinZoomDrag && dy + 1 > kMinZoomDrag) {
        return ReleaseAction::Zoom;
    }
    return ReleaseAction::None;
}

EdgeArrows ArrowsNear(QPoint pos, QSize tile) {
    EdgeArrows arrows;
    arrows.up = pos.y() <= kEdge;
    arrows.left = pos.x() <= kEdge;
    arrows.right = pos.x() >= tile.width() - kEdge;
    arrows.down = pos.y() >= tile.height() - kEdge;
    return arrows;
}

QRect ThumbnailRect(QSize tile) {
    if (tile.isEmpty()) {
        return {};
    }
    const int width = tile.width() / 3;
    const int height = width * tile.height() / tile.width();
    return {tile.width() - width, tile.height() - height, width, height};
}

} // namespace liveview
