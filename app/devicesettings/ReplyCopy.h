#pragma once

// Reply signals carry pointers into the camera's caches, which the next reply overwrites while a
// queued slot still waits; every page slot works on a copy taken under the cache lock.

#include "AppLog.h"
#include "InitManagement.h"
#include "Linkvane.h"

#include <QString>

namespace devset {

template <class Record> bool CopyReply(const QString& uid, const Record* cached, Record& out) {
    Linkvane* session = g_initManagement ? g_initManagement->GetLinkvane() : nullptr;
    if (cached == nullptr || session == nullptr || !session->CopyCache(uid, cached, &out)) {
        g_appLog.Warn("A reply of camera %s could not be read from its cache; the page keeps its values.",
                      qUtf8Printable(uid));
        return false;
    }
    return true;
}

} // namespace devset
