#include "DragPayload.h"

#include <QDataStream>
#include <QIODevice>

namespace devicedrag {

QByteArray Encode(const CameraUid& uid, const QString& name) {
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << uid.text() << name;
    return data;
}

bool Decode(const QByteArray& data, CameraUid* uid, QString* name) {
    QDataStream stream(data);
    QString u;
    QString n;
    stream >> u >> n;
    if (stream.status() != QDataStream::Ok)
        return false;
    *uid = CameraUid(u);
    *name = n;
    return true;
}

} // namespace devicedrag
