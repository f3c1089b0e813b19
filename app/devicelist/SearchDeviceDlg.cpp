#include "SearchDeviceDlg.h"

#include "AddDeviceDlg.h"
#include "LanSearchEntry.h"
#include "StyleFolder.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

SearchDeviceDlg::SearchDeviceDlg(AccountThread* pAccount, QWidget* parent) : WindowBase(parent), m_pAccount(pAccount) {}

void SearchDeviceDlg::InitWidgets() {
    SetBackground(StyleFolder::Image(QStringLiteral("common_app_bg.png")), 200, 100, 50, 50);

    auto* title = new QLabel(tr("Search device"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    setWindowTitle(title->text());

    m_pTable = new QTableWidget(0, 3, this);
    // Tab goes on to the buttons; the arrow keys move within the table.
    m_pTable->setTabKeyNavigation(false);
    m_pTable->setHorizontalHeaderLabels({tr("ID"), tr("IP address"), tr("Device UID")});
    m_pTable->setColumnWidth(0, 50);
    m_pTable->setColumnWidth(1, 150);
    m_pTable->setColumnWidth(2, 300);
    m_pTable->verticalHeader()->setVisible(false);
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setAutoScroll(false);
    m_pTable->horizontalHeader()->setHighlightSections(false);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, &SearchDeviceDlg::OnCellDbClicked);

    m_pSearchBtn = new QPushButton(tr("Search"), this);
    m_pSearchBtn->setObjectName(QStringLiteral("common_btn"));
    m_pSearchBtn->setDefault(true);
    connect(m_pSearchBtn, &QPushButton::clicked, this, &SearchDeviceDlg::OnClickedSearch);
    auto* add = new QPushButton(tr("Add"), this);
    add->setObjectName(QStringLiteral("common_btn"));
    connect(add, &QPushButton::clicked, this, &SearchDeviceDlg::OnClickedAdd);
    auto* closeBtn = new QPushButton(tr("Close"), this);
    closeBtn->setObjectName(QStringLiteral("common_btn"));
    connect(closeBtn, &QPushButton::clicked, this, &SearchDeviceDlg::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pSearchBtn);
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(closeBtn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 25);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(m_pTable);
    layout->addLayout(buttons);
    resize(560, 380);
}

void SearchDeviceDlg::OnClickedSearch() {
    m_pSearchBtn->setEnabled(false);
    emit SearchDevice();
}

void SearchDeviceDlg::OnSearchEnded() {
    m_pSearchBtn->setEnabled(true);
}

void SearchDeviceDlg::OnSearchDevices(st_LanSearchInfo* pLanInfo, int arrLen) {
    const int count = pLanInfo ? std::max(arrLen, 0) : 0;
    m_pTable->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const LanSearchRow row = ReadLanSearchEntry(pLanInfo[i]);
        const QStringList cells{QString::number(i + 1), row.ip, row.uid};
        const bool known = m_knownUIDs.contains(row.uid);
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (known)
                item->setForeground(QColor(QStringLiteral("gray")));
            m_pTable->setItem(i, column, item);
        }
    }
    m_pSearchBtn->setEnabled(true);
}

void SearchDeviceDlg::OnCellDbClicked(int row, int /*column*/) {
    QTableWidgetItem* uidItem = row >= 0 ? m_pTable->item(row, 2) : nullptr;
    if (!uidItem) {
        QMessageBox::information(this, tr("Information"), tr("Please select the device."), QMessageBox::Ok);
        return;
    }
    QPointer<AddDeviceDlg> dialog =
        new AddDeviceDlg(m_pAccount, false, QString(), CameraPassword(), CameraUid(uidItem->text()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetDuplicateCheck(m_duplicateCheck);
    connect(dialog, &AddDeviceDlg::UpdateDevice, this, &SearchDeviceDlg::UpdateDevice);
    dialog->InitWindow();
    dialog->exec();
}

void SearchDeviceDlg::OnClickedAdd() {
    if (m_pTable->rowCount() > 0) {
        OnCellDbClicked(m_pTable->currentRow(), 2);
        return;
    }
    const auto answer = QMessageBox::question(
        this, tr("Information"), tr("Did not find any devices, please check your connections again and search?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        m_pSearchBtn->setEnabled(false);
        emit SearchDevice();
    }
}
