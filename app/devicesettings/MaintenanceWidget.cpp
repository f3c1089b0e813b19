#include "MaintenanceWidget.h"

#include "MaintenanceRules.h"
#include "NoticeBox.h"
#include "ReplyCopy.h"
#include "records/TextQt.h"
#include "FieldLabel.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

QPushButton* SmallButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("common_app_small"));
    return button;
}

QLineEdit* PasswordField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(16);
    return field;
}

} // namespace

MaintenanceWidget::MaintenanceWidget(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);

    auto* firmware = new QGroupBox(tr("Upgrade system firmware"), this);
    auto* firmwareRow = new QHBoxLayout(firmware);
    m_path = new QLineEdit(firmware);
    m_path->setObjectName(QStringLiteral("firmware_path"));
    // The field's only label is its group's title.
    m_path->setAccessibleName(firmware->title());
    auto* browse = SmallButton(tr("Browse"), firmware);
    auto* update = SmallButton(tr("Update"), firmware);
    firmwareRow->addWidget(m_path, 1);
    firmwareRow->addWidget(browse);
    firmwareRow->addWidget(update);
    layout->addWidget(firmware);

    auto* password = new QGroupBox(tr("Modify password"), this);
    auto* passwordGrid = new QGridLayout(password);
    m_oldPassword = PasswordField("old_password", password);
    m_newPassword = PasswordField("new_password", password);
    passwordGrid->addWidget(FieldLabel(tr("Old password:"), m_oldPassword, password), 0, 0);
    passwordGrid->addWidget(m_oldPassword, 0, 1);
    passwordGrid->addWidget(FieldLabel(tr("New password:"), m_newPassword, password), 1, 0);
    passwordGrid->addWidget(m_newPassword, 1, 1);
    passwordGrid->setColumnStretch(2, 1);
    layout->addWidget(password);

    auto* disk = new QGroupBox(tr("Network disk"), this);
    auto* diskGrid = new QGridLayout(disk);
    m_dropboxOn = new QRadioButton(tr("Open"), disk);
    m_dropboxOn->setObjectName(QStringLiteral("dropbox_on"));
    m_dropboxOff = new QRadioButton(tr("Off"), disk);
    m_dropboxOff->setObjectName(QStringLiteral("dropbox_off"));
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_dropboxOn);
    group->addButton(m_dropboxOff);
    m_dropboxOff->setChecked(true);
    m_account = new QLabel(tr("None"), disk);
    m_account->setObjectName(QStringLiteral("dropbox_account"));
    m_account->setTextFormat(Qt::PlainText);
    diskGrid->addWidget(FieldLabel(tr("DropBox:"), m_dropboxOn, disk), 0, 0);
    diskGrid->addWidget(m_dropboxOn, 0, 1);
    diskGrid->addWidget(m_dropboxOff, 0, 2);
    diskGrid->addWidget(new QLabel(tr("Account:"), disk), 1, 0);
    diskGrid->addWidget(m_account, 1, 1, 1, 2);
    diskGrid->setColumnStretch(3, 1);
    layout->addWidget(disk);

    auto* factory = SmallButton(tr("Restore to Factory settings"), this);
    factory->setObjectName(QStringLiteral("common_app_small"));
    auto* reboot = SmallButton(tr("Reboot"), this);
    auto* actions = new QHBoxLayout;
    actions->addWidget(factory);
    actions->addWidget(reboot);
    actions->addStretch();
    layout->addLayout(actions);
    layout->addStretch();

    connect(browse, &QPushButton::clicked, this, &MaintenanceWidget::OnClickedBrowse);
    connect(update, &QPushButton::clicked, this, &MaintenanceWidget::OnClickedUpgrade);
    connect(factory, &QPushButton::clicked, this, &MaintenanceWidget::OnClickedFactory);
    connect(reboot, &QPushButton::clicked, this, &MaintenanceWidget::OnClickedReboot);
    connect(m_dropboxOn, &QRadioButton::clicked, this, &MaintenanceWidget::OnClickedOnDropbox);
    connect(m_dropboxOff, &QRadioButton::clicked, this, &MaintenanceWidget::OnClickedOffDropbox);
}

MaintenanceWidget::~MaintenanceWidget() = default;

MaintenanceWidget::PasswordChange MaintenanceWidget::GetPasswordChange() const {
    PasswordChange change;
    if (m_newPassword->text().isEmpty())
        return change;
    const auto record = devset::PasswordRecord(m_oldPassword->text(), m_newPassword->text());
    if (!record) {
        change.kind = PasswordChange::Invalid;
        return change;
    }
    change.kind = PasswordChange::Change;
    change.record = *record;
    return change;
}

void MaintenanceWidget::ResetPasswordFields() {
    m_oldPassword->clear();
    m_newPassword->clear();
}

void MaintenanceWidget::OnClickedBrowse() {
    QPointer<MaintenanceWidget> self(this);
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose firmware"), m_path->text(),
                                                      tr("Upgrade files(*.csf);;All files (*.*)"));
    if (self && !path.isEmpty())
        m_path->setText(path);
}

void MaintenanceWidget::OnClickedUpgrade() {
    const QString path = m_path->text();
    if (path.isEmpty()) {
        QPointer<MaintenanceWidget> self(this);
        QMessageBox::information(this, tr("Information"), tr("Please select upgrade file."));
        if (self)
            m_path->setFocus();
        return;
    }
    // Files the camera cannot take are refused before the user is asked anything.
    const QFileInfo file(path);
    if (file.exists()) {
        switch (devset::RefuseImageSize(file.size())) {
        case devset::ImageRefusal::Empty:
            QMessageBox::information(this, tr("Information"), tr("The upgrade file is empty."));
            return;
        case devset::ImageRefusal::TooLarge:
            QMessageBox::information(this, tr("Information"),
                                     tr("The upgrade file is larger than the camera can take (%1 bytes at most).")
                                         .arg(records::kMaxUpgradeImageBytes));
            return;
        case devset::ImageRefusal::None:
            break;
        }
    }
    QPointer<MaintenanceWidget> self(this);
    const auto answer = QMessageBox::question(
        this, tr("Information"),
        tr("Update process: please do not turn off or unplug the device during the process. It may damage the "
           "device if interrupted. Do you wish to continue?"),
        QMessageBox::Yes | QMessageBox::Cancel);
    if (self && answer == QMessageBox::Yes)
        emit UpgradeFirmware(path);
}

void MaintenanceWidget::OnClickedFactory() {
    QPointer<MaintenanceWidget> self(this);
    const auto answer =
        QMessageBox::question(this, tr("Information"), tr("Are you sure you want to factory reset, and restart the device?"),
                              QMessageBox::Yes | QMessageBox::No);
    if (self && answer == QMessageBox::Yes)
        emit FactorySettings();
}

void MaintenanceWidget::OnClickedReboot() {
    QPointer<MaintenanceWidget> self(this);
    const auto answer = QMessageBox::question(this, tr("Information"), tr("Are you sure you want to restart the device?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (self && answer == QMessageBox::Yes)
        emit RebootSystem();
}

void MaintenanceWidget::OnClickedOnDropbox(bool checked) {
    if (!checked)
        return;
    QPointer<MaintenanceWidget> self(this);
    const auto answer = QMessageBox::question(this, tr("Information"), tr("Do you want to link the camera to DROPBOX ?"),
                                              QMessageBox::Yes | QMessageBox::Cancel);
    if (!self)
        return;
    if (answer == QMessageBox::Yes)
        emit BindingDropbox(true);
    else
        m_dropboxOff->setChecked(true);
}

void MaintenanceWidget::OnClickedOffDropbox(bool checked) {
    if (!checked)
        return;
    QPointer<MaintenanceWidget> self(this);
    const auto answer = QMessageBox::question(this, tr("Information"),
                                              tr("Do you want to Un-link the camera from DROPBOX ?"),
                                              QMessageBox::Yes | QMessageBox::Cancel);
    if (!self)
        return;
    if (answer == QMessageBox::Yes)
        emit BindingDropbox(false);
    else
        m_dropboxOn->setChecked(true);
}

void MaintenanceWidget::OnUpdateDropboxCfg(QString uid, const SMsgAVIoctrlGetDropboxConfigResp* record) {
    SMsgAVIoctrlGetDropboxConfigResp copy{};
    if (!devset::CopyReply(uid, record, copy))
        return;
    ShowDropboxState(copy);
}

void MaintenanceWidget::ShowDropboxState(const SMsgAVIoctrlGetDropboxConfigResp& record) {
    (record.linked != 0 ? m_dropboxOn : m_dropboxOff)->setChecked(true);
    const QString name = devset::DecodeAccountName(records::Latin1Text(record.name));
    m_account->setText(record.linked != 0 && !name.isEmpty() ? name : tr("None"));
}

void MaintenanceWidget::SetDropboxBusy(bool busy) {
    m_dropboxOn->setEnabled(!busy);
    m_dropboxOff->setEnabled(!busy);
}

void MaintenanceWidget::StartUpgradeProgress(int steps) {
    CloseProgress();
    m_progress = new QProgressDialog(tr("Software is upgrading, please wait."), tr("Cancel"), 0, std::max(1, steps), this,
                                     Qt::FramelessWindowHint);
    m_progress->setObjectName(QStringLiteral("upgrade_progress"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, &MaintenanceWidget::OnCancelUpgrade);
    m_progress->show();
    m_target = 0;
    RestartTimer(200);
}

void MaintenanceWidget::RestartTimer(int ms) {
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = startTimer(ms);
}

void MaintenanceWidget::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_timerId);
    m_timerId = 0;
    if (!m_progress)
        return;
    const devset::ProgressTick tick = devset::NextProgressTick(m_progress->value(), m_target, m_progress->maximum());
    m_timerId = startTimer(tick.nextMs);
    if (!m_progress->wasCanceled())
        m_progress->setValue(tick.value);
    if (tick.done) {
        killTimer(m_timerId);
        m_timerId = 0;
        CloseProgress();
    }
}

void MaintenanceWidget::CloseProgress() {
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    if (m_progress) {
        // The cancel question must not come up for a dialog that goes away on its own.
        disconnect(m_progress, nullptr, this, nullptr);
        m_progress->close();
        // Not deleted here: this may run inside the dialog's own setValue, which processes events.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}

void MaintenanceWidget::OnUpgradeSystemResp(QString, int result) {
    if (!m_progress)
        return;
    if (result == 0) {
        m_target = m_progress->maximum();
        m_progress->setLabelText(tr("System is rebooting, please wait."));
        if (m_timerId == 0)
            RestartTimer(50);
    } else if (result > 0) {
        m_target = std::min(result, m_progress->maximum());
    } else {
        UpgradeFailed();
    }
}

void MaintenanceWidget::UpgradeFailed() {
    if (!m_progress)
        return;
    CloseProgress();
    notice::Inform(this, tr("Information"), tr("Upgrade failed, please check if the update file is correct."));
}

void MaintenanceWidget::OnCancelUpgrade() {
    if (!m_progress)
        return;
    QPointer<MaintenanceWidget> self(this);
    const auto answer = QMessageBox::warning(this, tr("Information"),
                                             tr("Software is upgrading, are you sure you want to cancel?"),
                                             QMessageBox::Yes | QMessageBox::No);
    if (!self || !m_progress)
        return;
    if (answer == QMessageBox::Yes) {
        CloseProgress();
        emit CancelUpgrade();
    } else {
        m_progress->reset();
        m_progress->setValue(m_target);
        m_progress->show();
    }
}
