/*
 * Cuts a name by its encoded bytes; one that fits skips the trip back from 8-bit text.
 */
#include "CameraNameField.h"

#include "records/TextQt.h"

namespace CameraNameField {

QString Fitted(const QString& name) {
    const QByteArray cut = records::Local8BitPrefix(name, kMaxBytes);
    return cut.size() == name.toLocal8Bit().size() ? name : QString::fromLocal8Bit(cut);
}

} // namespace CameraNameField
