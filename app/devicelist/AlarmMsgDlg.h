#pragma once

// The alarm events of the user's cameras: those they report live (handed in by the main window)
// and those the user asks them for by date range. Kept per camera in memory (AlarmStore), newest
// first, 20 to a page. Alarm-list answers arrive by value, packet by packet.

#include "AlarmStore.h"
#include "CameraUid.h"
#include "WindowBase.h"

#include "records/Records.h"

#include <QMap>
#include <QSet>
#include <QString>

class Linkvane;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class AlarmMsgDlg : public WindowBase {
    Q_OBJECT
public:
    explicit AlarmMsgDlg(Linkvane* pLinkvane, QWidget* parent = nullptr);

    // A camera row: the camera's alarm-list answers are connected and row 0 becomes current. A
    // camera listed already keeps its row and takes the new name. The row goes by itself once the
    // camera's session is gone (the camera was deleted from the list).
    void AddDevice(const CameraUid& uid, const QString& strName);
    void RemoveDevice(const CameraUid& uid);
    // Stored; shown at the next page action or device change.
    void AddEvent(const CameraUid& uid, uint32_t time, uint32_t type);

    // The text of an event type, in this window's context.
    static QString EventText(uint32_t type);

    const AlarmStore& Store() const { return m_store; }
    QListWidget* EventList() const { return m_pEventList; }
    QLineEdit* PageEdit() const { return m_pPageEdit; }
    QLabel* PageCountLabel() const { return m_pPageCount; }
    QDateEdit* StartDate() const { return m_pStartDate; }
    QDateEdit* EndDate() const { return m_pEndDate; }
    QPushButton* QueryButton() const { return m_pQueryBtn; }

public slots:
    void OnQueryAlarmList();
    void OnChangedDevice(int curRow);
    void OnCurTextChanged(QString text);
    void OnUpdateAlarmList(QString strUID, SMsgAVIoctrlAlarmListResp alarmList);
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
    int RowOfUid(const QString& strUID) const;
    // Connects the camera's session once it exists.
    void FollowSession(const CameraUid& uid);

    Linkvane* m_pLinkvane = nullptr; // not owned
    QMap<int, QString> m_rowUIDs;
    QSet<QString> m_followed; // cameras whose session is connected
    AlarmStore m_store;
    QDateEdit* m_pStartDate = nullptr;
    QDateEdit* m_pEndDate = nullptr;
    QPushButton* m_pQueryBtn = nullptr;
    QLineEdit* m_pPageEdit = nullptr;
    QLabel* m_pPageCount = nullptr;
    QListWidget* m_pDeviceList = nullptr;
    QListWidget* m_pEventList = nullptr;
};
