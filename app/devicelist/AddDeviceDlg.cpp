#include "AddDeviceDlg.h"

#include "AccountThread.h"
#include "AppLog.h"
#include "CameraNameField.h"
#include "NoticeBox.h"
#include "StyleFolder.h"
#include "FieldLabel.h"
#include "RtspCameraForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString ProblemText(RtspCameraForm::Problem problem) {
    using P = RtspCameraForm::Problem;
    switch (problem) {
    case P::NoName:
        return AddDeviceDlg::tr("Please enter the device name.");
    case P::NoUrl:
        return AddDeviceDlg::tr("Please enter the camera's RTSP address.");
    case P::Scheme:
        return AddDeviceDlg::tr("The address must begin with rtsp:// or rtsps://, for example rtsp://192.0.2.10:554/stream1.");
    case P::Host:
        return AddDeviceDlg::tr("The address names no camera: use rtsp://host[:port]/path.");
    case P::Port:
        return AddDeviceDlg::tr("The port in the address is not valid.");
    case P::CredentialsInUrl:
        return AddDeviceDlg::tr("Enter the user and the password in their own fields, not in the address.");
    case P::None:
        break;
    }
    return QString();
}

} // namespace

AddDeviceDlg::AddDeviceDlg(AccountThread* pAccount, bool bModify, const QString& strName,
                           const CameraPassword& password, const CameraUid& uid, QWidget* parent)
    : WindowBase(parent), m_bModify(bModify), m_initialName(strName), m_initialPwd(password), m_initialUID(uid),
      m_pAccount(pAccount) {
    if (m_pAccount) {
        connect(m_pAccount, &AccountThread::DeviceInsertResult, this, &AddDeviceDlg::OnDeviceInsertResult);
        connect(m_pAccount, &AccountThread::DeviceUpdateResult, this, &AddDeviceDlg::OnDeviceUpdateResult);
    }
}

void AddDeviceDlg::InitWidgets() {
    SetBackground(StyleFolder::Image(QStringLiteral("common_app_bg.png")), 200, 200, 20, 30);

    auto* title = new QLabel(m_bModify ? tr("Modify device") : tr("Add device"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);

    m_pNameEdit = new QLineEdit(m_initialName, this);
    m_pNameEdit->setObjectName(QStringLiteral("nameEdit"));
    connect(m_pNameEdit, &QLineEdit::textChanged, this, &AddDeviceDlg::OnChangedDeviceName);

    m_pUIDEdit = new QLineEdit(m_initialUID.text(), this);
    m_pUIDEdit->setObjectName(QStringLiteral("uidEdit"));
    m_pUIDEdit->setMaxLength(20);
    if (!m_initialUID.isEmpty()) {
        m_pUIDEdit->setReadOnly(true);
    } else {
        m_pUIDEdit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[a-zA-Z0-9]+$")), m_pUIDEdit));
    }
    m_pPwdEdit = new QLineEdit(m_initialPwd.text(), this);
    m_pPwdEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_pPwdEdit->setMaxLength(16);
    m_pPwdEdit->setEchoMode(QLineEdit::Password);

    // One grid for both kinds keeps the labels of every row in one column; the rows of the kind
    // not chosen are hidden.
    auto* form = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString& label, QWidget* field, QList<QWidget*>* kindRows) {
        QWidget* fieldLabel = FieldLabel(label, field, this);
        form->addWidget(fieldLabel, row, 0);
        form->addWidget(field, row++, 1);
        if (kindRows)
            *kindRows << fieldLabel << field;
    };
    if (OffersRtsp()) {
        m_pKindBox = new QComboBox(this);
        m_pKindBox->setObjectName(QStringLiteral("kindBox"));
        m_pKindBox->addItem(tr("P2P camera"));
        m_pKindBox->addItem(tr("RTSP camera"));
        addRow(tr("Camera kind:"), m_pKindBox, nullptr);
    }
    addRow(tr("Device name:"), m_pNameEdit, nullptr);
    addRow(tr("Device UID:"), m_pUIDEdit, &m_p2pRows);
    addRow(tr("UID password:"), m_pPwdEdit, &m_p2pRows);
    if (OffersRtsp()) {
        m_pUrlEdit = new QLineEdit(this);
        m_pUrlEdit->setObjectName(QStringLiteral("rtspUrlEdit"));
        m_pUrlEdit->setPlaceholderText(QStringLiteral("rtsp://host[:port]/path"));
        m_pRtspUserEdit = new QLineEdit(this);
        m_pRtspUserEdit->setObjectName(QStringLiteral("rtspUserEdit"));
        m_pRtspPwdEdit = new QLineEdit(this);
        m_pRtspPwdEdit->setObjectName(QStringLiteral("rtspPasswordEdit"));
        m_pRtspPwdEdit->setEchoMode(QLineEdit::Password);
        addRow(tr("RTSP address:"), m_pUrlEdit, &m_rtspRows);
        addRow(tr("User:"), m_pRtspUserEdit, &m_rtspRows);
        addRow(tr("Password:"), m_pRtspPwdEdit, &m_rtspRows);
    }

    m_pWifiBox = new QCheckBox(tr("Wifi configuration"), this);
    m_pSubmitBtn = new QPushButton(tr("Submit"), this);
    m_pSubmitBtn->setObjectName(QStringLiteral("common_btn"));
    m_pSubmitBtn->setDefault(true);
    connect(m_pSubmitBtn, &QPushButton::clicked, this, &AddDeviceDlg::OnClickedSubmit);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("common_btn"));
    connect(cancel, &QPushButton::clicked, this, &AddDeviceDlg::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pWifiBox);
    buttons->addStretch();
    buttons->addWidget(m_pSubmitBtn);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 25);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setWindowTitle(title->text());
    if (m_pKindBox) {
        connect(m_pKindBox, &QComboBox::currentIndexChanged, this, &AddDeviceDlg::OnKindChanged);
        OnKindChanged(m_pKindBox->currentIndex());
    }
}

bool AddDeviceDlg::OffersRtsp() const {
    // A camera handed in with its UID (found on the LAN) is a P2P camera already.
    return !m_bModify && m_initialUID.isEmpty() && m_pAccount && m_pAccount->IsLocalMode();
}

bool AddDeviceDlg::IsRtspChosen() const {
    return m_pKindBox && m_pKindBox->currentIndex() == 1;
}

void AddDeviceDlg::OnKindChanged(int) {
    for (QWidget* widget : m_p2pRows)
        widget->setVisible(!IsRtspChosen());
    for (QWidget* widget : m_rtspRows)
        widget->setVisible(IsRtspChosen());
    // An RTSP camera has no Wi-Fi set-up through this program.
    m_pWifiBox->setVisible(!IsRtspChosen());
}

void AddDeviceDlg::SubmitRtsp() {
    RtspCameraList::Entry entry;
    const RtspCameraForm::Problem problem = RtspCameraForm::Check(
        {m_pNameEdit->text(), m_pUrlEdit->text(), m_pRtspUserEdit->text(), m_pRtspPwdEdit->text()}, &entry);
    if (problem != RtspCameraForm::Problem::None) {
        Inform(ProblemText(problem));
        (problem == RtspCameraForm::Problem::NoName ? m_pNameEdit : m_pUrlEdit)->setFocus();
        return;
    }
    if (m_duplicateCheck) {
        DeviceAttribute record;
        FillDeviceAttribute(record, entry.name, CameraUid(entry.key), CameraPassword());
        const QString refusal = m_duplicateCheck(record);
        if (!refusal.isEmpty()) {
            Inform(refusal);
            m_pNameEdit->setFocus();
            return;
        }
    }
    emit AddRtspCamera(entry);
    accept();
}

void AddDeviceDlg::OnChangedDeviceName(QString text) {
    const QString shorter = CameraNameField::Fitted(text);
    if (shorter.size() == text.size())
        return;
    const int cursor = m_pNameEdit->cursorPosition();
    const QSignalBlocker blocker(m_pNameEdit);
    m_pNameEdit->setText(shorter);
    m_pNameEdit->setCursorPosition(std::min(cursor, static_cast<int>(shorter.size())));
}

void AddDeviceDlg::Inform(const QString& text) {
    QMessageBox::information(this, tr("Information"), text, QMessageBox::Ok);
}

void AddDeviceDlg::Notify(const QString& text) {
    notice::Inform(this, tr("Information"), text);
}

void AddDeviceDlg::FillRecord(DeviceAttribute& record) const {
    FillDeviceAttribute(record, m_pNameEdit->text(), CameraUid(m_pUIDEdit->text().toUpper()),
                        CameraPassword(m_pPwdEdit->text()));
}

void AddDeviceDlg::OnClickedSubmit() {
    if (IsRtspChosen()) {
        SubmitRtsp();
        return;
    }
    if (m_pNameEdit->text().isEmpty()) {
        Inform(tr("Please enter the device name."));
        m_pNameEdit->setFocus();
        return;
    }
    const QString uid = m_pUIDEdit->text().toUpper();
    if (uid.isEmpty()) {
        Inform(tr("Please enter UID."));
        m_pUIDEdit->setFocus();
        return;
    }
    // The camera's password field holds Latin-1; anything else would reach it as '?' and the
    // camera would refuse the login without a hint.
    const QString password = m_pPwdEdit->text();
    if (!AccountThread::IsLatin1Text(password)) {
        Inform(tr("The password may only contain Latin letters, digits and symbols."));
        m_pPwdEdit->setFocus();
        return;
    }
    DeviceAttribute record;
    FillRecord(record);
    if (m_duplicateCheck) {
        const QString refusal = m_duplicateCheck(record);
        if (!refusal.isEmpty()) {
            Inform(refusal);
            m_pNameEdit->setFocus();
            return;
        }
    }
    if (!m_pAccount) {
        APP_ASSERTED();
        return;
    }
    m_pSubmitBtn->setEnabled(false);
    m_pendingRequest = m_bModify ? m_pAccount->UpdateDevice(m_pNameEdit->text(), CameraUid(uid), CameraPassword(password))
                                 : m_pAccount->InsertDevice(m_pNameEdit->text(), CameraUid(uid), CameraPassword(password));
}

void AddDeviceDlg::OnResult(AccountThread::RequestId request, int result, const QString& existsText,
                            const QString& failedText, const char* logText) {
    if (request == AccountThread::RequestId::None || request != m_pendingRequest)
        return; // another window's request
    m_pendingRequest = AccountThread::RequestId::None;
    m_pSubmitBtn->setEnabled(true);
    if (result == -2) {
        Notify(existsText);
        m_pNameEdit->setFocus();
    } else if (result < 0) {
        Notify(failedText);
        g_appLog.Debug(logText, result);
    } else {
        DeviceAttribute record;
        FillRecord(record);
        emit UpdateDevice(record, m_pWifiBox->isChecked());
        accept();
    }
}

void AddDeviceDlg::OnDeviceInsertResult(int result, AccountThread::RequestId request) {
    OnResult(request, result, tr("The device has been added."), tr("Adding device failed."),
             "Call InsertDevice function failed, return:%d.");
}

void AddDeviceDlg::OnDeviceUpdateResult(int result, AccountThread::RequestId request) {
    OnResult(request, result, tr("The device dose not exist."), tr("Modifying the device failed."),
             "Call UpdateDevice function failed, return:%d.");
}
