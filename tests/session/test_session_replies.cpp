// What the session thread does with each message of the camera, fed straight into its handler:
// the length check against the command set's table, the caches, the count limits, the signals.

#include "SessionCaches.h"
#include "SessionTestAccess.h"
#include "SessionTestSupport.h"
#include "SessionThread.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <functional>
#include <span>
#include <vector>

namespace {

using sessiontest::LogCapture;

const QString kUid = QStringLiteral("AAAAAAAAAAAAAAAAAAAA");

std::vector<uint8_t> Pattern(std::size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

bool AllZero(const void* record, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(record);
    return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
}

// One cached reply of a fixed size: its type code, its signal and its cache.
struct CachedReply {
    const char* name;
    uint32_t type;
    std::size_t size;
    std::function<std::unique_ptr<QSignalSpy>(SessionThread*)> spy;
    std::function<const void*(const SessionCaches&)> cache;
    std::function<const void*(const QSignalSpy&)> announced;
};

template <class Record>
CachedReply Cached(const char* name, uint32_t type, void (SessionThread::*signal)(QString, const Record*),
                   Record SessionCaches::*member) {
    return CachedReply{
        name,
        type,
        sizeof(Record),
        [signal](SessionThread* session) { return std::make_unique<QSignalSpy>(session, signal); },
        [member](const SessionCaches& caches) -> const void* { return &(caches.*member); },
        [](const QSignalSpy& spy) -> const void* { return qvariant_cast<const Record*>(spy.at(0).at(1)); },
    };
}

std::vector<CachedReply> CachedReplies() {
    using S = SessionThread;
    using C = SessionCaches;
    return {
        Cached("stream control", IoGetStreamCtrlResp, &S::UpdateStreamCtrl, &C::streamCtrl),
        Cached("wifi settings", IoGetWifiResp, &S::UpdateWifiSet, &C::wifiSet),
        Cached("environment", IoGetEnvironmentResp, &S::UpdateEnvironment, &C::environment),
        Cached("video mode", IoGetVideoModeResp, &S::UpdateVideoMode, &C::videoMode),
        Cached("attribute", IoGetAttributeResp, &S::UpdateAttribute, &C::attribute),
        Cached("video display", IoGetVideoDisplayResp, &S::UpdateVideoDisplay, &C::videoDisplay),
        Cached("alarm arguments", IoGetAlarmArgResp, &S::UpdateAlarmArg, &C::alarmArg),
        Cached("email", IoGetEmailArgResp, &S::UpdateEmailArg, &C::emailArg),
        Cached("video quality", IoGetVideoQualityResp, &S::UpdateVideoQuality, &C::videoQuality),
        Cached("network", IoGetNetResp, &S::UpdateNetConfig, &C::netConfig),
        Cached("time", IoGetNtpResp, &S::UpdateNtpConfig, &C::ntpConfig),
        Cached("company config", IoGetCompanyConfigResp, &S::UpdateDeviceInfo, &C::deviceInfo),
        Cached("model config", IoGetModelConfigResp, &S::UpdateModelConfig, &C::modelConfig),
        Cached("dropbox", IoDropboxConfig, &S::UpdateDropboxCfg, &C::dropbox),
        Cached("time mode", IoGetTimeModeResp, &S::UpdateOsdShowMode, &C::timeMode),
        Cached("motion area", IoGetMotionAreaResp, &S::UpdateMotionArea, &C::motionArea),
        Cached("remote schedule", IoGetRecordScheduleResp, &S::UpdateRemoteSchedule, &C::remoteSchedule),
        Cached("event report", IoEventReport, &S::UpdateEventReport, &C::eventReport),
        Cached("ptz status", IoPtzStatusResp, &S::UpdatePtzStatus, &C::ptzStatus),
    };
}

TEST(SessionReplies, WrongLengthChangesNoCacheAndEmitsNothing) {
    LogCapture log;
    for (const CachedReply& reply : CachedReplies()) {
        SCOPED_TRACE(reply.name);
        SessionThread session(kUid, QString());
        const auto spy = reply.spy(&session);
        for (const std::size_t size : {reply.size - 1, reply.size + 1}) {
            log.Clear();
            SessionThreadTestAccess::Handle(session, reply.type, Pattern(size, 1));
            EXPECT_EQ(spy->count(), 0);
            EXPECT_TRUE(AllZero(reply.cache(session.Caches()), reply.size));
            EXPECT_EQ(log.LinesContaining(QStringLiteral("Asserted, file:")).size(), 1);
        }
    }
}

TEST(SessionReplies, ExactLengthIsCachedAndAnnouncedWithThePointerIntoTheCache) {
    for (const CachedReply& reply : CachedReplies()) {
        SCOPED_TRACE(reply.name);
        SessionThread session(kUid, QString());
        const auto spy = reply.spy(&session);
        const std::vector<uint8_t> payload = Pattern(reply.size, 3);
        SessionThreadTestAccess::Handle(session, reply.type, payload);
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(spy->at(0).at(0).toString(), kUid);
        EXPECT_EQ(reply.announced(*spy), reply.cache(session.Caches()));
        EXPECT_EQ(std::memcmp(reply.cache(session.Caches()), payload.data(), reply.size), 0);
    }
}

TEST(SessionReplies, AWrongLengthKeepsTheOlderRecord) {
    SessionThread session(kUid, QString());
    const std::vector<uint8_t> older = Pattern(sizeof(SMsgAVIoctrlGetAttributeResp), 9);
    SessionThreadTestAccess::Handle(session, IoGetAttributeResp, older);
    SessionThreadTestAccess::Handle(session, IoGetAttributeResp, Pattern(43, 1));
    EXPECT_EQ(std::memcmp(&session.Caches().attribute, older.data(), older.size()), 0);
}

// A list keeps at most its limit and never more entries than the message carried.
struct ListCase {
    const char* name;
    uint32_t type;
    std::size_t declared; // the count field of the message
    std::size_t carried;  // entries actually in the message
    std::size_t kept;
};

std::vector<uint8_t> ListMessage(const ListCase& c) {
    std::vector<uint8_t> bytes;
    if (c.type == IoListWifiApResp) {
        bytes.assign(records::WifiListLength(c.carried), 0);
        const auto number = static_cast<uint32_t>(c.declared);
        std::memcpy(bytes.data(), &number, sizeof(number));
    } else if (c.type == IoListEventResp) {
        bytes.assign(records::EventListLength(c.carried), 0);
        bytes[offsetof(SMsgAVIoctrlListEventResp, count)] = static_cast<uint8_t>(c.declared);
    } else {
        bytes.assign(records::AlarmListLength(c.carried), 0);
        bytes[offsetof(SMsgAVIoctrlAlarmListResp, count)] = static_cast<uint8_t>(c.declared);
    }
    return bytes;
}

std::size_t KeptCount(const SessionCaches& caches, uint32_t type) {
    if (type == IoListWifiApResp)
        return caches.wifiList.number;
    if (type == IoListEventResp)
        return caches.eventList.count;
    return caches.alarmList.count;
}

TEST(SessionReplies, ListCountsAreCutToTheLimitAndToWhatArrived) {
    const ListCase cases[] = {
        {"wifi 40 declared, full message", IoListWifiApResp, 40, 28, 28},
        {"wifi within limit", IoListWifiApResp, 3, 3, 3},
        {"wifi declares more than it carries", IoListWifiApResp, 5, 2, 2},
        {"events 120 declared, full message", IoListEventResp, 120, 84, 84},
        {"events within limit", IoListEventResp, 10, 10, 10},
        {"events header only", IoListEventResp, 0, 0, 0},
        {"alarms 200 declared, full message", IoListAlarmResp, 200, 127, 127},
        {"alarms declare more than they carry", IoListAlarmResp, 150, 20, 20},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        SessionThread session(kUid, QString());
        QSignalSpy wifi(&session, &SessionThread::UpdateWifiList);
        QSignalSpy events(&session, &SessionThread::UpdateEventList);
        QSignalSpy alarms(&session, &SessionThread::UpdateAlarmList);
        SessionThreadTestAccess::Handle(session, c.type, ListMessage(c));
        EXPECT_EQ(wifi.count() + events.count() + alarms.count(), 1);
        EXPECT_EQ(KeptCount(session.Caches(), c.type), c.kept);
    }
}

TEST(SessionReplies, ListsShorterThanTheirHeaderAreDropped) {
    LogCapture log;
    SessionThread session(kUid, QString());
    QSignalSpy events(&session, &SessionThread::UpdateEventList);
    SessionThreadTestAccess::Handle(session, IoListEventResp, std::vector<uint8_t>(11, 0xFF));
    EXPECT_EQ(events.count(), 0);
    EXPECT_EQ(session.Caches().eventList.total, 0u);
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Asserted, file:")).size(), 1);
}

TEST(SessionReplies, EventListLogsTheCountBeforeLimiting) {
    LogCapture log;
    SessionThread session(kUid, QString());
    SessionThreadTestAccess::Handle(session, IoListEventResp,
                                    ListMessage({"", IoListEventResp, 120, 84, 84}));
    EXPECT_EQ(log.LinesContaining(QStringLiteral("event count:120.")).size(), 1);
}

TEST(SessionReplies, DeviceInfoIsFoldedIntoTheDeviceInformationCache) {
    LogCapture log;
    SessionThread session(kUid, QString());
    QSignalSpy spy(&session, &SessionThread::UpdateDeviceInfo);
    SMsgAVIoctrlDeviceInfoResp info;
    std::memcpy(info.model, "ABCDEFGHIJKLMNOP", 16); // fills the field: no terminator
    records::SetText(info.vendor, "Vendor");
    info.version = 0x10203;
    info.total = 2048;
    info.free = 512;
    SessionThreadTestAccess::Handle(session, IoDeviceInfoResp, records::Encode(info));
    ASSERT_EQ(spy.count(), 1);
    const SMsgAVIoctrlGetCompanyConfigResp& cached = session.Caches().deviceInfo;
    EXPECT_EQ(records::TextString(cached.model), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(records::TextString(cached.vendor), "Vendor");
    EXPECT_EQ(cached.total, 2048u);
    EXPECT_EQ(
        log.LinesContaining(QStringLiteral("Get device info, model:ABCDEFGHIJKLMNO, vendor:Vendor, v10203, "
                                           "sd card:512/2048."))
            .size(),
        1);
}

// Replies that carry only a result.
TEST(SessionReplies, ResultRepliesAnnounceTheirResult) {
    struct Case {
        const char* name;
        uint32_t type;
        void (SessionThread::*signal)(QString, int);
    };
    const Case cases[] = {
        {"password", IoSetPasswdResp, &SessionThread::SetPwdResult},
        {"test email", IoTestEmailResp, &SessionThread::TestEmailArgResp},
        {"upgrade", IoUpgradeResp, &SessionThread::UpgradeSystemResp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionThread session(kUid, QString());
        QSignalSpy spy(&session, c.signal);
        SMsgAVIoctrlResultResp reply;
        reply.result = -7;
        SessionThreadTestAccess::Handle(session, c.type, records::Encode(reply, 7));
        EXPECT_EQ(spy.count(), 0);
        SessionThreadTestAccess::Handle(session, c.type, records::Encode(reply));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(1).toInt(), -7);
    }
}

TEST(SessionReplies, FormatStorageAnnouncesTheSignedResultByte) {
    SessionThread session(kUid, QString());
    QSignalSpy spy(&session, &SessionThread::FormatExtStorageResp);
    SMsgAVIoctrlFormatStorageResp reply;
    reply.storage = 1;
    reply.result = -1;
    SessionThreadTestAccess::Handle(session, IoFormatStorageResp, records::Encode(reply));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), -1);
}

TEST(SessionReplies, LoggedOnlyRepliesWriteTheirResult) {
    LogCapture log;
    SessionThread session(kUid, QString());
    SMsgAVIoctrlResultResp reply;
    reply.result = 3;
    SessionThreadTestAccess::Handle(session, IoRebootResp, records::Encode(reply));
    EXPECT_EQ(log.LinesContaining(QStringLiteral("type: 0x40020, result: 3.")).size(), 1);
    // Too short to hold a result.
    SessionThreadTestAccess::Handle(session, IoSetNtpResp, std::vector<uint8_t>(2, 0));
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Asserted, file:")).size(), 1);
}

TEST(SessionReplies, LengthOnlyAndUnknownTypesAnnounceNothing) {
    LogCapture log;
    SessionThread session(kUid, QString());
    QSignalSpy status(&session, &SessionThread::StatusChanged);
    SessionThreadTestAccess::Handle(session, IoSetWifiResp, std::vector<uint8_t>(8, 0));
    SessionThreadTestAccess::Handle(session, IoFactoryResetResp, std::vector<uint8_t>(8, 0));
    // A request code arriving from the camera is not a reply of the table.
    SessionThreadTestAccess::Handle(session, IoGetAttributeReq, std::vector<uint8_t>(3, 0));
    SessionThreadTestAccess::Handle(session, 0x12345, std::vector<uint8_t>(100, 0));
    EXPECT_TRUE(log.Lines().isEmpty());
    SessionThreadTestAccess::Handle(session, IoSetWifiResp, std::vector<uint8_t>(9, 0));
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Asserted, file:")).size(), 1);
}

TEST(SessionReplies, PasswordFieldsOfRepliesNeverReachTheLog) {
    LogCapture log;
    SessionThread session(kUid, QString());
    SMsgAVIoctrlGetWifiResp wifi;
    records::SetText(wifi.ssid, "HomeNet");
    records::SetText(wifi.password, "WifiKey#123");
    SessionThreadTestAccess::Handle(session, IoGetWifiResp, records::Encode(wifi));
    SMsgAVIoctrlGetEmailArgResp email;
    records::SetText(email.smtp_user, "mailer");
    records::SetText(email.smtp_pwd, "MailPw#456");
    SessionThreadTestAccess::Handle(session, IoGetEmailArgResp, records::Encode(email));
    ASSERT_EQ(log.LinesContaining(QStringLiteral("ssid:HomeNet")).size(), 1);
    ASSERT_EQ(log.LinesContaining(QStringLiteral("user:mailer")).size(), 1);
    EXPECT_TRUE(log.LinesContaining(QStringLiteral("WifiKey#123")).isEmpty());
    EXPECT_TRUE(log.LinesContaining(QStringLiteral("MailPw#456")).isEmpty());
}

TEST(SessionReplies, PlaybackReplyOfTheWrongLengthIsDropped) {
    SessionThread session(kUid, QString());
    QSignalSpy spy(&session, &SessionThread::PlaybackResp);
    SessionThreadTestAccess::Handle(session, IoPlaybackResp, std::vector<uint8_t>(11, 0));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(session.PlaybackChannel(), -1);
}

} // namespace
