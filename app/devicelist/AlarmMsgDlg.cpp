#include "AlarmMsgDlg.h"

#include "AlarmEventText.h"
#include "AppLog.h"
#include "StyleFolder.h"
#include "FieldLabel.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
const AlarmStore g_noEvents;
constexpr int kCameraListWidth = 200;
}

AlarmMsgDlg::AlarmMsgDlg(AlarmCenter* pAlarms, QWidget* parent) : WindowBase(parent), m_pAlarms(pAlarms) {}

const AlarmStore& AlarmMsgDlg::Store() const {
    return m_pAlarms ? m_pAlarms->Store() : g_noEvents;
}

void AlarmMsgDlg::InitWidgets() {
    SetBackground(StyleFolder::Image(QStringLiteral("alarm_msg_dlg_bg.png")), 300, 100, 100, 100);
    setWindowTitle(tr("Event list"));

    // The background picture carries the heading; the label stays for the window's title.
    const TitleBarParts bar = TitleBar(tr("Event list"));
    bar.title->hide();
    bar.close->setObjectName(QStringLiteral("close_btn"));
    bar.layout->setContentsMargins(0, 5, 5, 0);
    bar.layout->setSpacing(-1);
    QHBoxLayout* top = bar.layout;

    auto* dates = new QHBoxLayout;
    dates->setContentsMargins(15, 5, 15, 5);
    m_dates.emplace(dates, this, QStringLiteral("yyyy-MM-dd"));
    m_dates->Start()->setObjectName(QStringLiteral("start_date"));
    m_dates->End()->setObjectName(QStringLiteral("end_date"));
    m_pQueryBtn = new QPushButton(tr("Query"), this);
    m_pQueryBtn->setObjectName(QStringLiteral("common_app_small"));
    // The window has no default button; Qt would make the first one Tab reaches the default.
    m_pQueryBtn->setAutoDefault(false);
    connect(m_pQueryBtn, &QPushButton::clicked, this, &AlarmMsgDlg::OnQueryAlarmList);
    dates->addWidget(m_pQueryBtn);
    dates->addStretch();

    m_pDeviceList = new QListWidget(this);
    m_pDeviceList->setObjectName(QStringLiteral("alarm_device"));
    connect(m_pDeviceList, &QListWidget::currentRowChanged, this, &AlarmMsgDlg::OnChangedDevice);
    m_pEventList = new QListWidget(this);
    m_pEventList->setObjectName(QStringLiteral("alarm_event"));
    auto* lists = new QHBoxLayout;
    lists->setContentsMargins(15, 0, 15, 0);
    lists->addWidget(m_pDeviceList);
    lists->addWidget(m_pEventList, 1);

    auto pageButton = [this](const char* name, const QString& tip, void (AlarmMsgDlg::*slot)()) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        // The buttons show arrows only.
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    m_pPageEdit = new QLineEdit(QStringLiteral("1"), this);
    m_pPageEdit->setObjectName(QStringLiteral("cur_page"));
    m_pPageEdit->setAccessibleName(tr("Page"));
    m_pPageEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_pPageEdit));
    connect(m_pPageEdit, &QLineEdit::textChanged, this, &AlarmMsgDlg::OnCurTextChanged);
    m_pPageCount = new QLabel(QStringLiteral("/1"), this);
    m_pUnannounced = new QLabel(this);
    m_pUnannounced->setObjectName(QStringLiteral("unannounced"));
    m_pUnannounced->hide();
    auto* paging = new QHBoxLayout;
    paging->setContentsMargins(15, 5, 15, 10);
    paging->addWidget(m_pUnannounced);
    paging->addStretch();
    paging->addWidget(pageButton("first_page", tr("First page"), &AlarmMsgDlg::OnClickedFirstPage));
    paging->addWidget(pageButton("prev_page", tr("Previous page"), &AlarmMsgDlg::OnClickedPrevPage));
    paging->addWidget(m_pPageEdit);
    paging->addWidget(m_pPageCount);
    paging->addWidget(pageButton("next_page", tr("Next page"), &AlarmMsgDlg::OnClickedNextPage));
    paging->addWidget(pageButton("last_page", tr("Last page"), &AlarmMsgDlg::OnClickedLastPage));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(dates);
    layout->addLayout(lists, 1);
    layout->addLayout(paging);
    resize(800, 480);
}

void AlarmMsgDlg::InitData() {
    if (m_pAlarms) {
        connect(m_pAlarms, &AlarmCenter::CamerasChanged, this, &AlarmMsgDlg::RefreshCameras);
        connect(m_pAlarms, &AlarmCenter::EventsChanged, this, &AlarmMsgDlg::OnEventsChanged);
        connect(m_pAlarms, &AlarmCenter::AlarmListAnswered, this, &AlarmMsgDlg::OnAlarmListAnswered);
    }
    RefreshCameras();
    OnClickedLastPage();
}

void AlarmMsgDlg::RefreshCameras() {
    const CameraList cameras = m_pAlarms ? m_pAlarms->Cameras() : CameraList{};
    const QString current = m_rowUIDs.value(CurrentRow());
    {
        const QSignalBlocker blocker(m_pDeviceList);
        m_pDeviceList->clear();
        m_rowUIDs.clear();
        for (const auto& camera : cameras) {
            m_rowUIDs.append(camera.first.text());
            // A camera's name is the user's text: shown as it is.
            m_pDeviceList->addItem(camera.second);
        }
        const qsizetype row = m_rowUIDs.indexOf(current);
        m_pDeviceList->setCurrentRow(row >= 0 ? static_cast<int>(row) : 0);
    }
    // As wide as the longest name, never narrower than the list's usual width.
    m_pDeviceList->ensurePolished();
    m_pDeviceList->setFixedWidth(
        std::max(kCameraListWidth, m_pDeviceList->sizeHintForColumn(0) + 2 * m_pDeviceList->frameWidth()));
    OnChangedDevice(CurrentRow());
}

void AlarmMsgDlg::OnEventsChanged(const QString& strUID) {
    if (strUID == m_rowUIDs.value(CurrentRow()))
        OnChangedDevice(CurrentRow());
}

int AlarmMsgDlg::CurrentRow() const {
    return m_pDeviceList ? m_pDeviceList->currentRow() : -1;
}

void AlarmMsgDlg::SetPageText(const QString& text) {
    const QSignalBlocker blocker(m_pPageEdit);
    m_pPageEdit->setText(text);
}

void AlarmMsgDlg::SetUnannouncedCount(std::function<int(const QString& uid)> count) {
    m_unannounced = std::move(count);
    OnChangedDevice(CurrentRow());
}

void AlarmMsgDlg::OnChangedDevice(int curRow) {
    m_pEventList->clear();
    m_pQueryBtn->setEnabled(m_queries.isEmpty());
    const QString uid = m_rowUIDs.value(curRow < 0 ? 0 : curRow);
    const int unannounced = m_unannounced && !uid.isEmpty() ? m_unannounced(uid) : 0;
    m_pUnannounced->setText(tr("Not shown on the desktop: %1").arg(unannounced));
    m_pUnannounced->setVisible(unannounced > 0);
    const AlarmPage page = Store().Page(uid, m_pPageEdit->text().toInt());
    if (page.events.isEmpty()) {
        SetPageText(QStringLiteral("1"));
        m_pPageCount->setText(QStringLiteral("/1"));
        return;
    }
    // The language the windows speak, which the start-up made the default locale.
    const QLocale locale;
    for (const AlarmEvent& event : page.events) {
        const QDateTime when = QDateTime::fromSecsSinceEpoch(event.time);
        m_pEventList->addItem(
            tr("%1: %2").arg(locale.toString(when, QLocale::LongFormat), AlarmEventText::Of(event.type)));
    }
    SetPageText(QString::number(page.page));
    m_pPageCount->setText(QStringLiteral("/") + QString::number(page.pages));
}

void AlarmMsgDlg::OnCurTextChanged(QString text) {
    if (m_pPageEdit->hasFocus() && text.toInt() >= 1)
        OnChangedDevice(CurrentRow());
}

void AlarmMsgDlg::OnClickedFirstPage() {
    SetPageText(QStringLiteral("1"));
    OnChangedDevice(CurrentRow());
}

void AlarmMsgDlg::OnClickedPrevPage() {
    SetPageText(QString::number(m_pPageEdit->text().toInt() - 1));
    OnChangedDevice(CurrentRow());
}

void AlarmMsgDlg::OnClickedNextPage() {
    SetPageText(QString::number(m_pPageEdit->text().toInt() + 1));
    OnChangedDevice(CurrentRow());
}

void AlarmMsgDlg::OnClickedLastPage() {
    SetPageText(m_pPageCount->text().mid(1));
    OnChangedDevice(CurrentRow());
}

void AlarmMsgDlg::OnQueryAlarmList() {
    const std::optional<DayRange> days = m_dates->Asked(this);
    if (!days)
        return;
    const AlarmQueryRange range = MakeAlarmQueryRange(days->start, days->LastDay());
    if (!m_pAlarms)
        return;
    for (const QString& uid : std::as_const(m_rowUIDs)) {
        const quint64 id = m_pAlarms->Query(CameraUid(uid), range.start, range.end, AlarmCenter::Use::ReplaceStored);
        if (id != 0)
            m_queries.insert(id);
    }
    m_pQueryBtn->setEnabled(m_queries.isEmpty());
}

void AlarmMsgDlg::OnAlarmListAnswered(quint64 queryId, QString strUID, QList<AlarmEvent> alarms, bool complete) {
    Q_UNUSED(strUID);
    Q_UNUSED(alarms);
    Q_UNUSED(complete);
    // The center has stored the answer already (EventsChanged); the window waits for its last one.
    if (m_queries.remove(queryId) && m_queries.isEmpty())
        m_pQueryBtn->setEnabled(true);
}
