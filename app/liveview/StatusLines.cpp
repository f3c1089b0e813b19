/*
 * Wraps a status text greedily at spaces, folds surplus lines into the last one allowed, and
 * shortens what is still too wide.
 */
#include "StatusLines.h"

#include <QStringList>

namespace liveview {

QString FitStatusLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines) {
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // A word that starts a line is taken even when it is too wide; the eliding below shortens
        // it.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    lines << line;
    if (maxLines < 1) {
        maxLines = 1;
    }
    if (lines.size() > maxLines) {
        const QString rest = lines.mid(maxLines - 1).join(QLatin1Char(' '));
        lines = lines.mid(0, maxLines - 1);
        lines << rest;
    }
    for (QString& shown : lines) {
        shown = metrics.elidedText(shown, Qt::ElideMiddle, width);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace liveview
