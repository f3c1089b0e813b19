#pragma once

// The one owner of the cameras' alarm events and of every alarm-list query of the program.
//
// An alarm-list answer names no query, so two windows that each ask a camera and each take every
// answer would take each other's: here a camera is asked one query at a time, the answer's
// messages are gathered for that query alone and handed to the one who asked. The events the
// cameras report live are kept here too, so that they outlive the alarm window; so is the list
// of cameras the alarm window shows, which the device list keeps up to date.
//
// A camera whose link was down cannot report the alarms it raised meanwhile; when its session is
// back, it is asked for the alarms since the link went down, and those not kept yet are added
// (each moment and type once), so that they are neither lost nor shown twice.

#include "AlarmStore.h"
#include "CameraUid.h"
#include "ListAnswerOrder.h"

#include "records/Lists.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class Linkvane;

class AlarmCenter : public QObject {
    Q_OBJECT
public:
    // What an answer is for.
    enum class Use {
        AnswerOnly,     // handed to the one who asked, nothing else changes
        ReplaceStored,  // also replaces the camera's stored events (the alarm window's query)
        MergeStored,    // also adds the events not stored yet (the catch-up after a reconnect)
    };
    // A camera that does not answer leaves its later queries waiting at most this long.
    static constexpr int kAnswerTimeoutMs = 15000;
    void SetAnswerTimeout(int milliseconds) { m_answerTimeoutMs = milliseconds; }
    // The catch-up after a reconnect reaches this far around the time the link was down: the
    // camera's clock need not agree with this computer's.
    static constexpr uint32_t kCatchUpMarginSeconds = 300;
    // ... and never further back than this (the cameras' longest alarm-list range).
    static constexpr uint32_t kCatchUpMaxSeconds = 7 * 24 * 3600;

    explicit AlarmCenter(Linkvane* session, QObject* parent = nullptr);
    ~AlarmCenter() override;

    // ---- Cameras, in the device list's order ----
    void SetCamera(const CameraUid& uid, const QString& strName);
    void RemoveCamera(const CameraUid& uid);
    CameraList Cameras() const { return m_cameras; }
    // Forgets cameras, events and queries (the device list of this login ends).
    void Reset();

    // ---- Events ----
    void AddEvent(const CameraUid& uid, AlarmEvent event);
    const AlarmStore& Store() const { return m_store; }

    // ---- Queries ----
    // Asks the camera for its alarms in [start, end) (seconds since 1970). 0 when it cannot be
    // asked (no such camera or not connected); otherwise the query's number, which
    // AlarmListAnswered carries once the whole answer is in (or the camera went away).
    quint64 Query(const CameraUid& uid, uint32_t start, uint32_t end, Use use);
    // The answer, if it still comes, goes to nobody.
    void Cancel(quint64 queryId);
    bool IsPending(quint64 queryId) const;
    // Follows the camera's session (its answers and its status); the device list calls it once
    // the session exists. Calling it again changes nothing.
    void ConnectSession(const QString& strUID);

signals:
    void CamerasChanged();
    // The camera's stored events changed.
    void EventsChanged(QString strUID);
    // The catch-up after a reconnect found `count` (1 or more) events raised while the link was
    // down; they are stored.
    void EventsRecovered(QString strUID, int count);
    // complete: false when the camera went away or did not answer in time; alarms then holds what
    // came. Alarms oldest first, each moment and type once.
    void AlarmListAnswered(quint64 queryId, QString strUID, QList<AlarmEvent> alarms, bool complete);

public slots:
    // One message of a camera's answer (the session thread's by-value signal).
    void OnAlarmList(QString strUID, SMsgAVIoctrlAlarmListResp alarmList);
    void OnStatusChanged(QString strUID, int status);

private:
    struct Pending {
        quint64 id = 0;
        uint32_t start = 0;
        uint32_t end = 0;
        Use use = Use::AnswerOnly;
        bool cancelled = false;
    };
    struct Camera {
        std::deque<Pending> queue; // front: asked, waiting for its answer
        bool asked = false;
        std::optional<AlarmAnswer> answer; // of the front query, once asked
        // What was sent, so that a late answer to a query that timed out is not taken for the next.
        ListAnswerOrder<std::pair<uint32_t, uint32_t>> sent;
        std::unique_ptr<QTimer> timeout;
    };

    void SendNext(const QString& strUID);
    void Finish(const QString& strUID, bool complete);
    void FailAll(const QString& strUID);

    Linkvane* m_session; // not owned
    CameraList m_cameras;
    AlarmStore m_store;
    std::map<QString, Camera> m_queries;
    QHash<QString, bool> m_online;            // by UID: the last status was "online"
    QHash<QString, uint32_t> m_offlineSince;  // by UID: when an online session was lost
    quint64 m_nextId = 1;
    int m_answerTimeoutMs = kAnswerTimeoutMs;
};
