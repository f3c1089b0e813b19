#pragma once

// Collects an e-mail address and a password for a new account and hands them on; the login
// dialog reports the server's answer.

#include "AccountPassword.h"
#include "WindowBase.h"

class QLineEdit;

class RegisterAccountDlg : public WindowBase {
    Q_OBJECT
public:
    explicit RegisterAccountDlg(QWidget* parent = nullptr);

signals:
    void RegisterAccount(QString strEmail, AccountPassword password);

public slots:
    void OnClickedSubmit();

protected:
    void InitWidgets() override;

private:
    void Refuse(const QString& text, QLineEdit* field);

    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLineEdit* m_confirmEdit = nullptr;
};
