#pragma once

// What the recordings browser asks the cameras: the recordings on a camera's card for a range of
// days, and the alarms of the day its strip shows.
//
// One card query waits at a time. A camera that does not finish its answer within the time-out
// lets the query go; should the answer still come, it is passed over rather than counted toward
// the next query (CardListCollector). Alarm lists go through the program's AlarmCenter, which
// hands each answer to the query that asked for it.

#include "CameraUid.h"
#include "CardListCollector.h"
#include "QueryRange.h"
#include "records/Lists.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

class AlarmCenter;
struct AlarmEvent;
class Linkvane;

class RemoteQueries : public QObject {
    Q_OBJECT
public:
    // How long a card query may go unanswered before another one can be sent.
    static constexpr int kQueryTimeoutMs = 15000;
    enum class CardEnd { Answered, TimedOut, Cancelled };
    Q_ENUM(CardEnd)

    // Neither is owned; either may be null (nothing is then asked).
    RemoteQueries(Linkvane* session, AlarmCenter* alarms, QObject* parent = nullptr);
    ~RemoteQueries() override;

    void SetQueryTimeout(int milliseconds) { m_timeout.setInterval(milliseconds); }

    // ---- Card ----
    // Asks the camera for the recordings on its card in the range; false when the query could not
    // be sent. A card query still waited for ends first (Cancelled).
    bool QueryCard(const QString& strUID, const QueryRange& range);
    // The camera's card query is no longer waited for (CardQueryEnded with Cancelled).
    void EndCardQuery(const QString& strUID);
    bool CardPending(const QString& strUID) const { return m_cards.IsPending(strUID); }
    // The camera whose card answer is awaited; empty when none.
    const QString& CardUid() const { return m_cardUid; }
    // One message of a camera's card answer.
    void TakeEventList(const QString& strUID, const SMsgAVIoctrlListEventResp& message);

    // ---- Alarms of a day ----
    // Asks for the camera's alarms of the day unless they were asked for already; AlarmsShown
    // follows (first empty when a new day is asked, then with the answer).
    void ShowAlarms(const QString& strUID, const QDate& day);
    // The next ShowAlarms asks again, even for the same day.
    void ForgetAlarms();

    // The camera's session ended or the camera left: nothing it was asked will be answered.
    void CameraGone(const QString& strUID);

signals:
    // Recordings of the awaited answer, each once and within the queried days.
    void CardEntries(QString strUID, QList<STimeDay> entries);
    void CardQueryEnded(QString strUID, RemoteQueries::CardEnd how);
    // The moments to mark on the strip, oldest first, one per second.
    void AlarmsShown(QList<QDateTime> times);

private:
    void OnAlarmListAnswered(quint64 queryId, QString strUID, QList<AlarmEvent> alarms, bool complete);
    void CancelAlarmQuery();
    void FinishCard(const QString& strUID, CardEnd how);

    Linkvane* m_session;
    QPointer<AlarmCenter> m_alarms; // the program's; may go first
    CardListCollector m_cards;
    QString m_cardUid;
    QTimer m_timeout;
    quint64 m_alarmQuery = 0;         // awaited, 0 when none
    QPair<QString, QDate> m_alarmDay; // the camera and day shown or awaited
};
