#include "NetSetWidget.h"

#include "IPAddressEdit.h"
#include "StylePicture.h"
#include "ReplyCopy.h"
#include "SettingsRules.h"
#include "records/TextQt.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr std::size_t kAddressBytes = 16;

IPAddressEdit* AddressField(QWidget* parent) {
    auto* field = new IPAddressEdit(parent);
    field->setObjectName(QStringLiteral("ip_address"));
    field->setEnabled(false);
    return field;
}

// The forms of the two boxes share one label column, as wide as their widest label, so that
// their fields start at one place in every language.
void AlignLabelColumns(std::initializer_list<QFormLayout*> forms) {
    QList<QLabel*> labels;
    int widest = 0;
    for (QFormLayout* form : forms) {
        form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) {
                label->ensurePolished();
                widest = std::max(widest, label->sizeHint().width());
                labels << label;
            }
        }
    }
    for (QLabel* label : labels) {
        label->setMinimumWidth(widest);
    }
}

} // namespace

NetSetWidget::NetSetWidget(QWidget* parent) : QWidget(parent) {
    m_auto = new QRadioButton(tr("Auto mode"), this);
    m_manual = new QRadioButton(tr("Manual mode"), this);
    m_auto->setObjectName(QStringLiteral("net_auto"));
    m_manual->setObjectName(QStringLiteral("net_manual"));
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_auto);
    modes->addButton(m_manual);
    m_address = AddressField(this);
    m_mask = AddressField(this);
    m_gateway = AddressField(this);
    m_dns1 = AddressField(this);
    m_dns2 = AddressField(this);

    auto* separator = new QLabel(this);
    separator->setPixmap(devset::StylePicture(QStringLiteral("/images/device_set_dlg_split_label.png")));

    auto* addressGroup = new QGroupBox(tr("IP Address"), this);
    auto* addressForm = new QFormLayout(addressGroup);
    addressForm->addRow(tr("IP Address:"), m_address);
    addressForm->addRow(tr("Subnet Mask:"), m_mask);
    addressForm->addRow(tr("Default Gateway:"), m_gateway);
    auto* dnsGroup = new QGroupBox(tr("DNS Server"), this);
    auto* dnsForm = new QFormLayout(dnsGroup);
    dnsForm->addRow(tr("Preferred DNS:"), m_dns1);
    dnsForm->addRow(tr("Alternate DNS:"), m_dns2);
    AlignLabelColumns({addressForm, dnsForm});

    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(m_auto);
    modeRow->addWidget(m_manual);
    modeRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 20, 50, 20);
    layout->setSpacing(20);
    layout->addLayout(modeRow);
    layout->addWidget(separator);
    layout->addWidget(addressGroup);
    layout->addWidget(dnsGroup);
    layout->addStretch();

    connect(m_manual, &QRadioButton::toggled, this, &NetSetWidget::OnToggledIPMode);
    m_manual->setChecked(true);
}

void NetSetWidget::OnToggledIPMode(bool checked) {
    for (IPAddressEdit* field : {m_address, m_mask, m_gateway, m_dns1, m_dns2})
        field->setEnabled(checked);
}

void NetSetWidget::OnUpdateNetConfig(QString uid, const SMsgAVIoctrlGetNetResp* net) {
    SMsgAVIoctrlNetConfig record{};
    if (!devset::CopyReply(uid, net, record))
        return;
    m_record = record;
    if (record.dhcp == 1)
        m_auto->setChecked(true);
    else if (record.dhcp == 0)
        m_manual->setChecked(true);
    m_address->setText(records::Latin1Text(record.ipaddr));
    m_mask->setText(records::Latin1Text(record.netmask));
    m_gateway->setText(records::Latin1Text(record.gateway));
    m_dns1->setText(records::Latin1Text(record.dns1));
    m_dns2->setText(records::Latin1Text(record.dns2));
    m_loaded = true;
}

NetSetWidget::Yield NetSetWidget::GetNetConfig() const {
    Yield yield;
    const QList<QPair<IPAddressEdit*, QString>> checked = {{m_address, tr("IP Address:")},
                                                          {m_mask, tr("Subnet Mask:")},
                                                          {m_gateway, tr("Default Gateway:")},
                                                          {m_dns1, tr("Preferred DNS:")}};
    for (const auto& [field, caption] : checked) {
        if (!devset::IsValidAddress(field->Address())) {
            yield.kind = Yield::Invalid;
            yield.invalidField = caption;
            return yield;
        }
    }
    SMsgAVIoctrlNetConfig record = m_record;
    if (m_auto->isChecked())
        record.dhcp = 1;
    else if (m_manual->isChecked())
        record.dhcp = 0;
    records::SetLatin1Text(record.ipaddr, m_address->Address(), kAddressBytes);
    records::SetLatin1Text(record.netmask, m_mask->Address(), kAddressBytes);
    records::SetLatin1Text(record.gateway, m_gateway->Address(), kAddressBytes);
    records::SetLatin1Text(record.dns1, m_dns1->Address(), kAddressBytes);
    records::SetLatin1Text(record.dns2, m_dns2->Address(), kAddressBytes);
    using records::SameText;
    if (record.dhcp == m_record.dhcp && SameText(record.ipaddr, m_record.ipaddr) &&
        SameText(record.netmask, m_record.netmask) && SameText(record.gateway, m_record.gateway) &&
        SameText(record.dns1, m_record.dns1) && SameText(record.dns2, m_record.dns2))
        return yield;
    yield.kind = Yield::Changed;
    yield.record = record;
    return yield;
}
