#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace svgrender {

// Writes a Windows icon file holding every image (each square, 1 to 256 pixels). Images below 256
// pixels are stored as 32-bit DIBs, which every ICO reader understands; the 256-pixel image as PNG,
// as Windows itself stores it. Qt's own ICO writer stores only one image.
bool writeIco(const QList<QImage>& images, const QString& path, QString* error);

} // namespace svgrender
