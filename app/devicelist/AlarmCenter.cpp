/*
 * Keeps the list of cameras and their alarm events, and runs alarm-list queries one at a time for
 * each camera. Query puts a request in the camera's queue and SendNext sends the front one;
 * OnAlarmList gathers the messages until Finish removes the query, starts the next and emits the
 * answer. A time-out also ends in Finish, while a lost link, a failed send or a removed camera
 * ends in FailAll, which answers the whole queue as incomplete. OnStatusChanged uses the same
 * queue to fetch alarms missed while a camera was offline.
 */
#include "AlarmCenter.h"

#include "AppLog.h"
#include "Linkvane.h"
#include "SessionThread.h"
#include "records/IoTypes.h"

#include <QDateTime>

#include <algorithm>

AlarmCenter::AlarmCenter(Linkvane* session, QObject* parent) : QObject(parent), m_session(session) {}

AlarmCenter::~AlarmCenter() = default;

// ---- Cameras ----

void AlarmCenter::SetCamera(const CameraUid& uid, const QString& strName) {
    // A known camera is renamed in place and so keeps its position; an unchanged name emits
    // nothing.
    for (auto& camera : m_cameras) {
        if (camera.first == uid) {
            if (camera.second == strName)
                return;
            camera.second = strName;
            emit CamerasChanged();
            return;
        }
    }
    m_cameras.append({uid, strName});
    emit CamerasChanged();
}

void AlarmCenter::RemoveCamera(const CameraUid& uid) {
    const auto gone = std::remove_if(m_cameras.begin(), m_cameras.end(),
                                     [&](const auto& camera) { return camera.first == uid; });
    if (gone == m_cameras.end())
        return;
    m_cameras.erase(gone, m_cameras.end());
    // The camera has already left m_cameras, so whoever receives the failed answers no longer
    // finds it in Cameras().
    FailAll(uid.text());
    m_online.remove(uid.text());
    m_offlineSince.remove(uid.text());
    m_store.Clear(uid.text());
    emit CamerasChanged();
}

void AlarmCenter::Reset() {
    // A copy, because FailAll emits signals whose receivers may change m_cameras during the loop.
    const CameraList cameras = m_cameras;
    for (const auto& camera : cameras)
        FailAll(camera.first.text());
    while (!m_queries.empty())
        FailAll(m_queries.begin()->first);
    m_cameras.clear();
    m_online.clear();
    m_offlineSince.clear();
    m_store = AlarmStore();
    emit CamerasChanged();
}

// ---- Events ----

void AlarmCenter::AddEvent(const CameraUid& uid, AlarmEvent event) {
    m_store.Add(uid.text(), event);
    emit EventsChanged(uid.text());
}

// ---- Queries ----

void AlarmCenter::ConnectSession(const QString& strUID) {
    // Made when the camera is first asked: the device list may register a camera's session only
    // after its row exists. A camera deleted and added again has a new session to connect.
    SessionThread* session = m_session ? m_session->GetSession(strUID) : nullptr;
    if (!session)
        return;
    // Query comes through here each time; without UniqueConnection every further query would add a
    // connection and each message would be handled more than once.
    connect(session, &SessionThread::AlarmListReceived, this, &AlarmCenter::OnAlarmList, Qt::UniqueConnection);
    connect(session, &SessionThread::StatusChanged, this, &AlarmCenter::OnStatusChanged, Qt::UniqueConnection);
}

// A number other than 0 means the query was queued, not that it was sent. If sending fails,
// FailAll emits the incomplete answer before this function returns.
quint64 AlarmCenter::Query(const CameraUid& uid, uint32_t start, uint32_t end, Use use) {
    const QString& strUID = uid.text();
    if (strUID.isEmpty() || !m_session || !m_session->IsConnected(strUID))
        return 0;
    ConnectSession(strUID);
    Camera& camera = m_queries[strUID];
    const quint64 id = m_nextId++;
    camera.queue.push_back(Pending{id, start, end, use, false});
    // While another query is being asked, the new one just waits; Finish sends it when its turn
    // comes.
    if (!camera.asked)
        SendNext(strUID);
    return id;
}

// Only marks the query. One already sent must stay at the front, since its answer is still on the
// way and keeps the camera busy; SendNext drops those not sent yet.
void AlarmCenter::Cancel(quint64 queryId) {
    for (auto& [uid, camera] : m_queries) {
        for (Pending& pending : camera.queue) {
            if (pending.id == queryId)
                pending.cancelled = true;
        }
    }
}

bool AlarmCenter::IsPending(quint64 queryId) const {
    for (const auto& [uid, camera] : m_queries) {
        for (const Pending& pending : camera.queue) {
            if (pending.id == queryId && !pending.cancelled)
                return true;
        }
    }
    return false;
}

// Asks the camera the first query of its queue that someone still waits for.
void AlarmCenter::SendNext(const QString& strUID) {
    const auto found = m_queries.find(strUID);
    if (found == m_queries.end())
        return;
    Camera& camera = found->second;
    camera.asked = false;
    camera.answer.reset();
    // Cancelled queries are dropped unsent and without a signal.
    while (!camera.queue.empty() && camera.queue.front().cancelled)
        camera.queue.pop_front();
    if (camera.queue.empty()) {
        if (camera.timeout)
            camera.timeout->stop();
        return;
    }
    const Pending& next = camera.queue.front();
    SMsgAVIoctrlListAlarmReq request;
    request.start = next.start;
    request.end = next.end;
    if (!m_session->PostIOCtrl(strUID, IoListAlarmReq, reinterpret_cast<const char*>(&request), sizeof request)) {
        g_appLog.Warn("The alarm query of %s could not be sent.", qPrintable(strUID));
        FailAll(strUID);
        return;
    }
    camera.asked = true;
    // The answer and the sent record are set up only after a successful send, both with the range
    // of this query, by which OnAlarmList recognises its messages.
    camera.answer.emplace(next.start, next.end);
    camera.sent.Begin({next.start, next.end});
    if (!camera.timeout) {
        // Made once per camera and reused. The timer has a parent as well as a unique_ptr, which
        // is sound because the members are destroyed before QObject deletes its children.
        camera.timeout = std::make_unique<QTimer>(this);
        camera.timeout->setSingleShot(true);
        connect(camera.timeout.get(), &QTimer::timeout, this, [this, strUID] {
            g_appLog.Warn("Camera %s did not finish its alarm list in time.", qPrintable(strUID));
            Finish(strUID, false);
        });
    }
    camera.timeout->start(m_answerTimeoutMs);
}

void AlarmCenter::OnAlarmList(QString strUID, SMsgAVIoctrlAlarmListResp alarmList) {
    const auto found = m_queries.find(strUID);
    if (found == m_queries.end())
        return; // nobody asked: another program's
    Camera& camera = found->second;
    // An answer carries no query number, so it is matched by range: every entry must lie in
    // [start, end). For 1000 to 2000, an entry at 1000 fits and one at 2000 does not. A message
    // without entries fits any range.
    const auto* sentFor = camera.sent.Route([&](const std::pair<uint32_t, uint32_t>& range) {
        // The count comes from the camera and is limited to the size of the entry array before it
        // is used to walk it.
        const int count = std::min<int>(alarmList.count, static_cast<int>(records::kAlarmListMaxEntries));
        return std::all_of(alarmList.entries, alarmList.entries + count, [&](const SAlarmEntry& entry) {
            return entry.time >= range.first && entry.time < range.second;
        });
    });
    if (!sentFor)
        return;
    // Read before EndRun, as sentFor points to something camera.sent handed out and EndRun changes
    // that object.
    const bool wanted = sentFor->wanted;
    if (alarmList.endflag != 0 || alarmList.count == 0)
        camera.sent.EndRun();
    if (!wanted || !camera.asked || !camera.answer)
        return; // the late answer to a query that timed out
    if (camera.answer->Take(alarmList))
        Finish(strUID, true);
}

void AlarmCenter::Finish(const QString& strUID, bool complete) {
    const auto found = m_queries.find(strUID);
    if (found == m_queries.end() || found->second.queue.empty())
        return;
    Camera& camera = found->second;
    // The query and its alarms are copied out, because the signals below may lead a receiver to
    // remove this camera's entry.
    const Pending done = camera.queue.front();
    camera.queue.pop_front();
    const QList<AlarmEvent> alarms = camera.answer ? camera.answer->Alarms() : QList<AlarmEvent>{};
    camera.answer.reset();
    camera.asked = false;
    // Timed out: its answer, should it still come, is passed over.
    camera.sent.Cancel();
    if (camera.timeout)
        camera.timeout->stop();
    // The store changes only for a complete answer that was not cancelled; a partial list would
    // otherwise replace a fuller history.
    if (!done.cancelled && complete && done.use == Use::MergeStored) {
        int added = 0;
        // AddNew reports whether the event was new, so alarms that were also received live are not
        // counted. If five come back and three are stored already, added is 2.
        for (const AlarmEvent& event : std::as_const(alarms))
            added += m_store.AddNew(strUID, event) ? 1 : 0;
        if (added > 0) {
            g_appLog.Info("Camera %s raised %d alarms while its link was down.", qPrintable(strUID), added);
            emit EventsChanged(strUID);
            emit EventsRecovered(strUID, added);
        }
    }
    if (!done.cancelled && complete && done.use == Use::ReplaceStored) {
        // The camera's history replaces what was kept, live events included: they are in it.
        m_store.Clear(strUID);
        for (const AlarmEvent& event : std::as_const(alarms))
            m_store.Add(strUID, event);
        emit EventsChanged(strUID);
    }
    // The next query goes out before the answer is handed on, whose receiver may ask again.
    SendNext(strUID);
    if (!done.cancelled)
        emit AlarmListAnswered(done.id, strUID, alarms, complete);
}

// No answer will come: everyone waiting for this camera is told.
void AlarmCenter::FailAll(const QString& strUID) {
    const auto found = m_queries.find(strUID);
    if (found == m_queries.end())
        return;
    // Everything needed is moved or copied out and the entry erased before the first signal, so a
    // receiver that asks again starts with a fresh queue.
    std::deque<Pending> queue = std::move(found->second.queue);
    const QList<AlarmEvent> gathered =
        found->second.answer ? found->second.answer->Alarms() : QList<AlarmEvent>{};
    // This may run inside the time-out's own signal: the timer goes once that has returned.
    if (found->second.timeout)
        found->second.timeout.release()->deleteLater();
    m_queries.erase(found);
    bool first = true;
    // What was gathered belongs to the front query alone. The flag falls even if that one was
    // cancelled, so its alarms never go to the next.
    for (const Pending& pending : queue) {
        if (!pending.cancelled)
            emit AlarmListAnswered(pending.id, strUID, first ? gathered : QList<AlarmEvent>{}, false);
        first = false;
    }
}

void AlarmCenter::OnStatusChanged(QString strUID, int status) {
    const bool wasOnline = m_online.value(strUID, false);
    const bool online = status == SessionThread::Status_Online;
    m_online.insert(strUID, online);
    const auto now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
    // The time is noted only on the change from online to offline; further offline statuses leave
    // the first moment in place.
    if (!online) {
        FailAll(strUID);
        if (wasOnline)
            m_offlineSince.insert(strUID, now);
        return;
    }
    if (wasOnline || !m_offlineSince.contains(strUID))
        return; // the first session of this camera: nothing was missed
    const uint32_t down = m_offlineSince.take(strUID);
    // Starts 300 seconds before the loss, but at most seven days back. Down at 1000000 and back at
    // 1000600 gives 999700; back at 2000000 gives 1395200, the seven-day limit. The inner min
    // calls keep the unsigned subtractions from wrapping below zero.
    const uint32_t start = std::max(down - std::min(down, kCatchUpMarginSeconds), now - std::min(now, kCatchUpMaxSeconds));
    if (Query(CameraUid(strUID), start, now + kCatchUpMarginSeconds, Use::MergeStored) == 0)
        g_appLog.Warn("Camera %s is back but could not be asked for the alarms of its time away.", qPrintable(strUID));
}
