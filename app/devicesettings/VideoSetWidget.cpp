#include "VideoSetWidget.h"

#include "StylePicture.h"
#include "ReplyCopy.h"
#include "FieldLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {

QComboBox* ListOf(QWidget* parent, const QStringList& entries) {
    auto* list = new QComboBox(parent);
    list->setView(new QListView(list));
    list->addItems(entries);
    return list;
}

// The list entry for a camera value, or no selection for a value no entry stands for.
int IndexOf(const QComboBox* list, uint32_t value) {
    return value < static_cast<uint32_t>(list->count()) ? static_cast<int>(value) : -1;
}

} // namespace

VideoSetWidget::VideoSetWidget(QWidget* parent) : QWidget(parent) {
    m_osdShow = new QCheckBox(tr("Display date/time stamp"), this);
    m_osdShow->setObjectName(QStringLiteral("osd_show"));
    m_osdShowMode = ListOf(this, {tr("China"), tr("America"), tr("Europe")});
    m_osdShowMode->setObjectName(QStringLiteral("osd_show_mode"));
    m_osdShowMode->setEnabled(false);
    m_closeInfrared = new QCheckBox(tr("Turn off IR LED"), this);
    m_closeInfrared->setObjectName(QStringLiteral("close_infrared"));
    m_videoModeList = ListOf(this, {tr("Normal mode"), tr("Flip mode"), tr("Mirror mode"), tr("Flip/Mirror mode")});
    m_environmentList = ListOf(this, {QStringLiteral("50Hz"), QStringLiteral("60Hz"), tr("Outdoor mode")});
    m_videoModeList->setObjectName(QStringLiteral("video_mode"));
    m_environmentList->setObjectName(QStringLiteral("environment_mode"));

    auto* separator = new QLabel(this);
    separator->setPixmap(devset::StylePicture(QStringLiteral("/images/device_set_dlg_split_label.png")));

    auto* stamp = new QHBoxLayout;
    stamp->addWidget(m_osdShow);
    stamp->addWidget(m_osdShowMode);
    stamp->addStretch();
    auto* modes = new QGridLayout;
    modes->addWidget(FieldLabel(tr("Video mode:"), m_videoModeList, this), 0, 0);
    modes->addWidget(m_videoModeList, 0, 1);
    modes->addWidget(FieldLabel(tr("Environment mode:"), m_environmentList, this), 1, 0);
    modes->addWidget(m_environmentList, 1, 1);
    modes->setColumnStretch(2, 1);
    modes->setVerticalSpacing(30);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 20, 50, 20);
    layout->setSpacing(30);
    layout->addLayout(stamp);
    layout->addWidget(m_closeInfrared);
    layout->addWidget(separator);
    layout->addLayout(modes);
    layout->addStretch();

    connect(m_osdShow, &QCheckBox::toggled, m_osdShowMode, &QWidget::setEnabled);
    connect(m_osdShowMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0) {
            m_dateFormat = static_cast<uint32_t>(index);
            m_dateFormatKnown = true;
        }
    });
}

void VideoSetWidget::OnUpdateVideoDisplay(QString uid, const SMsgAVIoctrlGetVideoDisplayResp* display) {
    SMsgAVIoctrlVideoDisplay record{};
    if (!devset::CopyReply(uid, display, record))
        return;
    m_display = record;
    m_osdShow->setChecked(record.osd != 0);
    m_osdShowMode->setEnabled(record.osd != 0);
    m_closeInfrared->setChecked(record.closeInfrared != 0);
    m_loaded = true;
}

void VideoSetWidget::OnUpdateEnvironment(QString uid, const SMsgAVIoctrlGetEnvironmentResp* environment) {
    SMsgAVIoctrlChannelMode record{};
    if (!devset::CopyReply(uid, environment, record))
        return;
    m_environment = record;
    m_environmentList->setCurrentIndex(IndexOf(m_environmentList, record.value));
}

void VideoSetWidget::OnUpdateVideoMode(QString uid, const SMsgAVIoctrlGetVideoModeResp* mode) {
    SMsgAVIoctrlChannelMode record{};
    if (!devset::CopyReply(uid, mode, record))
        return;
    m_videoMode = record;
    m_videoModeList->setCurrentIndex(IndexOf(m_videoModeList, record.value));
}

void VideoSetWidget::OnUpdateOsdShowMode(QString uid, const SMsgAVIoctrlGetTimeModeConfigResp* timeMode) {
    SMsgAVIoctrlTimeModeConfig record{};
    if (!devset::CopyReply(uid, timeMode, record))
        return;
    m_filling = true;
    m_osdShowMode->setCurrentIndex(IndexOf(m_osdShowMode, record.date_format));
    m_filling = false;
    m_dateFormat = record.date_format;
    m_dateFormatKnown = true;
}

SMsgAVIoctrlSetVideoDisplayReq VideoSetWidget::GetVideoDisplay() const {
    SMsgAVIoctrlVideoDisplay record = m_display;
    record.osd = m_osdShow->isChecked() ? 1 : 0;
    record.closeInfrared = m_closeInfrared->isChecked() ? 1 : 0;
    return record;
}

std::optional<uint32_t> VideoSetWidget::GetDateFormat() const {
    if (!m_dateFormatKnown)
        return std::nullopt;
    return m_dateFormat;
}

std::optional<SMsgAVIoctrlSetVideoModeReq> VideoSetWidget::GetChangedVideoMode() const {
    const int index = m_videoModeList->currentIndex();
    if (index < 0 || static_cast<uint32_t>(index) == m_videoMode.value)
        return std::nullopt;
    SMsgAVIoctrlChannelMode record = m_videoMode;
    record.value = static_cast<uint8_t>(index);
    return record;
}

std::optional<SMsgAVIoctrlSetEnvironmentReq> VideoSetWidget::GetChangedEnvironment() const {
    const int index = m_environmentList->currentIndex();
    if (index < 0 || static_cast<uint32_t>(index) == m_environment.value)
        return std::nullopt;
    SMsgAVIoctrlChannelMode record = m_environment;
    record.value = static_cast<uint8_t>(index);
    return record;
}
