#include "PlaybackGeometry.h"

#include <cmath>

namespace playback {

std::optional<QRect> TargetRect(QSize view, QSize picture, bool stretch) {
    const int W = view.width();
    const int H = view.height();
    const int w = picture.width();
    const int h = picture.height();
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0) {
        return std::nullopt;
    }
    if (w > W || h > H || stretch) {
        const double ratio = double(w) / double(h);
        if (double(W) / double(H) > ratio) {
            const int width = static_cast<int>(std::lround(ratio * H));
            return QRect((W - width) / 2, 0, width, H);
        }
        const int height = static_cast<int>(std::lround(W / ratio));
        return QRect(0, (H - height) / 2, W, height);
    }
    return QRect((W - w) / 2, (H - h) / 2, w, h);
}

} // namespace playback
