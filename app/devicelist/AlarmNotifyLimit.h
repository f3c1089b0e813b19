#pragma once

// Which camera alarms become a desktop notification: none from a camera the person silenced
// ("do not disturb"), and at most one per camera in any kRateWindowMs; the others are counted,
// so that the alarm window can say how many were not announced. Times are milliseconds of a
// steady clock the caller keeps.

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>

class AlarmNotifyLimit {
public:
    static constexpr std::int64_t kRateWindowMs = 30000;

    enum class Decision { Notify, Limited, Silenced };

    Decision Offer(const QString& uid, std::int64_t nowMs);

    void SetSilenced(const QString& uid, bool silenced);
    bool IsSilenced(const QString& uid) const { return m_silenced.contains(uid); }
    QSet<QString> Silenced() const { return m_silenced; }

    // Alarms of the camera not announced since the count was last taken (limited or silenced).
    int Unannounced(const QString& uid) const { return m_unannounced.value(uid); }
    void ClearUnannounced(const QString& uid) { m_unannounced.remove(uid); }
    void Forget(const QString& uid);

private:
    QSet<QString> m_silenced;
    QHash<QString, std::int64_t> m_lastNotifiedMs;
    QHash<QString, int> m_unannounced;
};
