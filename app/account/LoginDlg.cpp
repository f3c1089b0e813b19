#include "LoginDlg.h"

#include "AccountThread.h"
#include "AppLog.h"
#include "DialogParts.h"
#include "LocalModeFolder.h"
#include "PasswordForm.h"
#include "RegisterAccountDlg.h"
#include "RetrievePasswordDlg.h"
#include "SettingsPaths.h"
#include "StyleFolder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

constexpr int kAutoLoginDelayMs = 100;

} // namespace

LoginDlg::LoginDlg(AccountThread* pAccountThread, QWidget* parent)
    : WindowBase(parent), m_accountThread(pAccountThread),
      m_loginSettings(std::make_unique<QSettings>(SettingsPaths::LoginPath(), QSettings::IniFormat)) {
    setWindowTitle(tr("NERITH Camera"));
    SetBackground(StyleFolder::Image(QStringLiteral("login_dlg_bg.png")), 200, 200, 50, 50);
    connect(m_accountThread, &AccountThread::RegisterResult, this, &LoginDlg::OnRegisterResult);
    connect(m_accountThread, &AccountThread::ResetPasswordResult, this, &LoginDlg::OnResetPwdResult);
    connect(m_accountThread, &AccountThread::LoginResult, this, &LoginDlg::OnLoginResult);
    m_autoLoginTimer.setSingleShot(true);
    connect(&m_autoLoginTimer, &QTimer::timeout, this, [this] {
        m_autoLoginTimer.stop();
        if (m_autoLogin->isChecked()) {
            OnClickedLogin();
        }
    });
}

LoginDlg::~LoginDlg() = default;

RegisterAccountDlg* LoginDlg::GetRegisterDlg() const {
    return m_registerDlg;
}

RetrievePasswordDlg* LoginDlg::GetRetrievePasswordDlg() const {
    return m_retrieveDlg;
}

void LoginDlg::InitWidgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 24);
    root->addLayout(TitleBar(QString(), TitleMinimize).layout);

    auto* header = new QHBoxLayout;
    header->addStretch();
    auto* name = new QLabel(tr("Network camera system"), this);
    name->setObjectName(QStringLiteral("name"));
    name->setAlignment(Qt::AlignCenter);
    header->addWidget(name);
    header->addStretch();
    root->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(40, 0, 40, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);

    auto* userLabel = new QLabel(this);
    userLabel->setObjectName(QStringLiteral("user_name_label"));
    grid->addWidget(userLabel, 0, 0);
    m_userNameEdit = new QLineEdit(this);
    m_userNameEdit->setObjectName(QStringLiteral("user_name"));
    m_userNameEdit->setMaxLength(32);
    grid->addWidget(m_userNameEdit, 0, 1);
    QPushButton* registerButton = DialogParts::Button(QStringLiteral("register"), tr("Register"), this);
    registerButton->setCursor(Qt::PointingHandCursor);
    grid->addWidget(registerButton, 0, 2);

    auto* passwordLabel = new QLabel(this);
    passwordLabel->setObjectName(QStringLiteral("password_label"));
    grid->addWidget(passwordLabel, 1, 0);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("password"));
    m_passwordEdit->setMaxLength(16);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_passwordEdit, 1, 1);
    QPushButton* retrieveButton = DialogParts::Button(QStringLiteral("retrievepwd"), tr("Forgot password"), this);
    retrieveButton->setCursor(Qt::PointingHandCursor);
    grid->addWidget(retrieveButton, 1, 2);

    grid->setRowMinimumHeight(2, 10);

    auto* checks = new QHBoxLayout;
    checks->setSpacing(18);
    m_rememberPwd = new QCheckBox(tr("Remember me"), this);
    m_autoLogin = new QCheckBox(tr("Auto login"), this);
    m_localMode = new QCheckBox(tr("Local mode"), this);
    for (QCheckBox* box : {m_rememberPwd, m_autoLogin, m_localMode}) {
        checks->addWidget(box);
    }
    checks->addStretch();
    grid->addLayout(checks, 3, 1, 1, 2);
    root->addLayout(grid);
    root->addSpacing(18);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(40, 0, 40, 0);
    m_loginButton = DialogParts::Button(QStringLiteral("login_btn"), tr("Login"), this);
    m_loginButton->setDefault(true);
    buttons->addWidget(m_loginButton);
    QPushButton* closeButton = DialogParts::Button(QStringLiteral("login_btn"), tr("Close"), this);
    buttons->addWidget(closeButton);
    root->addLayout(buttons);

    // The labels are pictures: the fields carry the words a screen reader says.
    m_userNameEdit->setAccessibleName(tr("User name"));
    m_passwordEdit->setAccessibleName(tr("Password"));
    userLabel->setBuddy(m_userNameEdit);
    passwordLabel->setBuddy(m_passwordEdit);
    // The fields and choices first, then the login; the links to the other dialogs last.
    setTabOrder(m_userNameEdit, m_passwordEdit);
    setTabOrder(m_passwordEdit, m_rememberPwd);
    setTabOrder(m_rememberPwd, m_autoLogin);
    setTabOrder(m_autoLogin, m_localMode);
    setTabOrder(m_localMode, m_loginButton);
    setTabOrder(m_loginButton, closeButton);
    setTabOrder(closeButton, registerButton);
    setTabOrder(registerButton, retrieveButton);

    connect(registerButton, &QPushButton::clicked, this, &LoginDlg::OnClickedRegisterAccount);
    connect(retrieveButton, &QPushButton::clicked, this, &LoginDlg::OnClickedRetrievePassword);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginDlg::OnClickedLogin);
    connect(closeButton, &QPushButton::clicked, this, &LoginDlg::OnClickedCancel);
    connect(m_rememberPwd, &QCheckBox::toggled, this, &LoginDlg::OnToggledRememberPwd);
    connect(m_autoLogin, &QCheckBox::toggled, this, &LoginDlg::OnToggledAutoLogin);
    connect(m_localMode, &QCheckBox::toggled, this, &LoginDlg::OnToggledOfflineMode);
    connect(m_userNameEdit, &QLineEdit::textChanged, m_passwordEdit, &QLineEdit::clear);

    resize(440, 330);
}

void LoginDlg::InitData() {
    QSettings& ini = *m_loginSettings;
    // The user name first: changing it clears the password box.
    m_userNameEdit->setText(ini.value(QLatin1String(LoginKeys::kUserName)).toString());
    const bool remember = ini.value(QLatin1String(LoginKeys::kRememberPassword), false).toBool();
    if (remember) {
        m_passwordEdit->setText(PasswordForm::Decode(ini.value(QLatin1String(LoginKeys::kPassword)).toString()));
    }
    // The stored states as they are, without the coupling of a click.
    for (QCheckBox* box : {m_rememberPwd, m_autoLogin}) {
        box->blockSignals(true);
    }
    m_rememberPwd->setChecked(remember);
    m_autoLogin->setChecked(ini.value(QLatin1String(LoginKeys::kAutoLogin), false).toBool());
    for (QCheckBox* box : {m_rememberPwd, m_autoLogin}) {
        box->blockSignals(false);
    }
    m_localMode->setChecked(ini.value(QLatin1String(LoginKeys::kLocalMode), false).toBool());

    m_autoLoginTimer.start(kAutoLoginDelayMs);
}

void LoginDlg::Inform(const QString& text) {
    QMessageBox::information(this, tr("Information"), text, QMessageBox::Ok);
}

void LoginDlg::Warn(const QString& text) {
    QMessageBox::warning(this, tr("Information"), text, QMessageBox::Ok);
}

void LoginDlg::OnClickedLogin() {
    const QString userName = m_userNameEdit->text().trimmed();
    const QString password = m_passwordEdit->text();
    const bool local = m_localMode->isChecked();
    if (userName.isEmpty()) {
        Inform(tr("Please enter the user name."));
        m_userNameEdit->setFocus();
        return;
    }
    if (password.isEmpty() && !local) {
        Inform(tr("Please enter the password."));
        m_passwordEdit->setFocus();
        return;
    }
    // The server keeps these as Latin-1: anything else would arrive as "?" and match the wrong
    // account.
    if (!local && (!AccountThread::IsLatin1Text(userName) || !AccountThread::IsLatin1Text(password))) {
        Warn(tr("The user name and password can only hold Western European (Latin-1) characters."));
        (AccountThread::IsLatin1Text(userName) ? m_passwordEdit : m_userNameEdit)->setFocus();
        return;
    }
    m_loginButton->setEnabled(false);
    if (local) {
        // The box shows the label in the current language; the settings stay in one folder.
        LocalModeFolder::TakeOverEarlier(SettingsPaths::ConfDir(), LocalModeFolder::EarlierNames(QStringLiteral("../res")));
        m_accountThread->Login(QString::fromLatin1(LocalModeFolder::kUserName), AccountPassword(password), true);
        return;
    }
    m_accountThread->Login(userName, AccountPassword(password), local);
    // A login already in progress (a re-login of the session guard) ignores this one and reports
    // that one's result, which enables the button again.
}

void LoginDlg::OnClickedCancel() {
    reject();
}

void LoginDlg::reject() {
    WindowBase::reject();
    m_cancelled = true;
    m_accountThread->CancelWait();
}

void LoginDlg::OnClickedRegisterAccount() {
    auto* dialog = new RegisterAccountDlg(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_registerDlg = dialog;
    connect(dialog, &RegisterAccountDlg::RegisterAccount, m_accountThread, &AccountThread::OnRegisterAccount);
    dialog->InitWindow();
    dialog->exec();
}

void LoginDlg::OnClickedRetrievePassword() {
    auto* dialog = new RetrievePasswordDlg(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_retrieveDlg = dialog;
    connect(dialog, &RetrievePasswordDlg::ResetPassword, m_accountThread, &AccountThread::OnResetPassword);
    dialog->InitWindow();
    dialog->exec();
}

void LoginDlg::OnToggledRememberPwd(bool bChecked) {
    if (!bChecked) {
        m_autoLogin->setChecked(false);
    }
}

void LoginDlg::OnToggledAutoLogin(bool bChecked) {
    if (bChecked) {
        m_rememberPwd->setChecked(true);
    }
    m_loginSettings->setValue(QLatin1String(LoginKeys::kAutoLogin), m_autoLogin->isChecked());
    m_loginSettings->sync();
}

void LoginDlg::OnToggledOfflineMode(bool bChecked) {
    m_userNameEdit->clear();
    m_passwordEdit->clear();
    m_userNameEdit->setEnabled(!bChecked);
    m_passwordEdit->setEnabled(!bChecked);
    if (bChecked) {
        m_userNameEdit->setText(tr("Local mode"));
    }
}

void LoginDlg::OnLoginResult(int result) {
    if (m_cancelled) {
        return;
    }
    m_loginButton->setEnabled(true);
    if (result == AccountThread::kConnectionFailed) {
        Warn(tr("Connection to the server failed."));
    } else if (result == 0 && m_loggedIn) {
        // A re-login of the session guard after this dialog was accepted: the remembered settings
        // already hold this account, and the client may hold a newer password than the box.
        g_appLog.Info("Logged in again to the account server.");
    } else if (result == 0) {
        m_loggedIn = true;
        QSettings& ini = *m_loginSettings;
        ini.setValue(QLatin1String(LoginKeys::kUserName), m_userNameEdit->text().trimmed());
        if (m_rememberPwd->isChecked()) {
            ini.setValue(QLatin1String(LoginKeys::kPassword), PasswordForm::Encode(m_passwordEdit->text()));
        }
        ini.setValue(QLatin1String(LoginKeys::kRememberPassword), m_rememberPwd->isChecked());
        ini.setValue(QLatin1String(LoginKeys::kLocalMode), m_localMode->isChecked());
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            g_appLog.Error("The login settings could not be written to %s.", qPrintable(ini.fileName()));
        }
        accept();
    } else {
        Warn(tr("User name or password error."));
    }
}

void LoginDlg::OnRegisterResult(int result) {
    if (m_cancelled) {
        return;
    }
    switch (result) {
    case AccountThread::kConnectionFailed: Warn(tr("Connection to the server failed.")); break;
    case 0: Warn(tr("Registration successful.")); break;
    case -1: Warn(tr("The account already exists.")); break;
    case -2: Warn(tr("The email already exists.")); break;
    case -4: Warn(tr("Too many attempts. Please try again later.")); break;
    default: Warn(tr("Registration failed.")); break;
    }
}

void LoginDlg::OnResetPwdResult(int result) {
    if (m_cancelled) {
        return;
    }
    switch (result) {
    case AccountThread::kConnectionFailed: Warn(tr("Connection to the server failed.")); break;
    // The server answers an unknown address as a known one, so the text cannot say more.
    case 0: Warn(tr("If this address has an account, a mail with further instructions is on its way.")); break;
    case -1: Warn(tr("No account with that e-mail address exists.")); break; // older servers
    case -2: Warn(tr("Too many attempts. Please try again later.")); break;
    default: Warn(tr("Failed to find Password.")); break;
    }
}
