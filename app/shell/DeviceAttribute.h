#pragma once

// The client's record of one camera, as the account client, the settings files and the windows
// pass it around: three fixed 257-byte text fields, copied by value into signals and laid out
// contiguously in arrays.

#include "CameraPassword.h"
#include "CameraUid.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

struct DeviceAttribute {
    static constexpr int kFieldSize = 257;
    static constexpr int kMaxTextBytes = kFieldSize - 1;

    char name[kFieldSize];     // display name, local 8-bit text
    char uid[kFieldSize];      // camera UID, Latin-1
    char password[kFieldSize]; // camera password, Latin-1
};

// Zero-fills the record and copies the three texts, each cut to at most 256 bytes.
void FillDeviceAttribute(DeviceAttribute& record, const QString& name, const CameraUid& uid,
                         const CameraPassword& password);

// The record's UID and password fields.
CameraUid UidOf(const DeviceAttribute& record);
CameraPassword PasswordOf(const DeviceAttribute& record);

// Copies at most 256 bytes into a field and ends it with a NUL. The name is UTF-8 on this
// platform, so the cut never splits a multi-byte character.
void CopyLocal8BitField(char (&field)[DeviceAttribute::kFieldSize], const QString& text);
void CopyLatin1Field(char (&field)[DeviceAttribute::kFieldSize], const QString& text);

Q_DECLARE_METATYPE(DeviceAttribute)
