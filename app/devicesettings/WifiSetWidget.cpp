#include "WifiSetWidget.h"

#include "ReplyCopy.h"
#include "WifiForm.h"

#include <QPushButton>
#include <QVBoxLayout>

WifiSetWidget::WifiSetWidget(QWidget* parent) : QWidget(parent) {
    m_form = new WifiForm("WifiSetWidget", false, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 20, 50, 10);
    layout->addWidget(m_form);
    connect(m_form, &WifiForm::SearchClicked, this, &WifiSetWidget::SearchWifiList);
}

void WifiSetWidget::OnClickedSearch() {
    m_form->SearchButton()->click();
}

void WifiSetWidget::OnUpdateWifiList(QString uid, const SMsgAVIoctrlListWifiApResp* list) {
    // The list record is large; a copy on the heap keeps the stack small.
    auto record = std::make_unique<SMsgAVIoctrlListWifiApResp>();
    if (devset::CopyReply(uid, list, *record))
        m_form->ShowList(*record);
}

void WifiSetWidget::OnUpdateWifiSet(QString uid, const SMsgAVIoctrlGetWifiResp* current) {
    SMsgAVIoctrlGetWifiResp record{};
    if (!devset::CopyReply(uid, current, record))
        return;
    m_form->ShowCurrent(record);
    m_loaded = true;
}

SMsgAVIoctrlSetWifiReq WifiSetWidget::GetWifiSet() const {
    return m_form->BuildRecord();
}
