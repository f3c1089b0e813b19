/*
 * Sends set requests to the responder and checks, mostly through the matching get request, what
 * the camera then reports. Some set requests answer with a result code and others with no reply at
 * all, so for the latter the get request is the only sign of success. The tests start from factory
 * settings in a new fixture, but the steps inside one test build on each other. The fixture's
 * clock stands still unless a test moves it.
 */
#include "SettingsFixture.h"

#include <cstring>

namespace camsim::test {
namespace {

// Compares whole records, including padding and bytes without a named meaning, so it is stricter
// than comparing fields. The records compared here start from zeroed ones or from a reply, which
// gives those bytes known values.
template <class T> bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class ResponderChanges : public SettingsFixture {};

TEST_F(ResponderChanges, SetThenGetReturnsWhatWasSet) {
    SMsgAVIoctrlVideoDisplay display{};
    // The values differ from field to field, so two swapped fields would be noticed.
    display.osd = 0;
    display.closeInfrared = 1;
    display.brightness = 10;
    display.contrast = 20;
    display.hue = 30;
    display.saturation = 40;
    display.sharpness = 60;
    EXPECT_EQ(ResultOf(SendRecord(IoSetVideoDisplayReq, display)), 0);
    EXPECT_TRUE(SameBytes(Get<SMsgAVIoctrlVideoDisplay>(IoGetVideoDisplayReq), display));

    SMsgAVIoctrlAlarmArg alarm{};
    alarm.md_sensitivity = 70;
    alarm.sd_sensitivity = 5;
    alarm.io_in = {1, 0};
    alarm.alarm_io = {1, 1};
    alarm.alarm_record = 1;
    alarm.alarm_snapshot = 1;
    alarm.alarm_mail = 1;
    EXPECT_EQ(ResultOf(SendRecord(IoSetAlarmArgReq, alarm)), 0);
    EXPECT_TRUE(SameBytes(Get<SMsgAVIoctrlAlarmArg>(IoGetAlarmArgReq), alarm));

    SMsgAVIoctrlEmailArg email{};
    records::SetText(email.sender, "cam@example.org");
    records::SetText(email.receiver, "me@example.org");
    records::SetText(email.smtp_svr, "smtp.example.org");
    records::SetText(email.smtp_user, "cam");
    records::SetText(email.smtp_pwd, "mail-secret");
    email.smtp_port = 587;
    email.smtp_auth = 1;
    email.smtp_ssl = 2;
    EXPECT_EQ(ResultOf(SendRecord(IoSetEmailArgReq, email)), 0);
    EXPECT_TRUE(SameBytes(Get<SMsgAVIoctrlEmailArg>(IoGetEmailArgReq), email));

    SMsgAVIoctrlMotionArea motion{};
    motion.area[0] = {10, 20, 30, 40};
    motion.area[3] = {50, 60, 100, 100};
    // An accepted motion area gets no reply, unlike the display, alarm and email records above, so
    // an empty list is the expected outcome. The same holds for the schedule, the modes and the
    // time mode below.
    EXPECT_TRUE(SendRecord(IoSetMotionAreaReq, motion).empty());
    EXPECT_TRUE(SameBytes(Get<SMsgAVIoctrlMotionArea>(IoGetMotionAreaReq), motion));

    SMsgAVIoctrlRecordSchedule schedule{};
    schedule.week[0] = 0x00FFFFFF;
    schedule.week[6] = 0x00000F00;
    schedule.days[59].hours = 0x3;
    records::SetText(schedule.days[59].date, "2024-02-29");
    EXPECT_TRUE(SendRecord(IoSetRecordScheduleReq, schedule).empty());
    EXPECT_TRUE(SameBytes(Get<SMsgAVIoctrlRecordSchedule>(IoGetRecordScheduleReq), schedule));

    // These three settings share one record type and differ only in their request numbers, so
    // storing one in the place of another would show here.
    const std::tuple<uint32_t, uint32_t, uint8_t> modes[] = {
        {IoSetEnvironmentReq, IoGetEnvironmentReq, records::kEnvironmentOutdoor},
        {IoSetVideoModeReq, IoGetVideoModeReq, records::kVideoModeFlipMirror},
        {IoSetStreamCtrlReq, IoGetStreamCtrlReq, 14},
    };
    for (const auto& [set, get, value] : modes) {
        SMsgAVIoctrlChannelMode mode{};
        mode.value = value;
        EXPECT_TRUE(SendRecord(set, mode).empty());
        EXPECT_EQ(Get<SMsgAVIoctrlChannelMode>(get).value, value) << std::hex << set;
    }

    SMsgAVIoctrlTimeModeConfig timeMode{};
    timeMode.date_format = 2;
    EXPECT_TRUE(SendRecord(IoSetTimeModeReq, timeMode).empty());
    EXPECT_EQ(Get<SMsgAVIoctrlTimeModeConfig>(IoGetTimeModeReq).date_format, 2u);
}

TEST_F(ResponderChanges, OutOfRangeValuesAreRefusedOrClamped) {
    SMsgAVIoctrlChannelMode environment{};
    // The value 3 is refused and not clamped. This request has no result code, so the refusal
    // shows only in the unchanged factory value.
    environment.value = 3;
    SendRecord(IoSetEnvironmentReq, environment);
    EXPECT_EQ(Get<SMsgAVIoctrlChannelMode>(IoGetEnvironmentReq).value, records::kEnvironment50Hz);

    // Starts from the current record, so that only the two fields changed below are out of range.
    // They are clamped and the request succeeds: 500 becomes 100 and -7 becomes 0.
    SMsgAVIoctrlVideoDisplay display = settings.State().display;
    display.brightness = 500; // the attribute record announces 0 to 100
    display.hue = -7;
    EXPECT_EQ(ResultOf(SendRecord(IoSetVideoDisplayReq, display)), 0);
    const auto shown = Get<SMsgAVIoctrlVideoDisplay>(IoGetVideoDisplayReq);
    EXPECT_EQ(shown.brightness, 100);
    EXPECT_EQ(shown.hue, 0);

    SMsgAVIoctrlMotionArea motion{};
    // The edges are clamped one by one: -5 becomes 0 and 150 becomes 100, while 0 and 100 are
    // already at the limits.
    motion.area[1] = {-5, 0, 150, 100};
    SendRecord(IoSetMotionAreaReq, motion);
    const SMotionArea area = Get<SMsgAVIoctrlMotionArea>(IoGetMotionAreaReq).area[1];
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.right, 100);

    SMsgAVIoctrlVideoQuality quality = settings.State().quality;
    // A resolution is a choice and not an amount, so 9 is refused with -1 instead of being moved
    // to the nearest valid value, and the factory value 6 stays.
    quality.resolution = 9;
    EXPECT_EQ(ResultOf(SendRecord(IoSetVideoQualityReq, quality)), -1);
    EXPECT_EQ(Get<SMsgAVIoctrlVideoQuality>(IoGetVideoQualityReq).resolution, 6);
}

TEST_F(ResponderChanges, VideoQualityChangeReachesTheListenerAndTheAttribute) {
    std::vector<uint32_t> changed;
    // The listener gets the type of the set request. The final comparison expects exactly one
    // entry, so the two get requests in between must not call it.
    responder.SetChangeListener([&](uint32_t type) { changed.push_back(type); });
    SMsgAVIoctrlVideoQuality quality{};
    quality.bitrate = 512;
    quality.fps = 15;
    quality.resolution = 3;
    EXPECT_EQ(ResultOf(SendRecord(IoSetVideoQualityReq, quality)), 0);
    EXPECT_EQ(Get<SMsgAVIoctrlVideoQuality>(IoGetVideoQualityReq).fps, 15);
    // The attribute reply repeats the resolution of the quality record, so a client that reads
    // either one must see 3.
    EXPECT_EQ(Get<SMsgAVIoctrlGetAttributeResp>(IoGetAttributeReq).resolution, 3u);
    EXPECT_EQ(changed, std::vector<uint32_t>{IoSetVideoQualityReq});
}

TEST_F(ResponderChanges, NetworkRecordKeepsTheBytesTheClientDoesNotRead) {
    // Works as a client does: read the record, change some fields and send it all back. Bytes the
    // client has no use for must come back unchanged.
    SMsgAVIoctrlNetConfig net = Get<SMsgAVIoctrlNetConfig>(IoGetNetReq);
    // With zeros in these bytes, a camera that wiped them would pass the comparison below
    // unnoticed.
    ASSERT_NE(net.unread0[0], 0) << "the factory record should carry non-zero unread bytes";
    net.dhcp = 0;
    records::SetText(net.ipaddr, "192.0.2.77");
    SendRecord(IoSetNetReq, net);
    EXPECT_TRUE(SameBytes(Get<SMsgAVIoctrlNetConfig>(IoGetNetReq), net));

    SMsgAVIoctrlNetConfig broken = net;
    // 300 does not fit in one part of an IPv4 address. With dhcp at 0 the record is refused as a
    // whole, and the comparison with `net` shows that the earlier settings are still in force.
    records::SetText(broken.gateway, "192.0.2.300");
    SendRecord(IoSetNetReq, broken);
    EXPECT_TRUE(SameBytes(Get<SMsgAVIoctrlNetConfig>(IoGetNetReq), net)) << "a manual address must be valid";
}

TEST_F(ResponderChanges, WifiJoinShowsInTheSettingsAndTheList) {
    struct Case {
        const char* ssid;
        const char* password;
        uint8_t status;
    };
    // The request succeeds in all four rows, because the result says only that the settings were
    // stored; whether joining worked is in the status. A known network with an empty password
    // gives a wrong password, the guest network needs none, and an unknown name stays
    // disconnected. The unknown one must come last, as the list check after the loop expects no
    // network to be joined.
    const Case cases[] = {
        {"CamSimNet", "wifi-secret", records::kWifiStatusConnected},
        {"CamSimNet", "", records::kWifiStatusWrongPassword},
        {"CamSimGuest", "", records::kWifiStatusConnected},
        {"Elsewhere", "x", records::kWifiStatusDisconnected},
    };
    for (const Case& c : cases) {
        SMsgAVIoctrlSetWifiReq request{};
        records::SetText(request.ssid, c.ssid);
        records::SetText(request.password, c.password);
        request.mode = records::kWifiModeInfrastructure;
        request.enctype = records::kWifiSecurityWpa2Aes;
        EXPECT_EQ(ResultOf(SendRecord(IoSetWifiReq, request)), 0) << c.ssid;
        const auto wifi = Get<SMsgAVIoctrlGetWifiResp>(IoGetWifiReq);
        EXPECT_EQ(records::TextOf(wifi.ssid), c.ssid);
        EXPECT_EQ(records::TextOf(wifi.password), c.password);
        EXPECT_EQ(wifi.status, c.status) << c.ssid;
    }

    const std::vector<Reply> list = Send(IoListWifiApReq);
    ASSERT_EQ(list.size(), 1u);
    SMsgAVIoctrlListWifiApResp aps{};
    // The reply is only as long as its three entries need, so it is decoded into a zeroed record
    // of full size instead of through Get(), which wants an exact length.
    records::DecodeInto(list[0].payload, aps);
    ASSERT_EQ(aps.number, 3u);
    EXPECT_EQ(list[0].payload.size(), records::WifiListLength(3));
    for (uint32_t i = 0; i < aps.number; ++i)
        EXPECT_EQ(aps.stWifiAp[i].status, records::kWifiStatusDisconnected) << "nothing joined in the list";
}

TEST_F(ResponderChanges, CameraWithoutWifiRefusesWifiSettings) {
    // Leaves out the Wi-Fi and talk capabilities. The requests below are still answered, but with
    // a refusal, an empty name or an empty list, so a client does not wait in vain.
    settings.SetCapabilities(records::kCapabilityAudio | records::kCapabilitySdCard);
    SMsgAVIoctrlSetWifiReq request{};
    records::SetText(request.ssid, "CamSimNet");
    records::SetText(request.password, "wifi-secret");
    EXPECT_EQ(ResultOf(SendRecord(IoSetWifiReq, request)), -1);
    EXPECT_EQ(Get<SMsgAVIoctrlGetWifiResp>(IoGetWifiReq).ssid[0], 0);
    const std::vector<Reply> list = Send(IoListWifiApReq);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].payload.size(), records::WifiListLength(0));

    const auto attribute = Get<SMsgAVIoctrlGetAttributeResp>(IoGetAttributeReq);
    // The microphone follows the audio capability, and the speaker follows the talk capability,
    // which is not set here.
    EXPECT_EQ(attribute.mic, 1);
    EXPECT_EQ(attribute.speaker, 0) << "no talk capability, no speaker";
    EXPECT_EQ(Get<SMsgAVIoctrlDevModelConfig>(IoGetModelConfigReq).capability,
              records::kCapabilityAudio | records::kCapabilitySdCard);
}

TEST_F(ResponderChanges, ClockFollowsManualTimeAndTimeZone) {
    SMsgAVIoctrlNtpConfig request{};
    request.mode = records::kTimeSetManual;
    request.timezone = 14; // UTC+2
    request.year = 2024;
    request.month = 2;
    request.day = 29;
    request.hour = 23;
    request.minute = 59;
    request.second = 50;
    request.unread[0] = 0x5A;
    EXPECT_EQ(ResultOf(SendRecord(IoSetNtpReq, request)), 0);

    // The clock lambda reads `now` at each call, so this moves the camera's time as well. 23:59:50
    // plus 15 seconds is 00:00:05 on the next day, which is 1 March because 29 February exists in
    // 2024.
    now += std::chrono::seconds(15);
    const auto reading = Get<SMsgAVIoctrlNtpConfig>(IoGetNtpReq);
    EXPECT_EQ(reading.mode, records::kTimeSetManual);
    EXPECT_EQ(reading.timezone, 14u);
    EXPECT_EQ(reading.unread[0], 0x5A);
    EXPECT_EQ(std::tuple(reading.year, reading.month, reading.day), std::tuple(2024u, 3u, 1u));
    EXPECT_EQ(std::tuple(reading.hour, reading.minute, reading.second), std::tuple(0u, 0u, 5u));

    // Back to NTP in UTC: the system clock again.
    request = {};
    // The date fields stay zero, which is accepted in this mode. The manual offset must be gone:
    // the fixture starts at 22:13:20 and was moved by 15 seconds, so 22:13:35 is expected.
    request.mode = records::kTimeSetNtp;
    request.timezone = records::kTimeZoneUtc;
    EXPECT_EQ(ResultOf(SendRecord(IoSetNtpReq, request)), 0);
    const auto utc = Get<SMsgAVIoctrlNtpConfig>(IoGetNtpReq);
    EXPECT_EQ(std::tuple(utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second),
              std::tuple(2023u, 11u, 14u, 22u, 13u, 35u));

    // The rows break one value each: the mode 3, the time zone 26 and the day 0. The other values
    // are valid, so a refusal can be traced to that one.
    const std::tuple<uint32_t, uint32_t, uint32_t> invalid[] = {{3, 12, 1}, {2, 26, 1}, {2, 12, 0}};
    for (const auto& [mode, zone, day] : invalid) {
        SMsgAVIoctrlNtpConfig bad{};
        bad.mode = mode;
        bad.timezone = zone;
        bad.year = 2023;
        bad.month = 2;
        bad.day = day;
        EXPECT_EQ(ResultOf(SendRecord(IoSetNtpReq, bad)), -1) << mode << " " << zone << " " << day;
    }
}

TEST_F(ResponderChanges, EmailTestSucceedsOnlyWithUsableSettings) {
    EXPECT_EQ(ResultOf(Send(IoTestEmailReq)), -1) << "factory settings have no addresses";
    SMsgAVIoctrlEmailArg email{};
    records::SetText(email.sender, "cam@example.org");
    records::SetText(email.receiver, "me@example.org");
    records::SetText(email.smtp_svr, "smtp.example.org");
    email.smtp_port = 25;
    // Asking for a login without a user makes the otherwise complete settings unusable. The test
    // request must notice this itself, as the settings are stored before it is sent.
    email.smtp_auth = 1; // but no user
    SendRecord(IoSetEmailArgReq, email);
    EXPECT_EQ(ResultOf(Send(IoTestEmailReq)), -1);
    // Fills in the same record and sends it whole again, so the user and password are the only
    // difference between the failing and the succeeding test.
    records::SetText(email.smtp_user, "cam");
    records::SetText(email.smtp_pwd, "mail-secret");
    SendRecord(IoSetEmailArgReq, email);
    EXPECT_EQ(ResultOf(Send(IoTestEmailReq)), 0);
}

TEST_F(ResponderChanges, DropboxLinkAndUnlink) {
    SMsgAVIoctrlGetDropboxConfigResp link{};
    link.linked = 1;
    records::SetText(link.name, "Ada Lovelace");
    records::SetText(link.appkey, "appkey123456789");
    records::SetText(link.appsecret, "appsecret123456");
    records::SetText(link.token, "oauth-token");
    records::SetText(link.tokensecret, "oauth-token-secret");
    const std::vector<Reply> linked = SendRecord(IoDropboxConfig, link);
    ASSERT_EQ(linked.size(), 1u);
    // The reply carries the same type number as the request, unlike the password change, whose
    // reply has a type of its own.
    EXPECT_EQ(linked[0].type, IoDropboxConfig);
    const auto shown = Get<SMsgAVIoctrlGetDropboxConfigResp>(IoGetDropboxReq);
    EXPECT_EQ(shown.linked, 1u);
    EXPECT_EQ(records::TextOf(shown.name), "Ada Lovelace");
    EXPECT_EQ(shown.token[0], 0) << "tokens never leave the camera";
    EXPECT_EQ(shown.tokensecret[0], 0);
    // The reply hides the token, but the camera must keep it, so the stored state is read directly
    // here.
    EXPECT_EQ(records::TextOf(settings.State().dropbox.token), "oauth-token");

    // Unlinking uses the same request with `linked` at 0 and no name or tokens. The stored name
    // and token must be cleared too, not just the flag.
    SMsgAVIoctrlGetDropboxConfigResp unlink{};
    records::SetText(unlink.appkey, "appkey123456789");
    records::SetText(unlink.appsecret, "appsecret123456");
    SendRecord(IoDropboxConfig, unlink);
    const SettingsState state = settings.State();
    EXPECT_EQ(state.dropbox.linked, 0u);
    EXPECT_EQ(state.dropbox.name[0], 0);
    EXPECT_EQ(state.dropbox.token[0], 0);
}

TEST_F(ResponderChanges, DeviceNameAndResetVideo) {
    SMsgAVIoctrlSetDeviceNameReq name{};
    records::SetText(name.name, "Garten \xC3\xBC"); // UTF-8 as the local code page
    EXPECT_EQ(ResultOf(SendRecord(IoSetDeviceNameReq, name)), 0);
    EXPECT_EQ(settings.DeviceName(), "Garten \xC3\xBC");

    // Moves the mode and the brightness away from their defaults first, as otherwise a reset that
    // did nothing would pass. The reset sends no reply, so both are read back: the mode is normal
    // and the brightness goes from 5 to 50.
    SMsgAVIoctrlChannelMode mode{};
    mode.value = records::kVideoModeMirror;
    SendRecord(IoSetVideoModeReq, mode);
    SMsgAVIoctrlVideoDisplay display = settings.State().display;
    display.brightness = 5;
    SendRecord(IoSetVideoDisplayReq, display);
    EXPECT_TRUE(SendRecord(IoResetVideoReq, SMsgAVIoctrlResetVideoReq{}).empty());
    EXPECT_EQ(Get<SMsgAVIoctrlChannelMode>(IoGetVideoModeReq).value, records::kVideoModeNormal);
    EXPECT_EQ(Get<SMsgAVIoctrlVideoDisplay>(IoGetVideoDisplayReq).brightness, 50);
}

} // namespace
} // namespace camsim::test
