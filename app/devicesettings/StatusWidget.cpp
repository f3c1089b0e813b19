#include "StatusWidget.h"

#include "AppLog.h"
#include "LocaleNumber.h"
#include "NoticeBox.h"
#include "StylePicture.h"
#include "ReplyCopy.h"
#include "SettingsRules.h"
#include "TimeSetDlg.h"
#include "records/TextQt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimerEvent>

namespace {

constexpr int kClockTickMs = 200;

QLabel* ValueLabel(QWidget* parent, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* Separator(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(devset::StylePicture(QStringLiteral("/images/device_set_dlg_split_label.png")));
    return label;
}

} // namespace

StatusWidget::StatusWidget(const QString& displayName, QWidget* parent) : QWidget(parent) {
    m_name = ValueLabel(this, displayName);
    m_uid = ValueLabel(this);
    m_model = ValueLabel(this);
    m_version = ValueLabel(this);
    m_vendor = ValueLabel(this);
    m_time = ValueLabel(this);
    m_sdCard = ValueLabel(this);
    m_uid->setObjectName(QStringLiteral("status_uid"));
    m_version->setObjectName(QStringLiteral("status_version"));
    m_time->setObjectName(QStringLiteral("status_time"));
    m_sdCard->setObjectName(QStringLiteral("status_sd_card"));
    m_timeSetButton = new QPushButton(tr("Setup"), this);
    m_formatButton = new QPushButton(tr("Format"), this);
    m_timeSetButton->setObjectName(QStringLiteral("common_app_small"));
    m_formatButton->setObjectName(QStringLiteral("common_app_small"));
    // Until the camera's clock arrived the dialog would only hold its defaults.
    m_timeSetButton->setEnabled(false);
    m_formatButton->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(50, 20, 50, 20);
    layout->setVerticalSpacing(12);
    int row = 0;
    const auto addRow = [&](const QString& caption, QLabel* value, QPushButton* button = nullptr) {
        auto* label = new QLabel(caption, this);
        layout->addWidget(label, row, 0);
        layout->addWidget(value, row, 1);
        if (button)
            layout->addWidget(button, row, 2);
        ++row;
        layout->addWidget(Separator(this), row++, 0, 1, 3);
        return label;
    };
    addRow(tr("Name:"), m_name);
    addRow(tr("UID:"), m_uid);
    addRow(tr("Device type:"), m_model);
    addRow(tr("Version:"), m_version);
    addRow(tr("Manufacturer:"), m_vendor);
    addRow(tr("Device time:"), m_time, m_timeSetButton);
    QLabel* sdCaption = addRow(tr("SD card:"), m_sdCard, m_formatButton);
    m_sdCardRow = {sdCaption, m_sdCard, m_formatButton};
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(row, 1);

    m_timeSetDlg = new TimeSetDlg(this);
    m_timeSetDlg->InitWindow();

    connect(m_timeSetButton, &QPushButton::clicked, this, &StatusWidget::OnClickedTimeSet);
    connect(m_formatButton, &QPushButton::clicked, this, &StatusWidget::OnClickedFormatSDCard);
}

void StatusWidget::SetSDCardShown(bool shown) {
    for (QWidget* widget : m_sdCardRow)
        widget->setVisible(shown);
}

void StatusWidget::OnUpdateDeviceInfo(QString uid, const SMsgAVIoctrlGetCompanyConfigResp* info) {
    SMsgAVIoctrlGetCompanyConfigResp record{};
    if (!devset::CopyReply(uid, info, record))
        return;
    m_infoReceived = true;
    m_uid->setText(uid);
    m_model->setText(records::Local8BitText(record.model));
    m_version->setText(devset::VersionText(record.version));
    m_vendor->setText(records::Local8BitText(record.vendor));
    if (record.total != 0) {
        m_sdCard->setText(tr("%1/%2 MBytes").arg(LocaleNumber::Of(qint64(record.free)), LocaleNumber::Of(qint64(record.total))));
        m_formatButton->setEnabled(true);
    } else {
        m_sdCard->setText(tr("None"));
        m_formatButton->setEnabled(false);
    }
}

void StatusWidget::OnUpdateNtpConfig(QString uid, const SMsgAVIoctrlGetNtpConfigResp* ntp) {
    SMsgAVIoctrlGetNtpConfigResp record{};
    if (!devset::CopyReply(uid, ntp, record))
        return;
    m_timeSetDlg->SetNtpConfig(record);
    m_timeSetButton->setEnabled(true);
    m_ntpReceived = true;
    const QDateTime cameraTime = devset::CameraDateTime(record);
    if (!cameraTime.isValid()) {
        g_appLog.Warn("Camera %s sent an impossible date (%u-%u-%u %u:%u:%u); its clock is not shown.",
                      qUtf8Printable(uid), record.year, record.month, record.day, record.hour, record.minute,
                      record.second);
        if (m_timerId != 0) {
            killTimer(m_timerId);
            m_timerId = 0;
        }
        m_time->clear();
        return;
    }
    SyncClock(cameraTime);
}

void StatusWidget::SyncClock(const QDateTime& cameraTime) {
    m_cameraTimeAtSync = cameraTime;
    m_sinceSync.start();
    if (m_timerId == 0)
        m_timerId = startTimer(kClockTickMs);
    ShowClock();
}

void StatusWidget::ShowClock() {
    const QDateTime now = devset::RunningClock(m_cameraTimeAtSync, m_sinceSync.elapsed());
    m_time->setText(QLocale().toString(now, QLocale::ShortFormat));
}

void StatusWidget::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId)
        ShowClock();
    else
        QWidget::timerEvent(event);
}

void StatusWidget::OnClickedTimeSet() {
    QPointer<StatusWidget> self(this);
    // The editors hold the clock of the last reply; submitted as they are, they would set the
    // camera back by as long as this window has been open. They start from the running clock.
    if (m_sinceSync.isValid())
        m_timeSetDlg->ShowCameraTime(devset::RunningClock(m_cameraTimeAtSync, m_sinceSync.elapsed()));
    const int answer = m_timeSetDlg->exec();
    if (!self || answer != QDialog::Accepted)
        return;
    const SMsgAVIoctrlSetNtpConfigReq record = m_timeSetDlg->GetNtpConfig();
    emit DeviceTimeSet(&record);
    if (!self)
        return;
    const QDateTime cameraTime = devset::CameraDateTime(record);
    if (cameraTime.isValid())
        SyncClock(cameraTime);
}

void StatusWidget::OnClickedFormatSDCard() {
    QPointer<StatusWidget> self(this);
    const auto answer = QMessageBox::question(this, tr("Information"), tr("Are you sure you want to format the SD Card?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (self && answer == QMessageBox::Yes)
        emit FormatDeviceSDCard();
}

void StatusWidget::OnFormatExtStorageResp(QString, int result) {
    notice::Inform(this, tr("Information"),
                   result == 0 ? tr("SD card successfully formatted.") : tr("SD card format failed."));
}
