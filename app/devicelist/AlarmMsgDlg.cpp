#include "AlarmMsgDlg.h"

#include "AppLog.h"
#include "InitManagement.h"
#include "Linkvane.h"
#include "SessionThread.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

AlarmMsgDlg::AlarmMsgDlg(Linkvane* pLinkvane, QWidget* parent) : WindowBase(parent), m_pLinkvane(pLinkvane) {}

QString AlarmMsgDlg::EventText(uint32_t type) {
    switch (type) {
    case 1:
        return tr("Trigger motion alarm.");
    case 2:
        return tr("Video lost alarm.");
    case 3:
        return tr("Trigger I/O alarm.");
    case 4:
        return tr("End motion detection.");
    case 5:
        return tr("Resume video.");
    case 6:
        return tr("IO alarm end.");
    case 16:
        return tr("The system stopped unexpectedly.");
    case 17:
        return tr("SD Card problem. Please check if the SD card is damager or plugged in the right way.");
    case 18:
        return tr("Trigger audio alarm.");
    default:
        return tr("Other.");
    }
}

void AlarmMsgDlg::InitWidgets() {
    const QString styleDir = g_initManagement ? g_initManagement->GetStyleDir() : QStringLiteral("../styles/default");
    SetBackground(styleDir + QStringLiteral("/images/alarm_msg_dlg_bg.png"), 300, 100, 100, 100);
    setWindowTitle(tr("Event list"));

    auto* closeBtn = new QPushButton(this);
    closeBtn->setObjectName(QStringLiteral("close_btn"));
    connect(closeBtn, &QPushButton::clicked, this, &AlarmMsgDlg::close);
    auto* title = new QLabel(tr("Event list"), this);
    title->setObjectName(QStringLiteral("title"));
    title->hide();
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 5, 5, 0);
    top->addWidget(title);
    top->addStretch();
    top->addWidget(closeBtn);

    const QDate today = QDate::currentDate();
    m_pStartDate = new QDateEdit(today.addDays(-3), this);
    m_pStartDate->setObjectName(QStringLiteral("start_date"));
    m_pEndDate = new QDateEdit(today, this);
    m_pEndDate->setObjectName(QStringLiteral("end_date"));
    for (QDateEdit* edit : {m_pStartDate, m_pEndDate}) {
        edit->setCalendarPopup(true);
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setMinimumWidth(130);
    }
    m_pQueryBtn = new QPushButton(tr("Query"), this);
    m_pQueryBtn->setObjectName(QStringLiteral("common_app_small"));
    m_pQueryBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_pQueryBtn, &QPushButton::clicked, this, &AlarmMsgDlg::OnQueryAlarmList);
    auto* dates = new QHBoxLayout;
    dates->setContentsMargins(15, 5, 15, 5);
    dates->addWidget(new QLabel(tr("Date:"), this));
    dates->addWidget(m_pStartDate);
    dates->addWidget(new QLabel(QStringLiteral("~"), this));
    dates->addWidget(m_pEndDate);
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

    auto pageButton = [this](const char* name, void (AlarmMsgDlg::*slot)()) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    m_pPageEdit = new QLineEdit(QStringLiteral("1"), this);
    m_pPageEdit->setObjectName(QStringLiteral("cur_page"));
    m_pPageEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_pPageEdit));
    connect(m_pPageEdit, &QLineEdit::textChanged, this, &AlarmMsgDlg::OnCurTextChanged);
    m_pPageCount = new QLabel(QStringLiteral("/1"), this);
    auto* paging = new QHBoxLayout;
    paging->setContentsMargins(15, 5, 15, 10);
    paging->addStretch();
    paging->addWidget(pageButton("first_page", &AlarmMsgDlg::OnClickedFirstPage));
    paging->addWidget(pageButton("prev_page", &AlarmMsgDlg::OnClickedPrevPage));
    paging->addWidget(m_pPageEdit);
    paging->addWidget(m_pPageCount);
    paging->addWidget(pageButton("next_page", &AlarmMsgDlg::OnClickedNextPage));
    paging->addWidget(pageButton("last_page", &AlarmMsgDlg::OnClickedLastPage));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(dates);
    layout->addLayout(lists, 1);
    layout->addLayout(paging);
    resize(800, 480);
}

void AlarmMsgDlg::InitData() {
    OnClickedLastPage();
}

void AlarmMsgDlg::AddDevice(const CameraUid& uid, const QString& strName) {
    const int known = RowOfUid(uid.text());
    if (known >= 0) {
        m_pDeviceList->item(known)->setText(strName);
        FollowSession(uid);
        return;
    }
    m_rowUIDs.insert(m_pDeviceList->count(), uid.text());
    m_pDeviceList->addItem(strName);
    FollowSession(uid);
    m_pDeviceList->setCurrentRow(0);
}

void AlarmMsgDlg::FollowSession(const CameraUid& uid) {
    SessionThread* session = m_pLinkvane && !m_followed.contains(uid.text()) ? m_pLinkvane->GetSession(uid.text())
                                                                              : nullptr;
    if (!session)
        return;
    m_followed.insert(uid.text());
    connect(session, &SessionThread::AlarmListReceived, this, &AlarmMsgDlg::OnUpdateAlarmList);
    // Queued: the session library is still deleting the camera's threads when this is emitted.
    connect(session, &QObject::destroyed, this, [this, uid] { RemoveDevice(uid); }, Qt::QueuedConnection);
}

void AlarmMsgDlg::RemoveDevice(const CameraUid& uid) {
    const int row = RowOfUid(uid.text());
    if (row < 0)
        return;
    QStringList uids = m_rowUIDs.values();
    uids.removeAt(row);
    m_rowUIDs.clear();
    for (int i = 0; i < uids.size(); ++i)
        m_rowUIDs.insert(i, uids.at(i));
    m_followed.remove(uid.text());
    m_store.Clear(uid.text());
    delete m_pDeviceList->takeItem(row);
    OnChangedDevice(CurrentRow());
}

int AlarmMsgDlg::RowOfUid(const QString& strUID) const {
    for (auto it = m_rowUIDs.cbegin(); it != m_rowUIDs.cend(); ++it) {
        if (it.value() == strUID)
            return it.key();
    }
    return -1;
}

void AlarmMsgDlg::AddEvent(const CameraUid& uid, uint32_t time, uint32_t type) {
    m_store.Add(uid.text(), {time, type});
}

int AlarmMsgDlg::CurrentRow() const {
    return m_pDeviceList ? m_pDeviceList->currentRow() : -1;
}

void AlarmMsgDlg::SetPageText(const QString& text) {
    const QSignalBlocker blocker(m_pPageEdit);
    m_pPageEdit->setText(text);
}

void AlarmMsgDlg::OnChangedDevice(int curRow) {
    m_pEventList->clear();
    m_pQueryBtn->setEnabled(true);
    const QString uid = m_rowUIDs.value(curRow < 0 ? 0 : curRow);
    const AlarmPage page = m_store.Page(uid, m_pPageEdit->text().toInt());
    if (page.events.isEmpty()) {
        SetPageText(QStringLiteral("1"));
        m_pPageCount->setText(QStringLiteral("/1"));
        return;
    }
    const QLocale locale = QLocale::system();
    for (const AlarmEvent& event : page.events) {
        const QDateTime when = QDateTime::fromSecsSinceEpoch(event.time);
        m_pEventList->addItem(locale.toString(when, QLocale::LongFormat) + QStringLiteral(": ") + EventText(event.type));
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
    const AlarmQueryRange range = MakeAlarmQueryRange(m_pStartDate->date(), m_pEndDate->date());
    if (range.verdict == AlarmQueryRange::Verdict::EndBeforeStart)
        return;
    if (range.verdict == AlarmQueryRange::Verdict::TooLong) {
        QMessageBox::information(this, tr("Information"), tr("The query range: 1~7 days."), QMessageBox::Ok);
        return;
    }
    m_pQueryBtn->setEnabled(false);
    SMsgAVIoctrlListAlarmReq request;
    request.start = range.start;
    request.end = range.end;
    for (const QString& uid : std::as_const(m_rowUIDs)) {
        if (m_pLinkvane)
            m_pLinkvane->PostIOCtrl(uid, IoListAlarmReq, reinterpret_cast<const char*>(&request), sizeof request);
    }
}

void AlarmMsgDlg::OnUpdateAlarmList(QString strUID, SMsgAVIoctrlAlarmListResp alarmList) {
    // A new answer replaces what was stored, live events included.
    if (alarmList.index == 0)
        m_store.Clear(strUID);
    const int count = std::min<int>(alarmList.count, static_cast<int>(records::kAlarmListMaxEntries));
    for (int i = 0; i < count; ++i)
        m_store.Add(strUID, {alarmList.entries[i].time, alarmList.entries[i].event});
    if (alarmList.endflag != 0 || count == 0)
        OnChangedDevice(CurrentRow());
}
