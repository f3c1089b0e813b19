/*
 * Decides for each alarm whether it is announced and counts those that are not; the silenced check
 * comes first, so a silenced alarm never starts a rate window.
 */
#include "AlarmNotifyLimit.h"

AlarmNotifyLimit::Decision AlarmNotifyLimit::Offer(const QString& uid, std::int64_t nowMs) {
    if (m_silenced.contains(uid)) {
        ++m_unannounced[uid];
        return Decision::Silenced;
    }
    const auto last = m_lastNotifiedMs.constFind(uid);
    if (last != m_lastNotifiedMs.constEnd() && nowMs - *last < kRateWindowMs) {
        ++m_unannounced[uid];
        return Decision::Limited;
    }
    // Limited alarms do not extend the window: after a notification at 0, an alarm at 29999 is
    // limited and one at 30000 is announced.
    m_lastNotifiedMs.insert(uid, nowMs);
    return Decision::Notify;
}

void AlarmNotifyLimit::SetSilenced(const QString& uid, bool silenced) {
    if (silenced) {
        m_silenced.insert(uid);
    } else {
        m_silenced.remove(uid);
    }
}

void AlarmNotifyLimit::Forget(const QString& uid) {
    m_silenced.remove(uid);
    m_lastNotifiedMs.remove(uid);
    m_unannounced.remove(uid);
}
