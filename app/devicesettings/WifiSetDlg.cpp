#include "WifiSetDlg.h"

#include "ReplyCopy.h"
#include "StyleFolder.h"
#include "WifiForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WifiSetDlg::WifiSetDlg(const CameraUid& uid, QWidget* parent) : WindowBase(parent), m_uid(uid.text()) {}

void WifiSetDlg::InitWidgets() {
    SetBackground(StyleFolder::Image(QStringLiteral("common_app_bg.png")), 10, 40, 10, 10);
    auto* title = new QLabel(tr("Wifi configuration"), this);
    title->setObjectName(QStringLiteral("wifi_config"));
    m_form = new WifiForm("WifiSetDlg", true, this);
    auto* submit = new QPushButton(tr("Submit"), this);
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
    layout->addWidget(title);
    layout->addWidget(m_form, 1);
    layout->addLayout(buttons);

    connect(m_form, &WifiForm::SearchClicked, this, [this] { emit SearchWifiList(m_uid); });
    connect(submit, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 520);
}

void WifiSetDlg::OnClickedSearch() {
    m_form->SearchButton()->click();
}

void WifiSetDlg::OnUpdateWifiList(QString uid, const SMsgAVIoctrlListWifiApResp* list) {
    auto record = std::make_unique<SMsgAVIoctrlListWifiApResp>();
    if (devset::CopyReply(uid, list, *record))
        m_form->ShowList(*record);
}

void WifiSetDlg::OnUpdateWifiSet(QString uid, const SMsgAVIoctrlGetWifiResp* current) {
    SMsgAVIoctrlGetWifiResp record{};
    if (devset::CopyReply(uid, current, record))
        m_form->ShowCurrent(record);
}

SMsgAVIoctrlSetWifiReq WifiSetDlg::GetWifiSet() const {
    return m_form->BuildRecord();
}
