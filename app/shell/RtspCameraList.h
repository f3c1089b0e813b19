#pragma once

// The RTSP cameras of a camera list, kept in the same "device_list.ini" as the P2P cameras but in
// groups of their own ("rtsp_groups" = count, "rtsp0" .. "rtsp<count-1>", each with "key",
// "name", "url", "user", "password" in the sealed form, and "transport" "tcp" or "udp"). Programs
// that know only the P2P groups read the file as before and never meet an entry they cannot
// open. Groups are numbered without gaps; a delete moves every higher group down by one.

#include "rtsp/RtspAddress.h"

#include <QList>
#include <QString>

class QSettings;

namespace RtspCameraList {

inline constexpr int kMaxCameras = 998;

struct Entry {
    QString key; // the camera's name inside the program, never a P2P UID (see NewKey)
    QString name;
    rtsp::RtspAddress address; // password in clear in memory only
};

// Every entry with a key and a readable URL; others are skipped and logged.
QList<Entry> Read(QSettings& settings);
// Updates the entry with the same key or appends it.
void Save(QSettings& settings, const Entry& entry);
// False when no entry has the key.
bool Delete(QSettings& settings, const QString& key);

// A fresh key: "rtsp-" and 16 random hexadecimal digits. Lower case and the hyphen keep it apart
// from every P2P UID, which has upper-case letters and digits only.
QString NewKey();
bool IsRtspKey(const QString& key);

} // namespace RtspCameraList
