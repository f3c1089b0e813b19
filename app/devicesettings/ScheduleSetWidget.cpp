#include "ScheduleSetWidget.h"

#include "AppLog.h"
#include "ScheduleRules.h"
#include "records/TextQt.h"
#include "FieldLabel.h"

#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kHours = 24;

QTableWidget* HourTable(QWidget* parent, const QStringList& rows) {
    auto* table = new QTableWidget(static_cast<int>(rows.size()), kHours, parent);
    // Tab goes on to the next control; the arrow keys move within the table.
    table->setTabKeyNavigation(false);
    QStringList hours;
    for (int h = 0; h < kHours; ++h)
        hours << QString::asprintf("%02d", h);
    table->setHorizontalHeaderLabels(hours);
    table->setVerticalHeaderLabels(rows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection is the data: a plain click must add or remove one hour, never wipe the rest.
    table->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int h = 0; h < kHours; ++h)
            table->setItem(r, h, new QTableWidgetItem);
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setMinimumSectionSize(16);
    table->horizontalHeader()->setFixedHeight(20);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every hour of every row in sight: no scrolling hides a selection.
    table->setMinimumHeight(20 + 20 * static_cast<int>(rows.size()) + 2 * table->frameWidth());
    return table;
}

uint32_t RowMask(const QTableWidget* table, int row) {
    uint32_t mask = 0;
    for (int h = 0; h < kHours; ++h) {
        if (table->item(row, h)->isSelected())
            mask |= 1u << h;
    }
    return mask;
}

void SelectRow(QTableWidget* table, int row, uint32_t mask) {
    for (int h = 0; h < kHours; ++h)
        table->item(row, h)->setSelected(mask & (1u << h));
}

} // namespace

ScheduleSetWidget::ScheduleSetWidget(QWidget* parent) : QWidget(parent) {
    auto* weekGroup = new QGroupBox(tr("Week schedule"), this);
    m_week = HourTable(weekGroup, {tr("Sunday"), tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"),
                                   tr("Friday"), tr("Saturday")});
    auto* weekLayout = new QVBoxLayout(weekGroup);
    weekLayout->addWidget(m_week);

    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_holiday = HourTable(this, {tr("Holiday")});
    m_holiday->verticalHeader()->setDefaultSectionSize(20);
    m_holiday->setFixedHeight(40);
    m_holiday->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_holiday->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QListWidget(this);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(FieldLabel(tr("Date"), m_date, this));
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    auto* buttons = new QVBoxLayout;
    const QList<QPair<QString, void (ScheduleSetWidget::*)()>> actions = {
        {tr("Add"), &ScheduleSetWidget::OnClickedAdd},
        {tr("Delete"), &ScheduleSetWidget::OnClickedDelete},
        {tr("Delete all"), &ScheduleSetWidget::OnClickedDeleteAll},
        {tr("Import"), &ScheduleSetWidget::OnClickedImport},
        {tr("Export"), &ScheduleSetWidget::OnClickedExport}};
    for (const auto& [text, slot] : actions) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QStringLiteral("common_app_small"));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    listRow->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(weekGroup, 1);
    layout->addLayout(dateRow);
    layout->addWidget(m_holiday);
    layout->addLayout(listRow, 1);

    connect(m_list, &QListWidget::currentRowChanged, this, &ScheduleSetWidget::OnCurrentRowChanged);
    connect(m_week, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!m_displaying)
            m_edited = true;
    });
}

void ScheduleSetWidget::SetSchedule(const SMsgAVIoctrlRecordSchedule& record) {
    m_record = record;
    Display();
    m_edited = false;
}

const SMsgAVIoctrlRecordSchedule& ScheduleSetWidget::GetSchedule() {
    Build();
    return m_record;
}

void ScheduleSetWidget::Display() {
    m_displaying = true;
    m_list->clear();
    for (int day = 0; day < static_cast<int>(records::kScheduleWeekdays); ++day)
        SelectRow(m_week, day, m_record.week[day]);
    for (const SScheduleDay& entry : m_record.days) {
        const QString date = records::Latin1Text(entry.date);
        if (!date.isEmpty())
            m_list->addItem(devset::DatedEntryText(date, entry.hours));
    }
    m_displaying = false;
}

void ScheduleSetWidget::Build() {
    m_record = {};
    for (int day = 0; day < static_cast<int>(records::kScheduleWeekdays); ++day)
        m_record.week[day] = RowMask(m_week, day);
    const int rows = std::min(m_list->count(), static_cast<int>(records::kScheduleDatedEntries));
    if (m_list->count() > rows)
        APP_ASSERTED();
    for (int i = 0; i < rows; ++i) {
        const devset::DatedEntry entry = devset::ParseDatedEntry(m_list->item(i)->text());
        records::SetLatin1Text(m_record.days[i].date, entry.date);
        m_record.days[i].hours = entry.hours;
    }
}

void ScheduleSetWidget::OnClickedAdd() {
    const QString date = m_date->text();
    uint32_t hours = RowMask(m_holiday, 0);
    if (hours == 0)
        hours = devset::kScheduleHourBits;
    const QString text = devset::DatedEntryText(date, hours);
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text().contains(date)) {
            m_list->item(i)->setText(text);
            m_edited = true;
            return;
        }
    }
    if (m_list->count() >= static_cast<int>(records::kScheduleDatedEntries)) {
        QMessageBox::information(this, tr("Information"),
                                 tr("A schedule holds at most 60 dates; delete one before adding another."));
        return;
    }
    m_list->insertItem(0, text);
    m_edited = true;
}

void ScheduleSetWidget::OnClickedDelete() {
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    delete m_list->takeItem(row);
    m_edited = true;
}

void ScheduleSetWidget::OnClickedDeleteAll() {
    m_list->clear();
    m_edited = true;
}

void ScheduleSetWidget::OnCurrentRowChanged(int row) {
    if (row < 0 || row >= m_list->count())
        return;
    const devset::DatedEntry entry = devset::ParseDatedEntry(m_list->item(row)->text());
    m_date->setDate(QDate::fromString(entry.date, QStringLiteral("yyyy-MM-dd")));
    SelectRow(m_holiday, 0, entry.hours);
}

void ScheduleSetWidget::OnClickedImport() {
    QPointer<ScheduleSetWidget> self(this);
    const QString path = QFileDialog::getOpenFileName(this, tr("Import File"), QString(), tr("Schedule Files (*.dat)"));
    if (!self || path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        g_appLog.Warn("The schedule file %s could not be opened: %s", qUtf8Printable(path),
                      qUtf8Printable(file.errorString()));
        return;
    }
    // One byte more than a record tells a longer file from a schedule.
    const QByteArray bytes = file.read(static_cast<qint64>(sizeof(SMsgAVIoctrlRecordSchedule)) + 1);
    int dropped = 0;
    const auto record = devset::ScheduleFromFile(bytes, &dropped);
    if (!record) {
        g_appLog.Warn("%s is not a schedule file (%lld bytes read).", qUtf8Printable(path),
                      static_cast<long long>(bytes.size()));
        QMessageBox::information(this, tr("Information"), tr("The file is not a schedule file."));
        return;
    }
    if (dropped > 0)
        g_appLog.Warn("%d dated entries of %s had no valid date and were left out.", dropped, qUtf8Printable(path));
    m_record = *record;
    Display();
    m_edited = true;
}

void ScheduleSetWidget::OnClickedExport() {
    QPointer<ScheduleSetWidget> self(this);
    const QString path = QFileDialog::getSaveFileName(this, tr("Export File"), QString(), tr("Schedule Files (*.dat)"));
    if (!self || path.isEmpty())
        return;
    Build();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        g_appLog.Warn("The schedule file %s could not be created: %s", qUtf8Printable(path),
                      qUtf8Printable(file.errorString()));
        return;
    }
    file.write(reinterpret_cast<const char*>(&m_record), sizeof(m_record));
    if (!file.commit()) {
        g_appLog.Error("The schedule could not be written to %s: %s", qUtf8Printable(path),
                       qUtf8Printable(file.errorString()));
        QMessageBox::information(this, tr("Information"), tr("The schedule could not be saved: %1").arg(file.errorString()));
    }
}
