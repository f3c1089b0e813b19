/*
 * Puts two date fields into the caller's row and turns their dates into a half-open day range.
 * Asked() passes a range on only when the range's own check finds it valid. The fields start with
 * a fixed minimum width, which FitWidths() raises if the font in use needs more.
 */
#include "DateRangeBar.h"

#include "FieldLabel.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>

namespace {

constexpr int kMinimumFieldWidth = 130;
constexpr int kCalendarButtonAndPadding = 64;
// Today and the three days before it make four days, within the seven-day limit.
constexpr int kDaysShownAtFirst = 3;

} // namespace

DateRangeBar::DateRangeBar(QHBoxLayout* row, QWidget* parent, const QString& displayFormat) {
    const QDate today = QDate::currentDate();
    m_start = new QDateEdit(today.addDays(-kDaysShownAtFirst), parent);
    m_end = new QDateEdit(today, parent);
    for (QDateEdit* edit : {m_start, m_end}) {
        edit->setCalendarPopup(true);
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        if (!displayFormat.isEmpty()) {
            edit->setDisplayFormat(displayFormat);
        }
        edit->setMinimumWidth(kMinimumFieldWidth);
    }
    // Its only label is the "~" between the two dates.
    m_end->setAccessibleName(tr("End date"));
    row->addWidget(FieldLabel(tr("Date:"), m_start, parent));
    row->addWidget(m_start);
    row->addWidget(new QLabel(QStringLiteral("~"), parent));
    row->addWidget(m_end);
}

DayRange DateRangeBar::Chosen() const {
    // The same date in both fields still makes a range of one day, because the end moves to the
    // day after.
    return DayRange::FromChosen(m_start->date(), m_end->date());
}

std::optional<DayRange> DateRangeBar::Asked(QWidget* window) const {
    const DayRange range = Chosen();
    switch (range.Validate()) {
    case DayRange::Empty:
        return std::nullopt;
    case DayRange::TooLong:
        QMessageBox::information(window, tr("Information"), tr("The query range: 1~7 days."));
        return std::nullopt;
    case DayRange::Valid:
        break;
    }
    return range;
}

void DateRangeBar::FitWidths() {
    for (QDateEdit* edit : {m_start, m_end}) {
        // Applies the style first; otherwise the metrics below could come from a font the field is
        // not shown with.
        edit->ensurePolished();
        // A sample date with a two-digit day and month, written in the field's own format.
        const QString widest = edit->locale().toString(QDate(2000, 12, 28), edit->displayFormat());
        edit->setMinimumWidth(
            std::max(kMinimumFieldWidth, edit->fontMetrics().horizontalAdvance(widest) + kCalendarButtonAndPadding));
    }
}
