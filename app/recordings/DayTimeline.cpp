#include "DayTimeline.h"

#include "DayRange.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kSecondsPerDay = 86400;
} // namespace

DayTimeline::DayTimeline(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("day_timeline"));
    setFixedHeight(34);
    setCursor(Qt::PointingHandCursor);
}

void DayTimeline::SetDay(const QDate& day, const QList<Event>& events) {
    m_day = day;
    m_spans = timeline::SpansOfDay(events, day);
    update();
}

void DayTimeline::SetAlarms(const QList<QDateTime>& alarms) {
    m_alarms = alarms;
    update();
}

void DayTimeline::SetMarks(const std::optional<QDateTime>& in, const std::optional<QDateTime>& out) {
    m_markIn = in;
    m_markOut = out;
    update();
}

QDateTime DayTimeline::TimeAt(int x) const {
    const int w = std::max(1, width());
    const qint64 seconds = static_cast<qint64>(std::clamp(x, 0, w - 1)) * kSecondsPerDay / w;
    return DayStart(m_day).addSecs(seconds);
}

int DayTimeline::XOf(const QDateTime& time) const {
    const qint64 seconds = std::clamp<qint64>(DayStart(m_day).secsTo(time), 0, kSecondsPerDay);
    return static_cast<int>(seconds * width() / kSecondsPerDay);
}

void DayTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = height();
    painter.fillRect(rect(), QColor(0x11, 0x14, 0x19));
    painter.setPen(QColor(0x2a, 0x30, 0x3a));
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
    painter.setFont(small);
    for (int hour = 0; hour <= 24; hour += 3) {
        const int x = hour * width() / 24;
        painter.drawLine(x, 0, x, h);
        if (hour < 24) {
            painter.setPen(QColor(0x6b, 0x74, 0x84));
            painter.drawText(x + 3, h - 3, QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
            painter.setPen(QColor(0x2a, 0x30, 0x3a));
        }
    }
    const int band = (h - 12) / 2;
    for (const timeline::Span& span : m_spans) {
        const int x1 = XOf(span.from);
        const int x2 = std::max(x1 + 2, XOf(span.to));
        const QRect bar(x1, span.event.local ? 2 : 2 + band, x2 - x1, band - 1);
        painter.fillRect(bar, span.event.local ? QColor(0x3d, 0xb8, 0x6b) : QColor(0x3d, 0x8b, 0xfd));
    }
    painter.setPen(QPen(QColor(0xf0, 0x4b, 0x4b), 2));
    for (const QDateTime& alarm : m_alarms) {
        if (alarm.date() == m_day) {
            const int x = XOf(alarm);
            painter.drawLine(x, 0, x, h - 12);
        }
    }
    if (m_markIn || m_markOut) {
        const QDateTime dayStart = DayStart(m_day);
        const QDateTime from = m_markIn.value_or(dayStart);
        const QDateTime to = m_markOut.value_or(from);
        const QColor mark(255, 170, 0);
        if (m_markIn && m_markOut) {
            QColor shade = mark;
            shade.setAlpha(70);
            painter.fillRect(QRect(QPoint(XOf(from), 0), QPoint(std::max(XOf(from) + 1, XOf(to)), h - 1)), shade);
        }
        painter.setPen(QPen(mark, 2));
        for (const auto& time : {m_markIn, m_markOut}) {
            if (time && time->date() == m_day) {
                painter.drawLine(XOf(*time), 0, XOf(*time), h);
            }
        }
    }
}

void DayTimeline::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_day.isValid()) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressed = true;
    m_dragged = false;
    if (const auto hit = timeline::SpanAt(m_spans, TimeAt(static_cast<int>(e->position().x())))) {
        emit PlayFrom(hit->event, hit->fraction);
    }
}

void DayTimeline::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressed || !(e->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    m_dragged = true;
    if (const auto hit = timeline::SpanAt(m_spans, TimeAt(static_cast<int>(e->position().x())))) {
        emit ScrubAt(hit->event, hit->fraction);
    }
}

void DayTimeline::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    m_pressed = false;
    if (!m_dragged) {
        return;
    }
    m_dragged = false;
    const auto hit = timeline::SpanAt(m_spans, TimeAt(static_cast<int>(e->position().x())));
    emit ScrubReleased(hit ? std::optional<Event>(hit->event) : std::nullopt, hit ? hit->fraction : -1.0);
}
