#pragma once

// The alarm events of the user's cameras: those they report live and those the user asks them
// for by date range, newest first, 20 to a page. The events, the cameras and the queries belong
// to the AlarmCenter, which outlives this window: the window only shows them.

#include "AlarmCenter.h"
#include "DateRangeBar.h"
#include "WindowBase.h"

#include "records/Records.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class AlarmMsgDlg : public WindowBase {
    Q_OBJECT
public:
    explicit AlarmMsgDlg(AlarmCenter* pAlarms, QWidget* parent = nullptr);

    const AlarmStore& Store() const;
    QListWidget* DeviceList() const { return m_pDeviceList; }
    QListWidget* EventList() const { return m_pEventList; }
    QLineEdit* PageEdit() const { return m_pPageEdit; }
    QLabel* PageCountLabel() const { return m_pPageCount; }
    QDateEdit* StartDate() const { return m_dates ? m_dates->Start() : nullptr; }
    QDateEdit* EndDate() const { return m_dates ? m_dates->End() : nullptr; }
    QPushButton* QueryButton() const { return m_pQueryBtn; }
    // How many alarms of a camera were not raised as desktop notifications; shown under the list.
    void SetUnannouncedCount(std::function<int(const QString& uid)> count);
    QLabel* UnannouncedLabel() const { return m_pUnannounced; }

public slots:
    void OnQueryAlarmList();
    void OnChangedDevice(int curRow);
    void OnCurTextChanged(QString text);
    void OnAlarmListAnswered(quint64 queryId, QString strUID, QList<AlarmEvent> alarms, bool complete);
    void OnClickedFirstPage();
    void OnClickedPrevPage();
    void OnClickedNextPage();
    void OnClickedLastPage();

protected:
    void InitWidgets() override;
    void InitData() override;

private:
    void SetPageText(const QString& text);
    int CurrentRow() const;
    // The camera rows follow the center's list; the camera shown stays current.
    void RefreshCameras();
    void OnEventsChanged(const QString& strUID);

    QPointer<AlarmCenter> m_pAlarms; // not owned; outlives the window
    QStringList m_rowUIDs;
    std::function<int(const QString& uid)> m_unannounced;
    QLabel* m_pUnannounced = nullptr;
    QSet<quint64> m_queries; // this window's queries whose answer is still coming
    std::optional<DateRangeBar> m_dates;
    QPushButton* m_pQueryBtn = nullptr;
    QLineEdit* m_pPageEdit = nullptr;
    QLabel* m_pPageCount = nullptr;
    QListWidget* m_pDeviceList = nullptr;
    QListWidget* m_pEventList = nullptr;
};
