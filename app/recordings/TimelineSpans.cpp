#include "TimelineSpans.h"

#include <algorithm>

namespace timeline {

namespace {

void AddKind(const QList<Event>& events, bool local, const QDate& day, QList<Span>* spans) {
    QList<Event> kind;
    for (const Event& event : events) {
        if (event.local == local && event.StartTime().isValid()) {
            kind.append(event);
        }
    }
    std::sort(kind.begin(), kind.end(),
              [](const Event& a, const Event& b) { return a.StartTime() < b.StartTime(); });
    const QDateTime dayStart(day, QTime(0, 0));
    const QDateTime dayEnd(day.addDays(1), QTime(0, 0));
    for (qsizetype i = 0; i < kind.size(); ++i) {
        const QDateTime from = kind[i].StartTime();
        QDateTime to = from.addSecs(kLongestSpanSecs);
        if (i + 1 < kind.size()) {
            to = std::min(to, kind[i + 1].StartTime());
        }
        if (to <= dayStart || from >= dayEnd || to <= from) {
            continue;
        }
        spans->append(Span{kind[i], from, to});
    }
}

} // namespace

QList<Span> SpansOfDay(const QList<Event>& events, const QDate& day) {
    QList<Span> spans;
    AddKind(events, true, day, &spans);
    AddKind(events, false, day, &spans);
    return spans;
}

std::optional<Hit> SpanAt(const QList<Span>& spans, const QDateTime& time) {
    for (const Span& span : spans) {
        if (time >= span.from && time < span.to) {
            const double length = static_cast<double>(span.from.secsTo(span.to));
            return Hit{span.event, length > 0 ? span.from.secsTo(time) / length : 0.0};
        }
    }
    return std::nullopt;
}

} // namespace timeline
