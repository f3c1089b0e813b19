// What the session thread does with each message of the camera: check its length against the
// command set's table, keep it in its cache, write its debug line, announce it.

#include "SessionThread.h"

#include "CacheLog.h"
#include "SessionCaches.h"
#include "SessionLog.h"

#include "p2p/P2PClient.h"

#include <QMutexLocker>

#include <cstring>
#include <utility>

namespace {

// Copies an exactly sized payload over a cached record under the cache lock and returns the copy
// that the debug line reads from.
template <class Record>
Record CopyIn(SessionCaches& caches, Record& cached, std::span<const uint8_t> payload) {
    // memcpy takes sizeof(Record) bytes whatever the span's length, so the length has to be
    // checked before this call; HandleMessage does that with rule.Accepts ahead of its switch.
    QMutexLocker locker(&caches.lock);
    std::memcpy(&cached, payload.data(), sizeof(Record));
    // The returned copy is made before the locker's destructor runs, so it holds this message even
    // if another thread writes the record right afterwards.
    return cached;
}

// A list message carries its header and `count` entries: the bytes that arrived replace the
// front of the cached list and the count is cut to the list's limit (and to what arrived).
// Returns the list as it arrived and as it was kept.
template <class List>
std::pair<List, List> CopyListIn(SessionCaches& caches, List& cached, std::span<const uint8_t> payload) {
    QMutexLocker locker(&caches.lock);
    records::DecodeInto(payload, cached);
    // Copied before LimitCount so that the first list still shows the count the camera sent; the
    // second is taken after the cut. One lock spans all the steps, so a reader that locks never
    // meets the uncut count.
    std::pair<List, List> lists{cached, {}};
    records::LimitCount(cached, payload.size());
    lists.second = cached;
    return lists;
}

} // namespace

// Called by ReceiveOne with a span over that method's stack buffer, so nothing here may keep the
// span: what must outlast the call goes into a cache or a by-value signal argument.
void SessionThread::HandleMessage(uint32_t type, std::span<const uint8_t> payload) {
    const records::LengthRule rule = records::AcceptedLength(type);
    // A type without a length rule is dropped silently, while a type with a rule but the wrong
    // length leaves a warning. A new message therefore needs its rule as well as its case below.
    if (rule.check == records::LengthCheck::None)
        return;
    if (!rule.Accepts(payload.size())) {
        LV_ASSERTED();
        return;
    }
    SessionCaches& c = *m_caches;
    switch (type) {
    case IoListEventResp: {
        const auto [arrived, kept] = CopyListIn(c, c.eventList, payload);
        // The debug line gets the count as sent; the by-value signal further down gets the list
        // with the count cut.
        cachelog::EventList(arrived);
        emit UpdateEventList(m_uid, &c.eventList);
        emit EventListReceived(m_uid, kept);
        break;
    }
    case IoListAlarmResp: {
        const auto [arrived, kept] = CopyListIn(c, c.alarmList, payload);
        cachelog::AlarmList(arrived);
        emit UpdateAlarmList(m_uid, &c.alarmList);
        emit AlarmListReceived(m_uid, kept);
        break;
    }
    case IoListWifiApResp: {
        // Only the cut list is logged here. There is no by-value companion, so a queued receiver
        // reads whatever the cache holds by then.
        cachelog::WifiList(CopyListIn(c, c.wifiList, payload).second);
        emit UpdateWifiList(m_uid, &c.wifiList);
        break;
    }
    case IoGetStreamCtrlResp:
        CopyIn(c, c.streamCtrl, payload);
        emit UpdateStreamCtrl(m_uid, &c.streamCtrl);
        break;
    case IoGetWifiResp:
        cachelog::WifiSettings(CopyIn(c, c.wifiSet, payload));
        emit UpdateWifiSet(m_uid, &c.wifiSet);
        break;
    case IoGetEnvironmentResp:
        cachelog::Environment(CopyIn(c, c.environment, payload));
        emit UpdateEnvironment(m_uid, &c.environment);
        break;
    case IoGetVideoModeResp:
        cachelog::VideoMode(CopyIn(c, c.videoMode, payload));
        emit UpdateVideoMode(m_uid, &c.videoMode);
        break;
    case IoGetAttributeResp:
        cachelog::Attribute(CopyIn(c, c.attribute, payload));
        emit UpdateAttribute(m_uid, &c.attribute);
        break;
    case IoGetVideoDisplayResp:
        cachelog::VideoDisplay(CopyIn(c, c.videoDisplay, payload));
        emit UpdateVideoDisplay(m_uid, &c.videoDisplay);
        break;
    case IoGetAlarmArgResp:
        cachelog::AlarmArg(CopyIn(c, c.alarmArg, payload));
        emit UpdateAlarmArg(m_uid, &c.alarmArg);
        break;
    case IoGetEmailArgResp:
        cachelog::EmailArg(CopyIn(c, c.emailArg, payload));
        emit UpdateEmailArg(m_uid, &c.emailArg);
        break;
    case IoGetVideoQualityResp:
        cachelog::VideoQuality(CopyIn(c, c.videoQuality, payload));
        emit UpdateVideoQuality(m_uid, &c.videoQuality);
        break;
    case IoGetNetResp:
        CopyIn(c, c.netConfig, payload);
        emit UpdateNetConfig(m_uid, &c.netConfig);
        break;
    case IoGetNtpResp:
        CopyIn(c, c.ntpConfig, payload);
        emit UpdateNtpConfig(m_uid, &c.ntpConfig);
        break;
    case IoGetCompanyConfigResp:
        // Overwrites the whole record, whereas HandleDeviceInfo updates the same one through
        // ApplyDeviceInfo; both announce it with UpdateDeviceInfo.
        CopyIn(c, c.deviceInfo, payload);
        emit UpdateDeviceInfo(m_uid, &c.deviceInfo);
        break;
    case IoGetModelConfigResp:
        CopyIn(c, c.modelConfig, payload);
        emit UpdateModelConfig(m_uid, &c.modelConfig);
        break;
    case IoDropboxConfig:
        CopyIn(c, c.dropbox, payload);
        emit UpdateDropboxCfg(m_uid, &c.dropbox);
        break;
    case IoGetTimeModeResp:
        cachelog::TimeMode(CopyIn(c, c.timeMode, payload));
        emit UpdateOsdShowMode(m_uid, &c.timeMode);
        break;
    case IoGetMotionAreaResp:
        CopyIn(c, c.motionArea, payload);
        emit UpdateMotionArea(m_uid, &c.motionArea);
        break;
    case IoGetRecordScheduleResp:
        CopyIn(c, c.remoteSchedule, payload);
        emit UpdateRemoteSchedule(m_uid, &c.remoteSchedule);
        break;
    case IoEventReport: {
        const SMsgAVIoctrlEvent report = CopyIn(c, c.eventReport, payload);
        cachelog::EventReport(report);
        emit UpdateEventReport(m_uid, &c.eventReport);
        emit EventReportReceived(m_uid, report);
        break;
    }
    case IoPtzStatusResp:
        cachelog::PtzStatus(CopyIn(c, c.ptzStatus, payload));
        emit UpdatePtzStatus(m_uid, &c.ptzStatus);
        break;
    case IoDeviceInfoResp:
        HandleDeviceInfo(payload);
        break;
    // HandleResult decodes these three with one record type and picks the signal by message type.
    // Its last branch takes whatever is not a password or email reply, so a type added here needs
    // its own branch there.
    case IoSetPasswdResp:
    case IoTestEmailResp:
    case IoUpgradeResp:
        HandleResult(type, payload);
        break;
    case IoFormatStorageResp:
        HandleFormatStorage(payload);
        break;
    case IoPlaybackResp:
        HandlePlayback(payload);
        break;
    case IoSetWifiResp:
    case IoFactoryResetResp:
        // Only the length matters.
        break;
    // These replies end in a debug line: no cache changes and no signal goes out.
    case IoSetVideoDisplayResp:
    case IoSetAlarmArgResp:
    case IoSetEmailArgResp:
    case IoSetDeviceNameResp:
    case IoRebootResp:
    case IoSetVideoQualityResp:
    case IoSetNtpResp:
        HandleLoggedResult(type, payload);
        break;
    default:
        break;
    }
}

void SessionThread::HandleDeviceInfo(std::span<const uint8_t> payload) {
    const auto info = records::DecodeExact<SMsgAVIoctrlDeviceInfoResp>(payload);
    if (!info) {
        LV_ASSERTED();
        return;
    }
    // Filled under the lock and logged after it is released. The emission also waits for the
    // release, because a directly connected slot that locks the caches would otherwise deadlock on
    // the non-recursive mutex.
    SMsgAVIoctrlGetCompanyConfigResp copy;
    {
        QMutexLocker locker(&m_caches->lock);
        records::ApplyDeviceInfo(*info, m_caches->deviceInfo);
        copy = m_caches->deviceInfo;
    }
    cachelog::DeviceInfo(copy);
    emit UpdateDeviceInfo(m_uid, &m_caches->deviceInfo);
}

void SessionThread::HandleResult(uint32_t type, std::span<const uint8_t> payload) {
    const auto reply = records::DecodeExact<SMsgAVIoctrlResultResp>(payload);
    if (!reply) {
        LV_ASSERTED();
        return;
    }
    const int result = reply->result;
    // The password result is announced without a debug line, unlike the other two.
    if (type == IoSetPasswdResp) {
        emit SetPwdResult(m_uid, result);
    } else if (type == IoTestEmailResp) {
        g_sessionLog.Debug("Test email arguments, result:%d.", result);
        emit TestEmailArgResp(m_uid, result);
    } else {
        g_sessionLog.Debug("upgrade system, result:%d.", result);
        emit UpgradeSystemResp(m_uid, result);
    }
}

void SessionThread::HandleLoggedResult(uint32_t type, std::span<const uint8_t> payload) {
    const auto result = records::ReadResult(payload);
    if (!result) {
        LV_ASSERTED();
        return;
    }
    g_sessionLog.Debug("Receiving commond resp, channel id: %d, type: 0x%x, result: %d.", m_channel.load(),
                       type, *result);
}

void SessionThread::HandleFormatStorage(std::span<const uint8_t> payload) {
    const auto reply = records::DecodeExact<SMsgAVIoctrlFormatStorageResp>(payload);
    if (!reply) {
        LV_ASSERTED();
        return;
    }
    g_sessionLog.Debug("Receiving format ext storgage commond resp, channel id: %d, index: %d, result: %d.",
                       m_channel.load(), static_cast<int>(reply->storage), reply->result);
    emit FormatExtStorageResp(m_uid, reply->result);
}

// Runs between two receives on the session thread, so a login made here holds up all further
// messages of this camera until it returns.
void SessionThread::HandlePlayback(std::span<const uint8_t> payload) {
    const auto reply = records::DecodeExact<SMsgAVIoctrlPlaybackResp>(payload);
    if (!reply) {
        LV_ASSERTED();
        return;
    }
    const auto command = reply->command;
    // With handle 5 held for channel 1, a start for channel 2 stops 5, leaves -1 and falls into
    // the login below. A start for channel 1 skips both blocks and keeps handle 5. The stored
    // number means something only while a handle is held, hence the test for >= 0 first.
    if (command == records::kPlaybackStart && m_playbackChannel >= 0 &&
        m_playbackChannelNumber != reply->channel) {
        // The camera started a recording on another channel: the one held belongs to a playback
        // it has replaced, and keeping it would leave this recording with nobody reading it.
        g_sessionLog.Info("Playback moved from channel %d to %d (uid:%s); logging in anew.",
                          m_playbackChannelNumber, reply->channel, m_uid.toLatin1().constData());
        std::lock_guard lock(m_handleLock);
        // The handle is taken out again under the lock, since StopPlaybackChannel may have closed
        // it after the test above; in that case this yields -1 and nothing is stopped.
        if (const int stale = m_playbackChannel.exchange(-1); stale >= 0)
            avClientStop(stale);
    }
    if (m_playbackChannel < 0 && command == records::kPlaybackStart) {
        // Called without m_handleLock: the login can block, and WakeBlockedCalls needs that lock
        // to close the session and so end it.
        const int handle = Login(m_sessionId, reply->channel);
        if (handle >= 0) {
            std::lock_guard lock(m_handleLock);
            m_playbackChannel = handle;
            m_playbackChannelNumber = reply->channel;
        } else {
            g_sessionLog.Error("Login playback channel(uid:%s, channel:%d) failed, return: %d.",
                               m_uid.toLatin1().constData(), reply->channel, handle);
        }
    } else if (command == records::kPlaybackStop || command == records::kPlaybackEnd) {
        // Stop and end only clean the channel's buffer and leave it logged in, so a later start on
        // the same channel needs no new login. The lock keeps StopPlaybackChannel from closing the
        // handle between the read and the call.
        std::lock_guard lock(m_handleLock);
        if (const int playback = m_playbackChannel; playback >= 0)
            avClientCleanBuf(playback);
    }
    // Sent for every reply that decodes, whatever its command. The last argument is the playback
    // handle, not a result from the camera: it is -1 when none is open, for instance after a
    // failed login.
    emit PlaybackResp(m_uid, static_cast<int>(command), m_playbackChannel);
}
