#pragma once

// The first window of the program: user name and password (or local mode), remembered in
// "../conf/login.ini", an automatic login 100 ms after it is built when Auto login is checked, and
// the account server's verdicts on logins, registrations and recovery requests.
//
// It lives from start-up to teardown, owned by InitManagement (so it is not deleted on close).
// After it is accepted it stays hidden but connected to the account client: a later re-login of
// the client's session guard reports here like any other login.

#include "WindowBase.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class AccountThread;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSettings;
class RegisterAccountDlg;
class RetrievePasswordDlg;

class LoginDlg : public WindowBase {
    Q_OBJECT
public:
    explicit LoginDlg(AccountThread* pAccountThread, QWidget* parent = nullptr);
    ~LoginDlg() override;

    bool IsCancelled() const { return m_cancelled; }
    bool IsLoggedIn() const { return m_loggedIn; }
    // The latest sub-dialogs (null once closed), for whoever needs to reach them.
    RegisterAccountDlg* GetRegisterDlg() const;
    RetrievePasswordDlg* GetRetrievePasswordDlg() const;

public slots:
    void OnClickedLogin();
    void OnClickedCancel();
    void OnClickedRegisterAccount();
    void OnClickedRetrievePassword();
    void OnToggledRememberPwd(bool bChecked);
    void OnToggledAutoLogin(bool bChecked);
    void OnToggledOfflineMode(bool bChecked);
    void OnRegisterResult(int result);
    void OnLoginResult(int result);
    void OnResetPwdResult(int result);

    // Escape and the title bar's close button end the login as Close does.
    void reject() override;

protected:
    void InitWidgets() override;
    void InitData() override;

private:
    void Inform(const QString& text);
    void Warn(const QString& text);

    AccountThread* m_accountThread; // not owned
    std::unique_ptr<QSettings> m_loginSettings;
    QPointer<RegisterAccountDlg> m_registerDlg;
    QPointer<RetrievePasswordDlg> m_retrieveDlg;
    QLineEdit* m_userNameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_loginButton = nullptr;
    QCheckBox* m_rememberPwd = nullptr;
    QCheckBox* m_autoLogin = nullptr;
    QCheckBox* m_localMode = nullptr;
    QTimer m_autoLoginTimer;
    bool m_cancelled = false;
    bool m_loggedIn = false; // accepted once; later results are the session guard's re-logins
};
