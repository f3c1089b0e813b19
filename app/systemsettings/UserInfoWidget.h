#pragma once

// The "Password setup" page: the account's old password and the new one twice.

#include <QWidget>

class QLineEdit;

class UserInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit UserInfoWidget(QWidget* parent = nullptr);

    QString GetOldPassword() const;
    QString GetNewPassword() const;
    QString GetConfirmPassword() const;

private:
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
};
