#pragma once

// Collects the e-mail address a password-recovery mail goes to and hands it on; the login dialog
// reports the server's answer.

#include "WindowBase.h"

class QLineEdit;

class RetrievePasswordDlg : public WindowBase {
    Q_OBJECT
public:
    explicit RetrievePasswordDlg(QWidget* parent = nullptr);

signals:
    void ResetPassword(QString strEmail);

public slots:
    void OnClickedSubmit();

protected:
    void InitWidgets() override;

private:
    QLineEdit* m_emailEdit = nullptr;
};
