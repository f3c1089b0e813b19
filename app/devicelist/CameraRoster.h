#pragma once

// The rules of the main window's camera list that need no widget: which camera a dialog may not
// add or rename, and the cameras of a long list answer whose sessions are registered later, a few
// per event-loop turn, oldest first.

#include "CameraUid.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace roster {

struct Entry {
    CameraUid uid;
    QString name;
};

enum class Refusal { None, NameTaken, AlreadyAdded };

// A new camera may share neither name nor UID with a listed one; a modified camera keeps its UID
// and may not take another camera's name.
Refusal CheckDuplicate(const QList<Entry>& listed, const CameraUid& uid, const QString& name, bool modify);

} // namespace roster

class PendingSessions {
public:
    void Add(const CameraUid& uid);
    // The camera left the list before its session was registered.
    void Remove(const CameraUid& uid);
    bool Contains(const CameraUid& uid) const { return m_waiting.contains(uid); }
    bool IsEmpty() const { return m_waiting.isEmpty(); }
    void Clear();
    // The oldest camera still waiting, no longer waiting once taken.
    std::optional<CameraUid> TakeNext();

private:
    QSet<CameraUid> m_waiting;
    QList<CameraUid> m_order;
};
