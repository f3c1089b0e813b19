#include "DragPayload.h"

#include <QDataStream>
#include <QIODevice>

namespace devicedrag {

QByteArray Encode(const QString& uid, const QString& name) {
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << uid << name;
    return data;
}

bool Decode(const QByteArray& data, QString* uid, QString* name) {
    QDataStream stream(data);
    QString u;
    QString n;
    stream >> u >> n;
    if (stream.status() != QDataStream::Ok)
        return false;
    *uid = u;
    *name = n;
    return true;
}

} // namespace devicedrag
