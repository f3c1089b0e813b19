#include "EmailSetDlg.h"

#include "records/TextQt.h"
#include "StyleFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFieldCharacters = 32;
constexpr std::size_t kAddressBytes = 63;
constexpr std::size_t kAccountBytes = 31;

} // namespace

EmailSetDlg::EmailSetDlg(QWidget* parent) : WindowBase(parent) {}

void EmailSetDlg::InitWidgets() {
    SetBackground(StyleFolder::Image(QStringLiteral("common_app_bg.png")), 10, 40, 10, 10);
    auto* title = new QLabel(tr("E-mail setup"), this);
    title->setObjectName(QStringLiteral("title"));
    const auto field = [this] {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(kFieldCharacters);
        return edit;
    };
    m_sender = field();
    m_receiver = field();
    m_server = field();
    m_port = new QLineEdit(QStringLiteral("25"), this);
    m_security = new QComboBox(this);
    m_security->setView(new QListView(m_security));
    m_security->addItems({tr("None"), tr("SSL protocol"), tr("TLS protocol")});
    m_validation = new QCheckBox(this);
    m_validation->setChecked(true);
    m_user = field();
    m_password = field();
    m_password->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(tr("Sender:"), m_sender);
    form->addRow(tr("Receiver:"), m_receiver);
    form->addRow(tr("SMTP server:"), m_server);
    form->addRow(tr("SMTP port:"), m_port);
    form->addRow(tr("Security mode:"), m_security);
    form->addRow(tr("Validation:"), m_validation);
    form->addRow(tr("User name:"), m_user);
    form->addRow(tr("Password:"), m_password);

    auto* submit = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    submit->setObjectName(QStringLiteral("common_btn"));
    cancel->setObjectName(QStringLiteral("common_btn"));
    submit->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submit);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 10, 30, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_validation, &QCheckBox::toggled, m_user, &QWidget::setEnabled);
    connect(m_validation, &QCheckBox::toggled, m_password, &QWidget::setEnabled);
    connect(submit, &QPushButton::clicked, this, &EmailSetDlg::OnClickedSubmit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(400, 420);
}

void EmailSetDlg::FillFields() {
    m_sender->setText(records::Latin1Text(m_record.sender));
    m_receiver->setText(records::Latin1Text(m_record.receiver));
    m_server->setText(records::Latin1Text(m_record.smtp_svr));
    m_port->setText(QString::number(m_record.smtp_port));
    m_validation->setChecked(m_record.smtp_auth != 0);
    m_security->setCurrentIndex(m_record.smtp_ssl < m_security->count() ? m_record.smtp_ssl : -1);
    m_user->setText(records::Latin1Text(m_record.smtp_user));
    m_password->setText(records::Latin1Text(m_record.smtp_pwd));
}

void EmailSetDlg::OnClickedSubmit() {
    const uint8_t receivedSecurity = m_record.smtp_ssl;
    m_record = {};
    records::SetLatin1Text(m_record.sender, m_sender->text(), kAddressBytes);
    records::SetLatin1Text(m_record.receiver, m_receiver->text(), kAddressBytes);
    records::SetLatin1Text(m_record.smtp_svr, m_server->text(), kAddressBytes);
    m_record.smtp_port = m_port->text().toUInt();
    // A mode the list has no entry for goes back as the camera sent it.
    m_record.smtp_ssl = m_security->currentIndex() >= 0 ? static_cast<uint8_t>(m_security->currentIndex()) : receivedSecurity;
    m_record.smtp_auth = m_validation->isChecked() ? 1 : 0;
    if (m_validation->isChecked()) {
        records::SetLatin1Text(m_record.smtp_user, m_user->text(), kAccountBytes);
        records::SetLatin1Text(m_record.smtp_pwd, m_password->text(), kAccountBytes);
    }
    accept();
}
