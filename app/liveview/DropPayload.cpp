#include "DropPayload.h"

#include <QDataStream>
#include <QIODevice>

namespace liveview {

std::optional<DroppedCamera> ParseDropPayload(const QByteArray& payload,
                                              const std::function<bool(const QString& uid)>& isRegistered) {
    if (payload.isEmpty() || payload.size() > kMaxDropPayloadBytes) {
        return std::nullopt;
    }
    QDataStream stream(payload);
    QString uid;
    QString name;
    stream >> uid >> name;
    if (stream.status() != QDataStream::Ok || uid.isEmpty() || !isRegistered(uid)) {
        return std::nullopt;
    }
    return DroppedCamera{CameraUid(uid), name};
}

QByteArray MakeDropPayload(const CameraUid& uid, const QString& name) {
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << uid.text() << name;
    return payload;
}

} // namespace liveview
