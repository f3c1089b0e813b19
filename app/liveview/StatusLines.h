#pragma once

// How a tile shows its status line (recording time and size, alarms, connection states) in the
// width it has: the whole text on one line when it fits; else broken between words onto at most
// `maxLines` lines, so that a narrow tile of the nine-view still shows the recording's time and
// its size whole; a line that is still too long is cut in the middle, its two ends kept.

#include <QFontMetrics>
#include <QString>

namespace liveview {

QString FitStatusLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines = 2);

} // namespace liveview
