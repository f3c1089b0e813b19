#pragma once

// A camera's two record schedules, local (kept by this program) and remote (kept by the camera),
// as two tabs.

#include "records/Records.h"

#include <QWidget>

class ScheduleSetWidget;

class ScheduleWidget : public QWidget {
    Q_OBJECT
public:
    ScheduleWidget(const QString& uid, QWidget* parent = nullptr);

    // A null record is ignored.
    void SetLocalSchedule(const SMsgAVIoctrlRecordSchedule* record);
    void SetRemoteSchedule(const SMsgAVIoctrlRecordSchedule* record);
    ScheduleSetWidget* LocalTab() const { return m_local; }
    ScheduleSetWidget* RemoteTab() const { return m_remote; }

private:
    QString m_uid;
    ScheduleSetWidget* m_local = nullptr;
    ScheduleSetWidget* m_remote = nullptr;
};
