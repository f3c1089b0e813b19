#include "DeviceAttribute.h"

#include "records/TextQt.h"

#include <QString>

#include <cstring>

namespace {

void copyBytes(char (&field)[DeviceAttribute::kFieldSize], const QByteArray& bytes, qsizetype length) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(length));
}

// UTF-8 continuation bytes are 10xxxxxx; stepping back over them lands on a character start.
qsizetype utf8CutLength(const QByteArray& bytes, qsizetype limit) {
    if (bytes.size() <= limit) {
        return bytes.size();
    }
    qsizetype cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

} // namespace

void CopyLocal8BitField(char (&field)[DeviceAttribute::kFieldSize], const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    copyBytes(field, bytes, utf8CutLength(bytes, DeviceAttribute::kMaxTextBytes));
}

void CopyLatin1Field(char (&field)[DeviceAttribute::kFieldSize], const QString& text) {
    const QByteArray bytes = text.toLatin1();
    copyBytes(field, bytes, std::min<qsizetype>(bytes.size(), DeviceAttribute::kMaxTextBytes));
}

void FillDeviceAttribute(DeviceAttribute& record, const QString& name, const CameraUid& uid,
                         const CameraPassword& password) {
    std::memset(&record, 0, sizeof record);
    CopyLocal8BitField(record.name, name);
    CopyLatin1Field(record.uid, uid.text());
    CopyLatin1Field(record.password, password.text());
}

CameraUid UidOf(const DeviceAttribute& record) {
    return CameraUid(records::Latin1Text(record.uid));
}

CameraPassword PasswordOf(const DeviceAttribute& record) {
    return CameraPassword(records::Latin1Text(record.password));
}
