#pragma once

// Where the playback view draws a picture: actual size in the middle when it fits, otherwise (or
// when stretched) as large as fits with its aspect ratio kept.

#include <QRect>
#include <QSize>

#include <optional>

namespace playback {

// Nothing to draw when the view or the picture has no area (a collapsed view).
std::optional<QRect> TargetRect(QSize view, QSize picture, bool stretch);

// Stretching only helps a picture smaller than the view both ways.
inline bool CanStretch(QSize view, QSize picture) {
    return picture.width() < view.width() && picture.height() < view.height();
}

} // namespace playback
