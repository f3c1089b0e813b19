#include "ScheduleWidget.h"

#include "ScheduleSetWidget.h"

#include <QTabWidget>
#include <QVBoxLayout>

ScheduleWidget::ScheduleWidget(const QString& uid, QWidget* parent) : QWidget(parent), m_uid(uid) {
    auto* tabs = new QTabWidget(this);
    m_local = new ScheduleSetWidget(tabs);
    m_remote = new ScheduleSetWidget(tabs);
    tabs->addTab(m_local, tr("Local schedule"));
    tabs->addTab(m_remote, tr("Remote schedule"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
}

void ScheduleWidget::SetLocalSchedule(const SMsgAVIoctrlRecordSchedule* record) {
    if (record)
        m_local->SetSchedule(*record);
}

void ScheduleWidget::SetRemoteSchedule(const SMsgAVIoctrlRecordSchedule* record) {
    if (record)
        m_remote->SetSchedule(*record);
}
