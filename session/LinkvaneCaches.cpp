// The controller's access to the reply caches of the camera's session thread.

#include "Linkvane.h"

#include "CacheLog.h"
#include "LinkvaneState.h"
#include "SessionLog.h"

#include <QMutexLocker>

#include <cstring>

// Hands out pointers into a camera's reply caches and overwrites single records in them. The
// getters name one member each and go through CacheOf, which finds the caches by uid and returns
// that member's address without taking the lock. The setters go through StoreCache, which copies
// the new record in under the caches' lock. Reading a record while another thread may store one
// therefore takes two steps: get the pointer, then copy the bytes out under the same lock with
// CopyCacheBytes.
template <class Record> const Record* Linkvane::CacheOf(const QString& uid, Record SessionCaches::*member) {
    SessionCaches* caches = CachesFor(uid);
    if (!caches) {
        LV_ASSERTED();
        return nullptr;
    }
    return &(caches->*member);
}

// Record is deduced from the member and from the pointer, so both must be the same type: the
// display request passed by SetVideoDisplay compiles only because it matches the cached
// videoDisplay. A null record or a uid without caches stores nothing and returns false.
template <class Record>
bool Linkvane::StoreCache(const QString& uid, Record SessionCaches::*member, const Record* record) {
    SessionCaches* found = CachesFor(uid);
    if (!found || !record) {
        LV_ASSERTED();
        return false;
    }
    SessionCaches& caches = *found;
    QMutexLocker locker(&caches.lock);
    caches.*member = *record;
    return true;
}

const SMsgAVIoctrlGetAttributeResp* Linkvane::GetAttribute(QString uid) {
    return CacheOf(uid, &SessionCaches::attribute);
}

const SMsgAVIoctrlSetDevModelConfigReq* Linkvane::GetModelConfig(QString uid) {
    return CacheOf(uid, &SessionCaches::modelConfig);
}

const SMsgAVIoctrlGetVideoDisplayResp* Linkvane::GetVideoDisplay(QString uid) {
    return CacheOf(uid, &SessionCaches::videoDisplay);
}

const SMsgAVIoctrlSetVideoQualityReq* Linkvane::GetVideoQuality(QString uid) {
    return CacheOf(uid, &SessionCaches::videoQuality);
}

const SMsgAVIoctrlGetVideoModeResp* Linkvane::GetVideoMode(QString uid) {
    return CacheOf(uid, &SessionCaches::videoMode);
}

const SMsgAVIoctrlSetStreamCtrlReq* Linkvane::GetStreamCtrl(QString uid) {
    return CacheOf(uid, &SessionCaches::streamCtrl);
}

const SMsgAVIoctrlGetWifiResp* Linkvane::GetWifiSet(QString uid) {
    return CacheOf(uid, &SessionCaches::wifiSet);
}

const SMsgAVIoctrlGetEmailArgResp* Linkvane::GetEmailArg(QString uid) {
    return CacheOf(uid, &SessionCaches::emailArg);
}

const SMsgAVIoctrlSetMotionAreaReq* Linkvane::GetMotionArea(QString uid) {
    return CacheOf(uid, &SessionCaches::motionArea);
}

// The remote and the local schedule share one record type, so the compiler would not notice if
// their members were swapped.
const SMsgAVIoctrlSetRecordScheduleReq* Linkvane::GetRemoteSchedule(QString uid) {
    return CacheOf(uid, &SessionCaches::remoteSchedule);
}

const SMsgAVIoctrlSetRecordScheduleReq* Linkvane::GetLocalSchedule(QString uid) {
    return CacheOf(uid, &SessionCaches::localSchedule);
}

bool Linkvane::SetVideoDisplay(QString uid, const SMsgAVIoctrlSetVideoDisplayReq* pDisplay) {
    if (!StoreCache(uid, &SessionCaches::videoDisplay, pDisplay))
        return false;
    // StoreCache has already refused a null pointer, so pDisplay can be dereferenced here; the
    // other setters that log rely on the same order.
    cachelog::SetVideoDisplay(*pDisplay);
    return true;
}

// The stored quality is also what StartRecorder reads later, and a resolution of 0 in it keeps a
// recording from starting.
bool Linkvane::SetVideoQuality(QString uid, const SMsgAVIoctrlSetVideoQualityReq* pQuality) {
    if (!StoreCache(uid, &SessionCaches::videoQuality, pQuality))
        return false;
    cachelog::SetVideoQuality(*pQuality);
    // A new size or rate makes the manual recording go on in a new file.
    if (RecordThread* recorder = m_state->recorders.Find(uid))
        recorder->SetVideoQuality(*pQuality);
    return true;
}

bool Linkvane::SetVideoMode(QString uid, const SMsgAVIoctrlSetVideoModeReq* pMode) {
    if (!StoreCache(uid, &SessionCaches::videoMode, pMode))
        return false;
    cachelog::SetVideoMode(*pMode);
    return true;
}

bool Linkvane::SetStreamCtrl(QString uid, const SMsgAVIoctrlSetStreamCtrlReq* pStream) {
    if (!StoreCache(uid, &SessionCaches::streamCtrl, pStream))
        return false;
    cachelog::SetStreamCtrl(*pStream);
    return true;
}

bool Linkvane::SetWifiSet(QString uid, const SMsgAVIoctrlSetWifiReq* pWifi) {
    // Checked here and not left to StoreCache, because the request's bytes are read before
    // StoreCache is called.
    if (!pWifi) {
        LV_ASSERTED();
        return false;
    }
    // The set request starts with the settings reply's 68 bytes (SSID, key, mode, security; the
    // two bytes after them land in signal and status).
    static_assert(sizeof(SMsgAVIoctrlSetWifiReq) >= sizeof(SMsgAVIoctrlGetWifiResp));
    // The span is cut to the size of the reply, so whatever a longer request holds after that is
    // not read.
    const auto wifi = *records::DecodeExact<SMsgAVIoctrlGetWifiResp>(
        std::span(reinterpret_cast<const uint8_t*>(pWifi), sizeof(SMsgAVIoctrlGetWifiResp)));
    if (!StoreCache(uid, &SessionCaches::wifiSet, &wifi))
        return false;
    cachelog::SetWifiSet(wifi);
    return true;
}

bool Linkvane::SetEmailArg(QString uid, const SMsgAVIoctrlSetEmailArgReq* pEmail) {
    if (!StoreCache(uid, &SessionCaches::emailArg, pEmail))
        return false;
    cachelog::SetEmailArg(*pEmail);
    return true;
}

bool Linkvane::SetMotionArea(QString uid, const SMsgAVIoctrlSetMotionAreaReq* pArea) {
    return StoreCache(uid, &SessionCaches::motionArea, pArea);
}

bool Linkvane::SetRemoteSchedule(QString uid, const SMsgAVIoctrlSetRecordScheduleReq* pSchedule) {
    return StoreCache(uid, &SessionCaches::remoteSchedule, pSchedule);
}

bool Linkvane::SetLocalSchedule(QString uid, const SMsgAVIoctrlSetRecordScheduleReq* pSchedule) {
    return StoreCache(uid, &SessionCaches::localSchedule, pSchedule);
}

// Copies size bytes of a cached record to out. On failure out is left as it was.
bool Linkvane::CopyCacheBytes(const QString& uid, const void* cached, void* out, std::size_t size) {
    const SessionCaches* found = CachesFor(uid);
    if (!found || !cached || !out) {
        LV_ASSERTED();
        return false;
    }
    const SessionCaches& caches = *found;
    // The lock below belongs to this uid's caches alone. A pointer obtained for another camera
    // would be read under the wrong lock, so the range is checked before a byte is copied.
    if (!caches.Holds(cached, size)) {
        LV_ASSERTED();
        return false;
    }
    QMutexLocker locker(&caches.lock);
    std::memcpy(out, cached, size);
    return true;
}
