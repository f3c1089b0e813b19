#include "UserInfoWidget.h"

#include "FieldLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
QLineEdit* PasswordEdit() {
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("password"));
    edit->setMaxLength(16);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace

UserInfoWidget::UserInfoWidget(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 30, 20, 30);
    grid->setVerticalSpacing(20);
    m_old = PasswordEdit();
    m_new = PasswordEdit();
    m_confirm = PasswordEdit();
    grid->addWidget(FieldLabel(tr("Old password:"), m_old), 0, 0);
    grid->addWidget(m_old, 0, 1);
    grid->addWidget(FieldLabel(tr("New password:"), m_new), 1, 0);
    grid->addWidget(m_new, 1, 1);
    grid->addWidget(FieldLabel(tr("Confirm new password:"), m_confirm), 2, 0);
    grid->addWidget(m_confirm, 2, 1);
    auto* emailLabel = new QLabel(tr("E-mail:"));
    auto* email = new QLineEdit;
    emailLabel->hide();
    email->hide();
    grid->addWidget(emailLabel, 3, 0);
    grid->addWidget(email, 3, 1);
    grid->setRowStretch(4, 1);
}

QString UserInfoWidget::GetOldPassword() const {
    return m_old->text();
}

QString UserInfoWidget::GetNewPassword() const {
    return m_new->text();
}

QString UserInfoWidget::GetConfirmPassword() const {
    return m_confirm->text();
}
