/*
 * Keeps the in and out marks of a clip in order and works out recordings, ranges and names from
 * them. An Event holds a start but no end, so LocalSourcesIn and RangeOfRecordings both take ends
 * from the timeline spans that spansOver gathers day by day. PermilleOn and ProposedClipName
 * depend on their arguments alone.
 */
#include "ClipMarks.h"

#include "SafeName.h"
#include "TimelineSpans.h"

#include <QSet>

#include <algorithm>

void ClipMarks::SetIn(const QDateTime& time) {
    m_in = time;
    // Equal times count as an empty range: setting in to 10:00:00 drops an out mark at 10:00:00.
    // The mark just set wins.
    if (m_out && *m_out <= time) {
        m_out.reset();
    }
}

void ClipMarks::SetOut(const QDateTime& time) {
    m_out = time;
    if (m_in && *m_in >= time) {
        m_in.reset();
    }
}

void ClipMarks::Clear() {
    m_in.reset();
    m_out.reset();
}

std::optional<int> PermilleOn(const QDateTime& time, const QDateTime& start, double seconds) {
    // Refusing a length of zero here also keeps the division below defined.
    if (seconds <= 0 || !time.isValid() || !start.isValid()) {
        return std::nullopt;
    }
    const double offset = start.msecsTo(time) / 1000.0;
    if (offset < 0 || offset > seconds) {
        return std::nullopt;
    }
    // The fraction is cut off: 20 s into a 30 s recording gives 666, and its very end gives 1000.
    return static_cast<int>(offset * 1000 / seconds);
}

namespace {

QList<timeline::Span> spansOver(const QList<Event>& events, const QDateTime& from, const QDateTime& to) {
    QList<timeline::Span> spans;
    // A span reaches at most into the next day, so the day before the start is looked at too.
    for (QDate day = from.date().addDays(-1); day <= to.date(); day = day.addDays(1)) {
        spans += timeline::SpansOfDay(events, day);
    }
    return spans;
}

} // namespace

QList<record::RecordingFile> LocalSourcesIn(const QList<Event>& events, const QDateTime& in, const QDateTime& out) {
    QList<record::RecordingFile> sources;
    QSet<QString> taken;
    for (const timeline::Span& span : spansOver(events, in, out)) {
        // Touching is not overlapping: a span from 10:00 to 10:05 is left out when in is 10:05 or
        // out is 10:00. A path met again on a later day is skipped, so each file is listed once.
        if (!span.event.local || span.to <= in || span.from >= out || taken.contains(span.event.path)) {
            continue;
        }
        taken.insert(span.event.path);
        sources.append(record::RecordingFile{span.event.path, span.from, span.event.state});
    }
    std::sort(sources.begin(), sources.end(),
              [](const record::RecordingFile& a, const record::RecordingFile& b) { return a.start < b.start; });
    return sources;
}

std::pair<QDateTime, QDateTime> RangeOfRecordings(const QList<Event>& chosen, const QList<Event>& all) {
    QDateTime first;
    QDateTime last;
    for (const Event& event : chosen) {
        const QDateTime start = event.StartTime();
        if (!first.isValid() || start < first) {
            first = start;
        }
        if (!last.isValid() || start > last) {
            last = start;
        }
    }
    // Nothing chosen gives two invalid times; returning here also keeps chosen.front() below from
    // reading an empty list.
    if (!first.isValid()) {
        return {};
    }
    // This end stands only if no span matches the last start below.
    QDateTime end = last.addSecs(timeline::kLongestSpanSecs);
    for (const timeline::Span& span : spansOver(all, last, last)) {
        // A card and a local recording can start at the same moment, so the kind must match too;
        // the first chosen row decides it.
        if (span.from == last && span.event.local == chosen.front().local) {
            end = span.to;
        }
    }
    return {first, end};
}

QString ProposedClipName(const QString& cameraName, const QDateTime& in, const QDateTime& out, const QString& suffix) {
    QString camera = SafePathComponent(cameraName.trimmed());
    for (QChar& c : camera) {
        if (QStringLiteral(":*?\"<>|").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    const QString outFormat = out.date() == in.date() ? QStringLiteral("HH.mm.ss") : QStringLiteral("yyyy-MM-dd HH.mm.ss");
    // One arg call fills all the places in a single pass, so a "%2" inside a camera name stays as
    // text.
    return QStringLiteral("%1 %2 to %3%4")
        .arg(camera.isEmpty() ? QStringLiteral("camera") : camera, in.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")),
             out.toString(outFormat), suffix);
}
