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
    DroppedCamera camera;
    stream >> camera.uid >> camera.name;
    if (stream.status() != QDataStream::Ok || camera.uid.isEmpty() || !isRegistered(camera.uid)) {
        return std::nullopt;
    }
    return camera;
}

QByteArray MakeDropPayload(const QString& uid, const QString& name) {
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << uid << name;
    return payload;
}

} // namespace liveview
