#include "AlarmSetWidget.h"

#include "AppLog.h"
#include "EmailSetDlg.h"
#include "NoticeBox.h"
#include "ReplyCopy.h"
#include "SettingsRules.h"
#include "FieldLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QComboBox* TypeList(QWidget* parent, const QString& objectName) {
    auto* list = new QComboBox(parent);
    list->setView(new QListView(list));
    list->addItems({AlarmSetWidget::tr("Normally Open"), AlarmSetWidget::tr("Normally Closed")});
    list->setObjectName(objectName);
    return list;
}

QSlider* SensitivitySlider(QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setPageStep(1);
    slider->setRange(0, 0);
    return slider;
}

QString SensitivityText(int value) {
    return AlarmSetWidget::tr(devset::SensitivitySource(value));
}

} // namespace

void AlarmSetWidget::OnOff::Set(bool value) const {
    (value ? on : off)->setChecked(true);
}

uint8_t AlarmSetWidget::OnOff::Value() const {
    return on->isChecked() ? 1 : 0;
}

AlarmSetWidget::OnOff AlarmSetWidget::MakeOnOff() {
    OnOff pair{new QRadioButton(tr("On"), this), new QRadioButton(tr("Off"), this)};
    auto* group = new QButtonGroup(this);
    group->addButton(pair.on);
    group->addButton(pair.off);
    return pair;
}

AlarmSetWidget::AlarmSetWidget(QWidget* parent) : QWidget(parent) {
    // Wired alarm input.
    m_input = MakeOnOff();
    QLabel* inputLabel = FieldLabel(tr("I/O alarm input:"), m_input.on, this);
    m_inputType = TypeList(this, QStringLiteral("io_input_open"));
    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(inputLabel);
    inputRow->addWidget(m_input.on);
    inputRow->addWidget(m_input.off);
    inputRow->addWidget(m_inputType);
    inputRow->addStretch();
    m_ioInputSection = {inputLabel, m_input.on, m_input.off, m_inputType};

    // Detection.
    auto* detection = new QGroupBox(tr("Alarm detection"), this);
    m_motionCheck = new QCheckBox(tr("Motion"), detection);
    m_motionSlider = SensitivitySlider(detection);
    m_motionSlider->setObjectName(QStringLiteral("motion_slider"));
    m_motionText = new QLabel(detection);
    m_motionText->setMinimumWidth(50);
    m_motionText->setObjectName(QStringLiteral("motion_text"));
    m_soundCheck = new QCheckBox(tr("Audio"), detection);
    m_soundSlider = SensitivitySlider(detection);
    m_soundSlider->setObjectName(QStringLiteral("sound_slider"));
    m_soundText = new QLabel(detection);
    m_soundText->setMinimumWidth(50);
    auto* detectionGrid = new QGridLayout(detection);
    detectionGrid->addWidget(m_motionCheck, 0, 0);
    detectionGrid->addWidget(m_motionSlider, 0, 1);
    detectionGrid->addWidget(m_motionText, 0, 2);
    detectionGrid->addWidget(m_soundCheck, 1, 0);
    detectionGrid->addWidget(m_soundSlider, 1, 1);
    detectionGrid->addWidget(m_soundText, 1, 2);
    detectionGrid->setColumnStretch(1, 1);
    m_soundControls = {m_soundCheck, m_soundSlider, m_soundText};

    // What an alarm does.
    auto* options = new QGroupBox(tr("Alarm Options"), this);
    auto* optionsGrid = new QGridLayout(options);
    int row = 0;
    const auto addOnOffRow = [&](const QString& caption, OnOff& pair) {
        pair = MakeOnOff();
        pair.on->setParent(options);
        pair.off->setParent(options);
        QLabel* label = FieldLabel(caption, pair.on, options);
        optionsGrid->addWidget(label, row, 0);
        optionsGrid->addWidget(pair.on, row, 1);
        optionsGrid->addWidget(pair.off, row, 2);
        ++row;
        return label;
    };
    QLabel* recordLabel = addOnOffRow(tr("Record to SD card:"), m_recordSd);
    m_recordSd.on->setObjectName(QStringLiteral("record_sd_on"));
    m_sdCardRow = {recordLabel, m_recordSd.on, m_recordSd.off};
    addOnOffRow(tr("Snap to SD card:"), m_snapSd);
    addOnOffRow(tr("Snap to email:"), m_snapMail);
    m_snapSd.on->setObjectName(QStringLiteral("snap_sd_on"));
    m_snapMail.on->setObjectName(QStringLiteral("snap_mail_on"));
    m_emailSetup = new QPushButton(tr("Setup"), options);
    m_emailTest = new QPushButton(tr("Test"), options);
    m_emailSetup->setObjectName(QStringLiteral("common_app_small"));
    m_emailTest->setObjectName(QStringLiteral("common_app_small"));
    optionsGrid->addWidget(m_emailSetup, row - 1, 3);
    optionsGrid->addWidget(m_emailTest, row - 1, 4);
    QLabel* outputLabel = addOnOffRow(tr("Output to I/O:"), m_output);
    m_outputType = TypeList(options, QStringLiteral("io_ouput_open"));
    m_outputType->setEnabled(false);
    optionsGrid->addWidget(m_outputType, row - 1, 3, 1, 2);
    optionsGrid->setColumnStretch(5, 1);
    m_ioOutputRow = {outputLabel, m_output.on, m_output.off, m_outputType};

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 20, 50, 10);
    layout->setSpacing(20);
    layout->addLayout(inputRow);
    layout->addWidget(detection);
    layout->addWidget(options);
    layout->addStretch();

    m_testTimeout = new QTimer(this);
    m_testTimeout->setSingleShot(true);
    m_testTimeout->setInterval(kTestTimeoutMs);
    m_emailSetDlg = new EmailSetDlg(this);
    m_emailSetDlg->InitWindow();

    // The states before the camera's reply.
    m_input.on->setChecked(true);
    m_snapMail.on->setChecked(true);
    m_output.on->setChecked(true);
    m_motionText->setText(SensitivityText(0));
    m_soundText->setText(SensitivityText(0));
    UpdateMailButtons();

    connect(m_input.on, &QRadioButton::toggled, m_inputType, &QWidget::setEnabled);
    connect(m_snapMail.on, &QRadioButton::toggled, this, &AlarmSetWidget::UpdateMailButtons);
    connect(m_motionSlider, &QSlider::valueChanged, this, &AlarmSetWidget::OnValueChangedOfMotion);
    connect(m_soundSlider, &QSlider::valueChanged, this, &AlarmSetWidget::OnValueChangedOfSound);
    connect(m_motionCheck, &QCheckBox::clicked, this, &AlarmSetWidget::OnClickedMotionCheck);
    connect(m_soundCheck, &QCheckBox::clicked, this, &AlarmSetWidget::OnClickedSoundCheck);
    connect(m_emailSetup, &QPushButton::clicked, this, &AlarmSetWidget::OnClickedEmailSet);
    connect(m_emailTest, &QPushButton::clicked, this, &AlarmSetWidget::OnClickedTestEmail);
    connect(m_testTimeout, &QTimer::timeout, this, [this] {
        g_appLog.Info("The camera did not answer the mail test within %d ms; Test is offered again.", kTestTimeoutMs);
        m_testRunning = false;
        UpdateMailButtons();
    });
}

void AlarmSetWidget::UpdateMailButtons() {
    const bool mail = m_snapMail.on->isChecked();
    m_emailSetup->setEnabled(mail);
    m_emailTest->setEnabled(mail && !m_testRunning);
}

void AlarmSetWidget::SetSoundShown(bool shown) {
    for (QWidget* widget : m_soundControls)
        widget->setVisible(shown);
}

void AlarmSetWidget::SetAlarmIoShown(bool shown) {
    for (QWidget* widget : m_ioInputSection + m_ioOutputRow)
        widget->setVisible(shown);
}

void AlarmSetWidget::SetSDCardShown(bool shown) {
    for (QWidget* widget : m_sdCardRow)
        widget->setVisible(shown);
}

void AlarmSetWidget::SetMotionRange(int maximum) {
    m_motionMaximum = std::max(0, maximum);
    m_motionSlider->setRange(0, std::max(m_motionMaximum, m_motionSlider->value()));
}

void AlarmSetWidget::SetSoundRange(int maximum) {
    m_soundMaximum = std::max(0, maximum);
    m_soundSlider->setRange(0, std::max(m_soundMaximum, m_soundSlider->value()));
}

void AlarmSetWidget::OnUpdateAlarmArg(QString uid, const SMsgAVIoctrlGetAlarmArgResp* alarm) {
    SMsgAVIoctrlAlarmArg record{};
    if (!devset::CopyReply(uid, alarm, record))
        return;
    m_record = record;
    // A sensitivity above the camera's advertised maximum is shown as it is, never clamped, so
    // that an Apply without a change does not lower it.
    m_motionSlider->setRange(0, std::max(m_motionMaximum, int{record.md_sensitivity}));
    m_soundSlider->setRange(0, std::max(m_soundMaximum, int{record.sd_sensitivity}));
    m_motionSlider->setValue(record.md_sensitivity);
    m_soundSlider->setValue(record.sd_sensitivity);
    OnValueChangedOfMotion(m_motionSlider->value());
    OnValueChangedOfSound(m_soundSlider->value());
    m_input.Set(record.io_in.io != 0);
    m_output.Set(record.alarm_io.io != 0);
    m_recordSd.Set(record.alarm_record != 0);
    m_snapSd.Set(record.alarm_snapshot != 0);
    m_snapMail.Set(record.alarm_mail != 0);
    m_inputType->setCurrentIndex(record.io_in.open != 0 ? 0 : 1);
    m_outputType->setCurrentIndex(record.alarm_io.open != 0 ? 0 : 1);
    m_loaded = true;
}

void AlarmSetWidget::OnUpdateEmailArg(QString uid, const SMsgAVIoctrlGetEmailArgResp* email) {
    SMsgAVIoctrlEmailArg record{};
    if (devset::CopyReply(uid, email, record))
        m_emailSetDlg->SetEmailArg(record);
}

void AlarmSetWidget::OnValueChangedOfMotion(int value) {
    m_motionCheck->setChecked(value > 0);
    m_motionText->setText(SensitivityText(value));
}

void AlarmSetWidget::OnValueChangedOfSound(int value) {
    m_soundCheck->setChecked(value > 0);
    m_soundText->setText(SensitivityText(value));
}

void AlarmSetWidget::OnClickedMotionCheck(bool checked) {
    m_motionSlider->setValue(checked ? 3 : 0);
    OnValueChangedOfMotion(m_motionSlider->value());
}

void AlarmSetWidget::OnClickedSoundCheck(bool checked) {
    m_soundSlider->setValue(checked ? 3 : 0);
    OnValueChangedOfSound(m_soundSlider->value());
}

void AlarmSetWidget::OnClickedEmailSet() {
    QPointer<AlarmSetWidget> self(this);
    m_emailSetDlg->FillFields();
    const int answer = m_emailSetDlg->exec();
    if (!self || answer != QDialog::Accepted)
        return;
    const SMsgAVIoctrlSetEmailArgReq record = m_emailSetDlg->GetEmailArg();
    emit SetEmailArg(&record);
}

void AlarmSetWidget::OnClickedTestEmail() {
    m_testRunning = true;
    UpdateMailButtons();
    m_testTimeout->start();
    emit TestEmailArg();
}

void AlarmSetWidget::OnTestEmailArgResp(QString, int result) {
    m_testTimeout->stop();
    m_testRunning = false;
    UpdateMailButtons();
    notice::Inform(this, tr("Information"),
                   result == 0 ? tr("The test is successful.")
                               : tr("Test failed, please check if email settings are correct."));
}

std::optional<SMsgAVIoctrlSetAlarmArgReq> AlarmSetWidget::GetAlarmArg() const {
    SMsgAVIoctrlAlarmArg record{};
    record.md_sensitivity = static_cast<uint8_t>(m_motionSlider->value());
    record.sd_sensitivity = static_cast<uint8_t>(m_soundSlider->value());
    record.io_in.io = m_input.Value();
    record.io_in.open = m_inputType->currentIndex() == 0 ? 1 : 0;
    record.alarm_io.io = m_output.Value();
    record.alarm_io.open = m_outputType->currentIndex() == 0 ? 1 : 0;
    record.alarm_record = m_recordSd.Value();
    record.alarm_snapshot = m_snapSd.Value();
    record.alarm_mail = m_snapMail.Value();
    if (devset::SameAlarmArg(record, m_record))
        return std::nullopt;
    return record;
}
