#include "CameraRoster.h"

namespace roster {

Refusal CheckDuplicate(const QList<Entry>& listed, const CameraUid& uid, const QString& name, bool modify) {
    for (const Entry& entry : listed) {
        if (modify) {
            if (entry.name == name && entry.uid != uid)
                return Refusal::NameTaken;
        } else if (entry.name == name || entry.uid == uid) {
            return Refusal::AlreadyAdded;
        }
    }
    return Refusal::None;
}

} // namespace roster

void PendingSessions::Add(const CameraUid& uid) {
    if (!m_waiting.contains(uid)) {
        m_waiting.insert(uid);
        m_order.append(uid);
    }
}

void PendingSessions::Remove(const CameraUid& uid) {
    if (m_waiting.remove(uid))
        m_order.removeOne(uid);
}

void PendingSessions::Clear() {
    m_waiting.clear();
    m_order.clear();
}

std::optional<CameraUid> PendingSessions::TakeNext() {
    if (m_order.isEmpty())
        return std::nullopt;
    const CameraUid uid = m_order.takeFirst();
    m_waiting.remove(uid);
    return uid;
}
