#pragma once

#include <QImage>
#include <QString>

namespace svgrender {

// Rasterises an SVG at `scale` times the size its width and height attributes give (its 1x size).
// Returns a null image and fills `error` when the file is missing or not valid SVG.
QImage renderSvg(const QString& svgPath, int scale, QString* error);

// Rasterises an SVG into an image of exactly `size` pixels (for the icon's fixed sizes).
QImage renderSvgAt(const QString& svgPath, QSize size, QString* error);

// The name a picture has at `scale`: "a/b/name.png" -> "a/b/name@2x.png"; scale 1 keeps the name.
QString scaledName(const QString& pngPath, int scale);

} // namespace svgrender
