#include "SystemSetDlg.h"

#include "AboutWidget.h"
#include "AccountThread.h"
#include "AppLog.h"
#include "InitManagement.h"
#include "NoticeBox.h"
#include "PasswordForm.h"
#include "RecordingFolderCheck.h"
#include "SettingsPaths.h"
#include "StyleFolder.h"
#include "SystemSetWidget.h"
#include "UserInfoWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

SystemSetDlg::SystemSetDlg(AccountThread* account, QWidget* parent) : WindowBase(parent), m_account(account) {
    setMouseTracking(true);
    const QString path = g_initManagement ? g_initManagement->GetSystemSetPath() : QString();
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    SetBackground(StyleFolder::Image(QStringLiteral("common_app_bg.png")), 200, 100, 50, 50);
    if (m_account) {
        connect(m_account, &AccountThread::UpdatePasswordResult, this, &SystemSetDlg::OnUpdatePasswordResult);
    }
}

SystemSetDlg::~SystemSetDlg() = default;

void SystemSetDlg::Run(AccountThread* account, QWidget* parent) {
    QPointer<SystemSetDlg> dialog = new SystemSetDlg(account, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->InitWindow();
    dialog->exec();
}

void SystemSetDlg::InitWidgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 0, 16, 20);
    const TitleBarParts bar = TitleBar(tr("System setup"), TitleMinimize);
    bar.layout->setSpacing(-1);
    root->addLayout(bar.layout);

    m_tabs = new QTabWidget;
    m_tabs->setUsesScrollButtons(false);
    m_userInfo = new UserInfoWidget;
    m_systemSet = new SystemSetWidget;
    m_about = new AboutWidget;
    const bool localMode = !m_account || m_account->IsLocalMode();
    if (localMode) {
        m_userInfo->hide();
    } else {
        m_tabs->addTab(m_userInfo, tr("Password setup"));
    }
    m_tabs->addTab(m_systemSet, tr("System setup"));
    m_tabs->addTab(m_about, tr("Version"));
    root->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 30, 0);
    buttons->setSpacing(30);
    buttons->addStretch();
    m_submit = new QPushButton(tr("Submit"));
    m_submit->setObjectName(QStringLiteral("common_btn"));
    m_submit->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("common_btn"));
    connect(m_submit, &QPushButton::clicked, this, &SystemSetDlg::OnClickedSubmit);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(m_submit);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    resize(600, 420);
}

void SystemSetDlg::InitData() {
    const QString saveDir = m_settings->value(QString::fromLatin1(SystemSetKeys::kSaveDir)).toString();
    m_systemSet->SetPath(saveDir.isEmpty() ? QDir::currentPath() + QStringLiteral("/../temp") : saveDir);
    const QSettings login(SettingsPaths::LoginPath(), QSettings::IniFormat);
    const bool remember = login.value(QString::fromLatin1(LoginKeys::kRememberPassword), false).toBool();
    const bool autoLogin = login.value(QString::fromLatin1(LoginKeys::kAutoLogin), false).toBool();
    m_systemSet->SetAutoLogin(remember && autoLogin);
    m_systemSet->SetAutoLoginEnabled(remember);
}

void SystemSetDlg::Inform(const QString& text) {
    QMessageBox::information(this, tr("Information"), text);
}

void SystemSetDlg::Notify(const QString& text) {
    notice::Inform(this, tr("Information"), text);
}

bool SystemSetDlg::SaveSettings() {
    const QString path = m_systemSet->GetPath();
    switch (systemsettings::CheckRecordingFolder(path)) {
    case systemsettings::FolderCheck::Usable:
        break;
    case systemsettings::FolderCheck::NotADirectory:
        Inform(tr("The recording path is not a folder."));
        return false;
    case systemsettings::FolderCheck::NotWritable:
        Inform(tr("The recording path cannot be written to."));
        return false;
    }

    QSettings login(SettingsPaths::LoginPath(), QSettings::IniFormat);
    login.setValue(QString::fromLatin1(LoginKeys::kAutoLogin), m_systemSet->IsAutoLogin());
    login.sync();
    m_settings->setValue(QString::fromLatin1(SystemSetKeys::kSaveDir), path);
    m_settings->sync();
    if (login.status() != QSettings::NoError || m_settings->status() != QSettings::NoError) {
        g_appLog.Error("The system settings could not be saved (login.ini status %d, systemset.ini status %d).",
                       static_cast<int>(login.status()), static_cast<int>(m_settings->status()));
        Inform(tr("The settings could not be saved."));
        return false;
    }
    return true;
}

void SystemSetDlg::OnClickedSubmit() {
    if (m_changeRequest != AccountThread::RequestId::None) {
        return;
    }
    if (!SaveSettings()) {
        return;
    }
    const bool localMode = !m_account || m_account->IsLocalMode();
    if (localMode || m_userInfo->GetOldPassword().isEmpty()) {
        accept();
        return;
    }
    if (m_userInfo->GetNewPassword().isEmpty()) {
        Inform(tr("The password cannot be empty."));
        return;
    }
    if (m_userInfo->GetNewPassword() != m_userInfo->GetConfirmPassword()) {
        Inform(tr("The two passwords are different."));
        return;
    }
    if (!AccountThread::IsLatin1Text(m_userInfo->GetOldPassword()) ||
        !AccountThread::IsLatin1Text(m_userInfo->GetNewPassword())) {
        Inform(QCoreApplication::translate("RegisterAccountDlg",
                                           "The password can only hold Western European (Latin-1) characters."));
        return;
    }
    m_submit->setEnabled(false);
    m_pendingPassword = m_userInfo->GetNewPassword();
    m_changeRequest = m_account->UpdatePassword(AccountPassword(m_userInfo->GetOldPassword()),
                                                AccountPassword(m_pendingPassword));
}

void SystemSetDlg::OnUpdatePasswordResult(int result, AccountThread::RequestId request) {
    if (request == AccountThread::RequestId::None || request != m_changeRequest) {
        return; // another window's change
    }
    m_changeRequest = AccountThread::RequestId::None;
    m_submit->setEnabled(true);
    const QString newPassword = std::exchange(m_pendingPassword, QString());
    switch (result) {
    // The window stays open after these, so their box need not hold this slot.
    case -1:
        Notify(tr("Changing the password failed."));
        return;
    case -2:
        Notify(tr("The old password validation failed."));
        return;
    case -3:
        Notify(tr("Disconnected."));
        return;
    case AccountThread::kConnectionFailed:
        Notify(QCoreApplication::translate("LoginDlg", "Connection to the server failed."));
        return;
    case AccountThread::kRefusedInput:
        Notify(QCoreApplication::translate("RegisterAccountDlg",
                                           "The password can only hold Western European (Latin-1) characters."));
        return;
    default:
        break;
    }
    // The account client keeps the new password for its re-logins; a remembered login must use it
    // at the next start too.
    QSettings login(SettingsPaths::LoginPath(), QSettings::IniFormat);
    if (login.value(QString::fromLatin1(LoginKeys::kRememberPassword), false).toBool()) {
        login.setValue(QString::fromLatin1(LoginKeys::kPassword), PasswordForm::Encode(newPassword));
        login.sync();
        if (login.status() != QSettings::NoError) {
            g_appLog.Error("The remembered password could not be updated in login.ini.");
            Inform(tr("The settings could not be saved."));
        }
    }
    accept();
}
