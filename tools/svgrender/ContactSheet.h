#pragma once

#include <QImage>
#include <QStringList>

namespace svgrender {

// One picture with every given PNG drawn at its own size (large ones scaled down to fit) on the
// theme's window colour, each labelled with its file name and size, laid out in rows, so a person
// can judge the whole set side by side.
QImage contactSheet(const QStringList& pngPaths);

} // namespace svgrender
