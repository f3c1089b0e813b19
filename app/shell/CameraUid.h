#pragma once

// A camera's identity (its UID) as a type of its own, so that it cannot be passed where a display
// name, a password or a path is expected, nor the other way round: a QString becomes a CameraUid
// only by saying so. The session library keeps plain strings; code hands it `text()`.

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

#include <utility>

class CameraUid {
public:
    CameraUid() = default;
    explicit CameraUid(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    QString toString() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const CameraUid& a, const CameraUid& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const CameraUid& a, const CameraUid& b) { return a.m_text != b.m_text; }
    // Ordered like the text, so that QMap keys sort as before.
    friend bool operator<(const CameraUid& a, const CameraUid& b) { return a.m_text < b.m_text; }
    friend size_t qHash(const CameraUid& uid, size_t seed = 0) noexcept { return qHash(uid.m_text, seed); }

    // Comparing with a text by accident (a name, say) should not compile either.
    friend bool operator==(const CameraUid&, const QString&) = delete;
    friend bool operator==(const QString&, const CameraUid&) = delete;

private:
    QString m_text;
};

Q_DECLARE_METATYPE(CameraUid)

// Cameras with their display names (UID, name), in the device list's order.
using CameraList = QList<QPair<CameraUid, QString>>;
