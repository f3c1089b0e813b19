#pragma once

// The date-range bar of the windows that query by days (the alarm window, the recordings
// browser): "Date:", the start day, "~", the end day, from three days ago to today at first, each
// with a calendar. The window adds its own buttons after it and asks for the chosen days.

#include "DayRange.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class QDateEdit;
class QHBoxLayout;
class QWidget;

class DateRangeBar {
    Q_DECLARE_TR_FUNCTIONS(DateRangeBar)
public:
    // Adds the bar's widgets to `row`. Without a display format the days are shown in the
    // locale's short form.
    DateRangeBar(QHBoxLayout* row, QWidget* parent, const QString& displayFormat = QString());

    QDateEdit* Start() const { return m_start; }
    QDateEdit* End() const { return m_end; }
    DayRange Chosen() const;
    // The chosen days when they make a query. None when the end day lies before the start day
    // (nothing to ask for), or when they span more than a week, which a box on `window` says.
    std::optional<DayRange> Asked(QWidget* window) const;

    // Widens both fields to the locale's longest date beside the calendar button. Measured once
    // the style sheet's font and padding apply (when the window is shown); a fixed width cut the
    // year off.
    void FitWidths();

private:
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
};
