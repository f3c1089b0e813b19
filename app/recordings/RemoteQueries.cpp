#include "RemoteQueries.h"

#include "AlarmCenter.h"
#include "AppLog.h"
#include "Event.h"
#include "Linkvane.h"
#include "records/IoTypes.h"

RemoteQueries::RemoteQueries(Linkvane* session, AlarmCenter* alarms, QObject* parent)
    : QObject(parent), m_session(session), m_alarms(alarms) {
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kQueryTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        g_appLog.Warn("The card query of %s got no complete answer in time.", qPrintable(m_cardUid));
        FinishCard(m_cardUid, CardEnd::TimedOut);
    });
    if (m_alarms) {
        connect(m_alarms, &AlarmCenter::AlarmListAnswered, this, &RemoteQueries::OnAlarmListAnswered);
    }
}

RemoteQueries::~RemoteQueries() {
    CancelAlarmQuery();
}

// ---- Card ----

bool RemoteQueries::QueryCard(const QString& strUID, const QueryRange& range) {
    if (!m_cardUid.isEmpty()) {
        FinishCard(m_cardUid, CardEnd::Cancelled);
    }
    if (!m_session) {
        APP_ASSERTED();
        return false;
    }
    SMsgAVIoctrlListEventReq request{};
    request.channel = 0;
    request.stStartTime = TimeDayOf(range.StartTime());
    request.stEndTime = TimeDayOf(range.EndTime());
    request.stStartTime.hour = request.stStartTime.minute = request.stStartTime.second = 0;
    request.stEndTime.hour = request.stEndTime.minute = request.stEndTime.second = 0;
    if (!m_session->PostIOCtrl(strUID, IoListEventReq, reinterpret_cast<const char*>(&request),
                               sizeof request)) {
        g_appLog.Warn("The card query of %s could not be sent.", qPrintable(strUID));
        return false;
    }
    m_cards.Begin(strUID, range);
    m_cardUid = strUID;
    m_timeout.start();
    return true;
}

void RemoteQueries::EndCardQuery(const QString& strUID) {
    FinishCard(strUID, CardEnd::Cancelled);
}

void RemoteQueries::FinishCard(const QString& strUID, CardEnd how) {
    m_cards.Cancel(strUID);
    if (strUID == m_cardUid) {
        m_timeout.stop();
        m_cardUid.clear();
    }
    emit CardQueryEnded(strUID, how);
}

void RemoteQueries::TakeEventList(const QString& strUID, const SMsgAVIoctrlListEventResp& message) {
    const CardListCollector::Taken taken = m_cards.Take(strUID, message);
    if (!taken.accepted) {
        return;
    }
    if (!taken.entries.isEmpty()) {
        emit CardEntries(strUID, taken.entries);
    }
    if (taken.finished) {
        FinishCard(strUID, CardEnd::Answered);
    }
}

// ---- Alarms of a day ----

void RemoteQueries::ShowAlarms(const QString& strUID, const QDate& day) {
    if (m_alarmDay == qMakePair(strUID, day)) {
        return;
    }
    CancelAlarmQuery();
    m_alarmDay = {strUID, day};
    emit AlarmsShown({});
    if (!m_alarms || strUID.isEmpty()) {
        return;
    }
    // The center asks the camera once its earlier answers have ended, so that an answer for the
    // day before, or for the alarm window, is never taken for this day's.
    const AlarmQueryRange range = MakeAlarmQueryRange(day, day);
    m_alarmQuery = m_alarms->Query(CameraUid(strUID), range.start, range.end, AlarmCenter::Use::AnswerOnly);
    if (m_alarmQuery == 0) {
        m_alarmDay = {}; // not connected: asked again when the strip next shows the camera
    }
}

void RemoteQueries::ForgetAlarms() {
    CancelAlarmQuery();
    m_alarmDay = {};
}

void RemoteQueries::CancelAlarmQuery() {
    if (m_alarms && m_alarmQuery != 0) {
        m_alarms->Cancel(m_alarmQuery);
    }
    m_alarmQuery = 0;
}

void RemoteQueries::OnAlarmListAnswered(quint64 queryId, QString strUID, QList<AlarmEvent> alarms,
                                        bool complete) {
    if (queryId == 0 || queryId != m_alarmQuery || strUID != m_alarmDay.first) {
        return;
    }
    m_alarmQuery = 0;
    if (!complete) {
        m_alarmDay = {}; // asked again when the strip next shows the camera
    }
    // The strip marks moments; two alarms of one second are one mark.
    QList<QDateTime> times;
    for (const AlarmEvent& alarm : std::as_const(alarms)) {
        const QDateTime time = QDateTime::fromSecsSinceEpoch(alarm.time);
        if (times.isEmpty() || times.constLast() != time) {
            times.append(time);
        }
    }
    emit AlarmsShown(times);
}

// ---- Cameras ----

void RemoteQueries::CameraGone(const QString& strUID) {
    if (m_cards.IsPending(strUID)) {
        FinishCard(strUID, CardEnd::Cancelled);
    }
    m_cards.Forget(strUID);
    if (m_alarmDay.first == strUID) {
        ForgetAlarms();
    }
}
