#pragma once

// A strip of one day above the recordings list: local recordings on the upper half, card
// recordings on the lower half, the camera's alarms as red marks. A click asks to play what was
// recorded at that moment; a drag with the button held shows what was recorded under the pointer.

#include "TimelineSpans.h"

#include <QWidget>

#include <optional>

class DayTimeline : public QWidget {
    Q_OBJECT
public:
    explicit DayTimeline(QWidget* parent = nullptr);

    void SetDay(const QDate& day, const QList<Event>& events);
    void SetAlarms(const QList<QDateTime>& alarms);
    const QList<QDateTime>& Alarms() const { return m_alarms; }
    // The clip's in and out marks, drawn where they fall on the day.
    void SetMarks(const std::optional<QDateTime>& in, const std::optional<QDateTime>& out);
    QDate Day() const { return m_day; }
    // The moment under a point of the strip.
    QDateTime TimeAt(int x) const;
    // The point of the strip where a moment of its day is drawn.
    int XOf(const QDateTime& time) const;

signals:
    // The recording running at the clicked moment, and how far into it (0 to 1).
    void PlayFrom(Event event, double fraction);
    // The button is held and the pointer moved over a recording.
    void ScrubAt(Event event, double fraction);
    // The button was let go after a drag: over a recording, or not (no event, fraction -1).
    void ScrubReleased(std::optional<Event> event, double fraction);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QDate m_day;
    QList<timeline::Span> m_spans;
    QList<QDateTime> m_alarms;
    std::optional<QDateTime> m_markIn;
    std::optional<QDateTime> m_markOut;
    bool m_pressed = false;
    bool m_dragged = false;
};
