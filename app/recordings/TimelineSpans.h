#pragma once

// The day strip's reading of a camera's recordings: each recording covers the time from its start
// until the next recording of the same kind starts, at most kLongestSpanSecs (the lists carry no
// lengths), so a click on the strip finds the recording that was running at that moment.

#include "Event.h"

#include <QDate>
#include <QList>

#include <optional>

namespace timeline {

inline constexpr int kLongestSpanSecs = 30 * 60;

struct Span {
    Event event;
    QDateTime from;
    QDateTime to;
};

// The spans of the recordings that touch the day, local ones first, each kind in time order.
QList<Span> SpansOfDay(const QList<Event>& events, const QDate& day);

// The recording running at `time` (a local one before a card one) and how far into its span, 0 to 1.
struct Hit {
    Event event;
    double fraction = 0;
};
std::optional<Hit> SpanAt(const QList<Span>& spans, const QDateTime& time);

} // namespace timeline
