#include "RetrievePasswordDlg.h"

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
#include <QVBoxLayout>

RetrievePasswordDlg::RetrievePasswordDlg(QWidget* parent) : WindowBase(parent) {
    SetBackground(StyleFolder::Image(QStringLiteral("common_app_bg.png")), 200, 200, 20, 30);
    setWindowTitle(tr("Find the password"));
}

void RetrievePasswordDlg::InitWidgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 20);
    root->addLayout(TitleBar(tr("Find the password")).layout);

    auto* form = new QGridLayout;
    form->setContentsMargins(30, 16, 30, 0);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    auto* hint = new QLabel(tr("Enter your email address to reset your password. "), this);
    hint->setWordWrap(true);
    form->addWidget(hint, 0, 0, 1, 2);
    m_emailEdit = new QLineEdit(this);
    QLabel* label = FieldLabel(tr("E-mail:"), m_emailEdit, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(label, 1, 0);
    form->addWidget(m_emailEdit, 1, 1);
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

    connect(submit, &QPushButton::clicked, this, &RetrievePasswordDlg::OnClickedSubmit);
    connect(cancel, &QPushButton::clicked, this, &RetrievePasswordDlg::reject);
    resize(420, 220);
}

void RetrievePasswordDlg::OnClickedSubmit() {
    const QString email = m_emailEdit->text();
    // An address the server's Latin-1 field cannot carry is no address it knows.
    if (!IsPlausibleEmail(email) || !AccountThread::IsLatin1Text(email)) {
        QMessageBox::warning(this, tr("Information"), tr("Invalid email."), QMessageBox::Ok);
        m_emailEdit->setFocus();
        return;
    }
    emit ResetPassword(email);
    accept();
}
