#include "TimelineSpans.h"

#include "DayRange.h"

#include <algorithm>
#include <vector>

namespace timeline {

namespace {

// Only recordings that start on the day or the day before can reach into it (a span is at most
// half an hour), so the rest is skipped by its date fields before any time-zone work. Each start
// is turned into a time once: a list of ten thousand is read on the window's thread.
void AddKind(const QList<Event>& events, bool local, const QDate& day, QList<Span>* spans) {
    struct Start {
        qint64 secs;
        QDateTime time;
        const Event* event;
    };
    const QDate dayBefore = day.addDays(-1);
    std::vector<Start> kind;
    for (const Event& event : events) {
        if (event.local != local) {
            continue;
        }
        const QDate date = event.StartDay();
        if (date != day && date != dayBefore) {
            continue;
        }
        const QDateTime time = event.StartTime();
        if (time.isValid()) {
            // Wall-clock order from the fields: no second trip through the time zone.
            const qint64 wall = date.toJulianDay() * 86400 + event.time.hour * 3600 + event.time.minute * 60 + event.time.second;
            kind.push_back(Start{wall, time, &event});
        }
    }
    std::stable_sort(kind.begin(), kind.end(), [](const Start& a, const Start& b) { return a.secs < b.secs; });
    const QDateTime dayStart = DayStart(day);
    const QDateTime dayEnd = DayStart(day.addDays(1));
    for (std::size_t i = 0; i < kind.size(); ++i) {
        const QDateTime& from = kind[i].time;
        QDateTime to = from.addSecs(kLongestSpanSecs);
        if (i + 1 < kind.size()) {
            to = std::min(to, kind[i + 1].time);
        }
        if (to <= dayStart || from >= dayEnd || to <= from) {
            continue;
        }
        spans->append(Span{*kind[i].event, from, to});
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
