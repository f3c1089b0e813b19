#include "WifiForm.h"

#include "AppLog.h"
#include "SettingsRules.h"
#include "records/TextQt.h"
#include "FieldLabel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int kFieldBytes = 31;

QComboBox* ListOf(QWidget* parent, const QStringList& entries) {
    auto* list = new QComboBox(parent);
    list->setView(new QListView(list));
    list->addItems(entries);
    return list;
}

QWidget* RowWidget(const SWifiAp& entry, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* ssid = new QLabel(records::Local8BitText(entry.ssid), row);
    ssid->setTextFormat(Qt::PlainText);
    auto* signal = new QLabel(QString::number(entry.signal) + QStringLiteral("%"), row);
    signal->setTextFormat(Qt::PlainText);
    signal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* status = new QLabel(devset::WifiStatusText(entry.status), row);
    status->setTextFormat(Qt::PlainText);
    status->setObjectName(QStringLiteral("wifi_status"));
    status->hide();
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(ssid, 0, 0);
    layout->addWidget(status, 1, 0);
    layout->addWidget(signal, 0, 1, 2, 1);
    layout->setColumnStretch(0, 1);
    return row;
}

} // namespace

WifiForm::WifiForm(const char* context, bool noteLineBreak, QWidget* parent) : QWidget(parent), m_context(context) {
    // The dialog's note ends in a line break, and so does its text in the catalogues: translated
    // without it, the dialog showed the English note in every language.
    const QString noteText =
        noteLineBreak ? Text("Wireless settings will take effect after the network cable is unplugged.\n")
                      : Text("Wireless settings will take effect after the network cable is unplugged.");
    auto* note = new QLabel(noteText, this);
    note->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("wifi_list"));
    m_search = new QPushButton(Text("Search"), this);
    m_search->setObjectName(QStringLiteral("common_app_small"));
    m_ssid = new QLineEdit(this);
    m_ssid->setMaxLength(kFieldBytes);
    m_type = ListOf(this, {Text("Null"), Text("Infra"), Text("Adhoc")});
    m_validation = ListOf(this, {Text("NONE"), QStringLiteral("WEP"), QStringLiteral("WPA1-PSK"), QStringLiteral("WPA2-PSK")});
    m_encryption = ListOf(this, {QStringLiteral("TKIP"), QStringLiteral("AES")});
    m_encryption->setEnabled(false);
    m_password = new QLineEdit(this);
    m_password->setMaxLength(kFieldBytes);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setEnabled(false);
    m_ssid->setObjectName(QStringLiteral("wifi_ssid"));
    m_type->setObjectName(QStringLiteral("wifi_type"));
    m_validation->setObjectName(QStringLiteral("wifi_validation"));
    m_encryption->setObjectName(QStringLiteral("wifi_encryption"));
    m_password->setObjectName(QStringLiteral("wifi_password"));
    m_searchTimeout = new QTimer(this);
    m_searchTimeout->setSingleShot(true);
    m_searchTimeout->setInterval(kSearchTimeoutMs);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(new QLabel(Text("WIFI router list:"), this));
    listRow->addStretch();
    listRow->addWidget(m_search);
    auto* fields = new QGridLayout;
    const QList<QPair<const char*, QWidget*>> rows = {{"SSID:", m_ssid},
                                                      {"WIFI type:", m_type},
                                                      {"Validation type:", m_validation},
                                                      {"Encryption type:", m_encryption},
                                                      {"Shared password:", m_password}};
    for (int i = 0; i < rows.size(); ++i) {
        fields->addWidget(FieldLabel(Text(rows[i].first), rows[i].second, this), i, 0);
        fields->addWidget(rows[i].second, i, 1);
    }
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(note);
    layout->addLayout(listRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(fields);

    connect(m_search, &QPushButton::clicked, this, [this] {
        m_search->setEnabled(false);
        m_searchTimeout->start();
        emit SearchClicked();
    });
    connect(m_searchTimeout, &QTimer::timeout, this, [this] {
        g_appLog.Info("No access point list came within %d ms; Search is offered again.", kSearchTimeoutMs);
        m_search->setEnabled(true);
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &WifiForm::OnCurrentRowChanged);
    connect(m_validation, &QComboBox::currentIndexChanged, this, &WifiForm::OncurrentIndexChanged);
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_rawType = index;
    });
}

QString WifiForm::Text(const char* source) const {
    return QCoreApplication::translate(m_context, source);
}

void WifiForm::ShowList(const SMsgAVIoctrlListWifiApResp& list) {
    const std::size_t count = std::min<std::size_t>(list.number, records::kWifiListMaxEntries);
    std::vector<SWifiAp> entries(list.stWifiAp, list.stWifiAp + count);
    devset::SortAccessPoints(entries);
    m_entries.clear();
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
    }
    for (const SWifiAp& entry : entries) {
        auto* item = new QListWidgetItem(m_list);
        QWidget* row = RowWidget(entry, m_list);
        item->setSizeHint(QSize(0, 40));
        m_list->setItemWidget(item, row);
        m_entries.insert(m_list->row(item), entry);
    }
    m_searchTimeout->stop();
    m_search->setEnabled(true);
}

void WifiForm::FillForm(const char (&ssid)[32], uint8_t type, uint8_t security) {
    m_ssid->setText(records::Local8BitText(ssid).left(kFieldBytes));
    m_rawType = type;
    m_type->setCurrentIndex(type < m_type->count() ? type : -1);
    if (const auto lists = devset::ListsOfSecurity(security)) {
        m_validation->setCurrentIndex(lists->validation);
        if (lists->encryption >= 0)
            m_encryption->setCurrentIndex(lists->encryption);
    }
    m_password->clear();
}

void WifiForm::FillFromEntry(const SWifiAp& entry) {
    FillForm(entry.ssid, entry.mode, entry.enctype);
}

void WifiForm::ShowCurrent(const SMsgAVIoctrlGetWifiResp& current) {
    FillForm(current.ssid, current.mode, current.enctype);
    m_password->setText(records::Local8BitText(current.password));
}

void WifiForm::OnCurrentRowChanged(int row) {
    FillFromEntry(m_entries.value(row, SWifiAp{}));
}

void WifiForm::OncurrentIndexChanged(int index) {
    const bool secured = index != 0;
    m_encryption->setEnabled(secured);
    m_password->setEnabled(secured);
}

SMsgAVIoctrlSetWifiReq WifiForm::BuildRecord() const {
    SMsgAVIoctrlSetWifiReq record{};
    records::SetLocal8BitText(record.ssid, m_ssid->text(), kFieldBytes);
    records::SetLocal8BitText(record.password, m_password->text(), kFieldBytes);
    record.mode = static_cast<uint8_t>(m_type->currentIndex() >= 0 ? m_type->currentIndex() : m_rawType);
    record.enctype = devset::SecurityOfLists(m_validation->currentIndex(), m_encryption->currentIndex());
    return record;
}
