#pragma once

// One record schedule: the week's hours as a 7 x 24 table, dated entries as a list of texts with
// an hour table for the entry being edited, and the schedule file's import and export.

#include "records/Records.h"

#include <QWidget>

class QDateEdit;
class QListWidget;
class QTableWidget;

class ScheduleSetWidget : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleSetWidget(QWidget* parent = nullptr);

    void SetSchedule(const SMsgAVIoctrlRecordSchedule& record);
    // The record rebuilt from the controls.
    const SMsgAVIoctrlRecordSchedule& GetSchedule();
    // The user changed this schedule since it was last set or taken as sent.
    bool IsEdited() const { return m_edited; }
    void ClearEdited() { m_edited = false; }

    QTableWidget* WeekTable() const { return m_week; }
    QTableWidget* HolidayTable() const { return m_holiday; }
    QListWidget* DateList() const { return m_list; }
    QDateEdit* DateEdit() const { return m_date; }

public slots:
    void OnClickedAdd();
    void OnClickedDelete();
    void OnClickedDeleteAll();
    void OnClickedImport();
    void OnClickedExport();
    void OnCurrentRowChanged(int row);

private:
    void Display();
    void Build();

    SMsgAVIoctrlRecordSchedule m_record{};
    bool m_edited = false;
    bool m_displaying = false;
    QTableWidget* m_week = nullptr;
    QTableWidget* m_holiday = nullptr;
    QListWidget* m_list = nullptr;
    QDateEdit* m_date = nullptr;
};
