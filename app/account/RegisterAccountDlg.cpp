#include "RegisterAccountDlg.h"

#include "AccountThread.h"
#include "DialogParts.h"
#include "EmailRule.h"
#include "StyleFolder.h"
#include "FieldLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

RegisterAccountDlg::RegisterAccountDlg(QWidget* parent) : WindowBase(parent) {
    SetBackground(StyleFolder::Image(QStringLiteral("common_app_bg.png")), 200, 200, 20, 30);
    setWindowTitle(tr("Register account"));
}

void RegisterAccountDlg::InitWidgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 20);
    root->addLayout(TitleBar(tr("Register account")).layout);

    auto* form = new QGridLayout;
    form->setContentsMargins(30, 16, 30, 0);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(10);

    m_emailEdit = new QLineEdit(this);
    m_emailEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(^([a-zA-Z0-9_\.\-])+\@(([a-zA-Z0-9\-])+\.)+([a-zA-Z0-9])+$)")),
        m_emailEdit));
    m_passwordEdit = new QLineEdit(this);
    m_confirmEdit = new QLineEdit(this);
    for (QLineEdit* edit : {m_passwordEdit, m_confirmEdit}) {
        edit->setObjectName(QStringLiteral("password"));
        edit->setMaxLength(16);
        edit->setEchoMode(QLineEdit::Password);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"([\S]+)")), edit));
    }
    const QString labels[] = {tr("E-mail:"), tr("Password:"), tr("Confirm password:")};
    QLineEdit* const edits[] = {m_emailEdit, m_passwordEdit, m_confirmEdit};
    for (int row = 0; row < 3; ++row) {
        QLabel* label = FieldLabel(labels[row], edits[row], this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(label, row, 0);
        form->addWidget(edits[row], row, 1);
    }
    root->addLayout(form);
    root->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(30, 10, 30, 0);
    buttons->addStretch();
    QPushButton* submit = DialogParts::Button(QStringLiteral("common_btn"), tr("Submit"), this);
    submit->setDefault(true);
    QPushButton* cancel = DialogParts::Button(QStringLiteral("common_btn"), tr("Cancel"), this);
    buttons->addWidget(submit);
    buttons->addWidget(cancel);
    root->addLayout(buttons);

    connect(submit, &QPushButton::clicked, this, &RegisterAccountDlg::OnClickedSubmit);
    connect(cancel, &QPushButton::clicked, this, &RegisterAccountDlg::reject);
    resize(420, 260);
}

void RegisterAccountDlg::Refuse(const QString& text, QLineEdit* field) {
    QMessageBox::warning(this, tr("Information"), text, QMessageBox::Ok);
    field->setFocus();
}

void RegisterAccountDlg::OnClickedSubmit() {
    const QString email = m_emailEdit->text();
    const QString password = m_passwordEdit->text();
    if (password.isEmpty()) {
        Refuse(tr("Please fill in registered password."), m_passwordEdit);
        return;
    }
    if (password.size() < 6) {
        Refuse(tr("Password too short(6~16 characters)."), m_passwordEdit);
        return;
    }
    if (m_confirmEdit->text() != password) {
        Refuse(tr("The two passwords are different, please check and fill the details again."), m_passwordEdit);
        return;
    }
    // The server keeps passwords as Latin-1; other characters would all arrive as "?".
    if (!AccountThread::IsLatin1Text(password)) {
        Refuse(tr("The password can only hold Western European (Latin-1) characters."), m_passwordEdit);
        return;
    }
    if (email.isEmpty()) {
        Refuse(tr("Please fill in the registered email."), m_emailEdit);
        return;
    }
    if (!IsPlausibleEmail(email)) {
        Refuse(tr("Invalid email."), m_emailEdit);
        return;
    }
    emit RegisterAccount(email, AccountPassword(password));
    accept();
}
