#pragma once

// The program settings window, run modally from the main window: the account password (server
// mode only), automatic login and the recordings folder, and the version.

#include "AccountThread.h"
#include "WindowBase.h"

#include <QPointer>
#include <QSettings>

#include <memory>

class AboutWidget;
class QPushButton;
class QTabWidget;
class SystemSetWidget;
class UserInfoWidget;

class SystemSetDlg : public WindowBase {
    Q_OBJECT
public:
    SystemSetDlg(AccountThread* account, QWidget* parent = nullptr);
    ~SystemSetDlg() override;

    // Shows the window modally, deleting it when it closes.
    static void Run(AccountThread* account, QWidget* parent);

public slots:
    void OnClickedSubmit();
    void OnUpdatePasswordResult(int result, AccountThread::RequestId request);

protected:
    void InitWidgets() override;
    void InitData() override;

private:
    // Writes both settings; false (after telling the user) when a file or the folder refuses.
    bool SaveSettings();
    void Inform(const QString& text);
    // The same for the account server's answer, whose slot the box must not hold.
    void Notify(const QString& text);

    QPointer<AccountThread> m_account;
    std::unique_ptr<QSettings> m_settings;
    QTabWidget* m_tabs = nullptr;
    UserInfoWidget* m_userInfo = nullptr;
    SystemSetWidget* m_systemSet = nullptr;
    AboutWidget* m_about = nullptr;
    QPushButton* m_submit = nullptr;
    // The password change whose result is awaited; None when none is.
    AccountThread::RequestId m_changeRequest = AccountThread::RequestId::None;
    QString m_pendingPassword; // the new password until the server answers
};
