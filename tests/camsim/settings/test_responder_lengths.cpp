#include "SettingsFixture.h"

#include <map>
#include <set>

namespace camsim::test {
namespace {

// Requests the emulator runtime answers, not the settings responder.
const std::set<uint32_t> kRuntimeRequests = {
    IoVideoPrepare,    IoVideoStart,  IoVideoStop,     IoAudioStart,   IoAudioStop,        IoSpeakerStart,
    IoSpeakerStop,     IoPlaybackReq, IoCardRecordReq, IoListEventReq, IoFormatStorageReq, IoPtzCommand,
    IoFactoryResetReq, IoRebootReq,   IoUpgradeReq,    IoListAlarmReq, IoPlaybackRateReq,
};

// A valid payload for every settings set request.
std::map<uint32_t, std::vector<uint8_t>> ValidSetPayloads(const SettingsState& s) {
    SMsgAVIoctrlSetPasswdReq password{};
    records::SetText(password.oldpasswd, "old-pass");
    records::SetText(password.newpasswd, "new-pass");
    SMsgAVIoctrlSetWifiReq wifi{};
    records::SetText(wifi.ssid, "CamSimNet");
    records::SetText(wifi.password, "wifi-secret");
    wifi.mode = records::kWifiModeInfrastructure;
    wifi.enctype = records::kWifiSecurityWpa2Aes;
    SMsgAVIoctrlSetDeviceNameReq name{};
    records::SetText(name.name, "Garage");
    SMsgAVIoctrlGetDropboxConfigResp dropbox{};
    dropbox.linked = 1;
    records::SetText(dropbox.name, "Ada");
    records::SetText(dropbox.token, "token");
    records::SetText(dropbox.tokensecret, "token-secret");

    return {
        {IoSetPasswdReq, records::Encode(password)},
        {IoSetWifiReq, records::Encode(wifi)},
        {IoSetVideoDisplayReq, records::Encode(s.display)},
        {IoSetAlarmArgReq, records::Encode(s.alarm)},
        {IoSetEmailArgReq, records::Encode(s.email)},
        {IoSetDeviceNameReq, records::Encode(name)},
        {IoSetVideoQualityReq, records::Encode(s.quality)},
        {IoSetNtpReq, records::Encode(s.ntp)},
        {IoSetStreamCtrlReq, records::Encode(s.streamCtrl)},
        {IoSetEnvironmentReq, records::Encode(s.environment)},
        {IoSetVideoModeReq, records::Encode(s.videoMode)},
        {IoSetNetReq, records::Encode(s.net)},
        {IoResetVideoReq, records::Encode(SMsgAVIoctrlResetVideoReq{})},
        {IoSetTimeModeReq, records::Encode(s.timeMode)},
        {IoSetMotionAreaReq, records::Encode(s.motion)},
        {IoSetRecordScheduleReq, records::Encode(s.schedule)},
        {IoDropboxConfig, records::Encode(dropbox)},
    };
}

void ExpectAcceptedLengths(uint32_t request, const std::vector<Reply>& replies) {
    for (const Reply& reply : replies) {
        const records::LengthRule rule = records::AcceptedLength(reply.type);
        EXPECT_TRUE(rule.Accepts(reply.payload.size()))
            << "request 0x" << std::hex << request << " reply 0x" << reply.type << std::dec << " has "
            << reply.payload.size() << " bytes";
        EXPECT_LE(reply.payload.size(), records::kMaxIoCtrlPayload);
        if (rule.check == records::LengthCheck::Result) {
            EXPECT_EQ(reply.payload.size(), rule.bytes) << "a camera sends the whole result record";
        }
    }
}

class ResponderLengths : public SettingsFixture {};

TEST_F(ResponderLengths, EveryRequestIsEitherSettingsOrRuntime) {
    for (const records::MessageRule& rule : records::kIoCatalogue) {
        if (rule.direction == records::Direction::FromCamera)
            continue;
        EXPECT_NE(SettingsResponder::IsSettingsRequest(rule.type), kRuntimeRequests.count(rule.type) == 1)
            << std::hex << rule.type;
    }
    std::vector<Reply> replies;
    for (uint32_t type : kRuntimeRequests)
        EXPECT_FALSE(responder.Handle(type, {}, replies)) << std::hex << type;
    EXPECT_TRUE(replies.empty());
}

TEST_F(ResponderLengths, EverySettingsRequestIsAnsweredWithTheAcceptedLength) {
    const auto setPayloads = ValidSetPayloads(settings.State());
    for (const records::MessageRule& rule : records::kIoCatalogue) {
        if (rule.direction == records::Direction::FromCamera ||
            !SettingsResponder::IsSettingsRequest(rule.type))
            continue;
        const auto payload = setPayloads.find(rule.type);
        const bool isSet = payload != setPayloads.end();
        if (rule.length.bytes > 0) {
            ASSERT_TRUE(isSet) << "no test payload for 0x" << std::hex << rule.type;
        }
        const std::vector<uint8_t> bytes = isSet ? payload->second : std::vector<uint8_t>{};
        ASSERT_TRUE(records::RequestLength(rule.type).Accepts(bytes.size())) << std::hex << rule.type;

        const std::vector<Reply> replies = Send(rule.type, bytes);
        ExpectAcceptedLengths(rule.type, replies);
        for (const Reply& reply : replies) {
            if (records::AcceptedLength(reply.type).check == records::LengthCheck::Result ||
                reply.type == IoSetPasswdResp || reply.type == IoSetWifiResp) {
                EXPECT_EQ(records::ReadResult(reply.payload), 0) << std::hex << rule.type;
            }
        }
    }
}

TEST_F(ResponderLengths, GetRequestsAnswerOnceWithTheirReplyType) {
    const std::pair<uint32_t, uint32_t> gets[] = {
        {IoGetStreamCtrlReq, IoGetStreamCtrlResp},
        {IoListWifiApReq, IoListWifiApResp},
        {IoGetWifiReq, IoGetWifiResp},
        {IoGetEnvironmentReq, IoGetEnvironmentResp},
        {IoGetVideoModeReq, IoGetVideoModeResp},
        {IoGetAttributeReq, IoGetAttributeResp},
        {IoGetVideoDisplayReq, IoGetVideoDisplayResp},
        {IoGetAlarmArgReq, IoGetAlarmArgResp},
        {IoGetEmailArgReq, IoGetEmailArgResp},
        {IoGetVideoQualityReq, IoGetVideoQualityResp},
        {IoGetNetReq, IoGetNetResp},
        {IoGetNtpReq, IoGetNtpResp},
        {IoGetCompanyConfigReq, IoGetCompanyConfigResp},
        {IoGetModelConfigReq, IoGetModelConfigResp},
        {IoGetDropboxReq, IoDropboxConfig},
        {IoGetTimeModeReq, IoGetTimeModeResp},
        {IoGetMotionAreaReq, IoGetMotionAreaResp},
        {IoGetRecordScheduleReq, IoGetRecordScheduleResp},
        {IoTestEmailReq, IoTestEmailResp},
    };
    for (const auto& [request, reply] : gets) {
        const std::vector<Reply> replies = Send(request);
        ASSERT_EQ(replies.size(), 1u) << std::hex << request;
        EXPECT_EQ(replies[0].type, reply) << std::hex << request;
    }
}

TEST_F(ResponderLengths, MalformedSetRequestsAreRefusedWithoutChange) {
    const SettingsState before = settings.State();
    const auto setPayloads = ValidSetPayloads(before);
    for (const auto& [type, valid] : setPayloads) {
        for (const std::size_t length : {std::size_t{0}, valid.size() - 1, valid.size() + 1}) {
            std::vector<uint8_t> bytes = valid;
            bytes.resize(length, 0xAB);
            const std::vector<Reply> replies = Send(type, bytes);
            ExpectAcceptedLengths(type, replies);
            for (const Reply& reply : replies) {
                if (reply.type != IoDropboxConfig) {
                    EXPECT_EQ(records::ReadResult(reply.payload), -1)
                        << std::hex << type << " length " << length;
                }
            }
        }
    }
    const SettingsState after = settings.State();
    EXPECT_EQ(after.password, before.password);
    EXPECT_EQ(after.deviceName, before.deviceName);
    EXPECT_EQ(std::memcmp(&after.wifi, &before.wifi, sizeof(after.wifi)), 0);
    EXPECT_EQ(std::memcmp(&after.dropbox, &before.dropbox, sizeof(after.dropbox)), 0);
    EXPECT_EQ(std::memcmp(&after.schedule, &before.schedule, sizeof(after.schedule)), 0);
}

TEST_F(ResponderLengths, DeviceInfoRecordIsTheUnaskedMessage) {
    settings.Update(
        [](SettingsState& s) { records::SetText(s.company.model, "A-MODEL-NAME-LONGER-THAN-16"); });
    const std::vector<uint8_t> bytes = responder.DeviceInfoRecord();
    EXPECT_TRUE(records::AcceptedLength(IoDeviceInfoResp).Accepts(bytes.size()));
    const auto info = records::DecodeExact<SMsgAVIoctrlDeviceInfoResp>(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(records::TextOf(info->model), "A-MODEL-NAME-LO");
    EXPECT_EQ(records::TextOf(info->vendor), "Sightbox");
    EXPECT_EQ(info->total, settings.State().company.total);
}

} // namespace
} // namespace camsim::test
