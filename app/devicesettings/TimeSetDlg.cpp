#include "TimeSetDlg.h"

#include "SettingsRules.h"
#include "StyleFolder.h"
#include "FieldLabel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TimeSetDlg::TimeSetDlg(QWidget* parent) : WindowBase(parent) {}

void TimeSetDlg::InitWidgets() {
    SetBackground(StyleFolder::Image(QStringLiteral("common_app_bg.png")), 10, 40, 10, 10);
    auto* title = new QLabel(tr("Time setup"), this);
    title->setObjectName(QStringLiteral("time_set"));

    m_ntp = new QRadioButton(tr("NTP server"), this);
    m_manual = new QRadioButton(tr("Manual configuration"), this);
    auto* sources = new QButtonGroup(this);
    sources->addButton(m_ntp);
    sources->addButton(m_manual);
    m_manual->setChecked(true);

    m_timeZone = new QComboBox(this);
    for (int i = 0; i < devset::kTimeZoneCount; ++i)
        m_timeZone->addItem(devset::TimeZoneText(i));
    m_date = new QDateEdit(this);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto* form = new QGridLayout;
    form->addWidget(m_ntp, 0, 0, 1, 2);
    form->addWidget(m_manual, 1, 0, 1, 2);
    form->addWidget(FieldLabel(tr("Time zone:"), m_timeZone, this), 2, 0);
    form->addWidget(m_timeZone, 2, 1);
    form->addWidget(FieldLabel(tr("Date:"), m_date, this), 3, 0);
    form->addWidget(m_date, 3, 1);
    form->addWidget(FieldLabel(tr("Time:"), m_time, this), 4, 0);
    form->addWidget(m_time, 4, 1);

    auto* submit = new QPushButton(tr("Submit"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    submit->setObjectName(QStringLiteral("common_btn"));
    cancel->setObjectName(QStringLiteral("common_btn"));
    submit->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submit);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 10, 30, 20);
    layout->setSpacing(15);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_ntp, &QRadioButton::toggled, this, &TimeSetDlg::OnToggledTimeSet);
    connect(submit, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    resize(360, 300);
}

void TimeSetDlg::OnToggledTimeSet(bool checked) {
    m_date->setEnabled(!checked);
    m_time->setEnabled(!checked);
}

void TimeSetDlg::SetNtpConfig(const SMsgAVIoctrlGetNtpConfigResp& record) {
    m_record = record;
    if (!m_ntp)
        return;
    if (record.mode == records::kTimeSetNtp)
        m_ntp->setChecked(true);
    else if (record.mode == records::kTimeSetManual)
        m_manual->setChecked(true);
    // A zone no entry stands for stays unselected and goes back as received.
    m_timeZone->setCurrentIndex(record.timezone <= records::kTimeZoneMax ? static_cast<int>(record.timezone) : -1);
    const QDateTime camera = devset::CameraDateTime(record);
    if (camera.isValid()) {
        m_date->setDate(camera.date());
        m_time->setTime(camera.time());
    }
}

void TimeSetDlg::ShowCameraTime(const QDateTime& camera) {
    if (!m_date || !camera.isValid())
        return;
    m_date->setDate(camera.date());
    m_time->setTime(camera.time());
}

SMsgAVIoctrlSetNtpConfigReq TimeSetDlg::GetNtpConfig() const {
    SMsgAVIoctrlNtpConfig record = m_record;
    if (m_ntp->isChecked())
        record.mode = records::kTimeSetNtp;
    else if (m_manual->isChecked())
        record.mode = records::kTimeSetManual;
    if (m_timeZone->currentIndex() >= 0)
        record.timezone = static_cast<uint32_t>(m_timeZone->currentIndex());
    const QDate date = m_date->date();
    const QTime time = m_time->time();
    record.year = static_cast<uint32_t>(date.year());
    record.month = static_cast<uint32_t>(date.month());
    record.day = static_cast<uint32_t>(date.day());
    record.hour = static_cast<uint32_t>(time.hour());
    record.minute = static_cast<uint32_t>(time.minute());
    record.second = static_cast<uint32_t>(time.second());
    return record;
}
