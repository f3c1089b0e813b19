#pragma once

// Type codes of the camera command set. Each IO-control message on the command channel is one of
// these codes plus a fixed-layout record (see the other headers of this folder).

#include <cstdint>

// Media and session control, sent by the session library itself.
inline constexpr uint32_t IoVideoPrepare = 0x00FF;
inline constexpr uint32_t IoVideoStart = 0x01FF;
inline constexpr uint32_t IoVideoStop = 0x02FF;
inline constexpr uint32_t IoAudioStart = 0x0300;
inline constexpr uint32_t IoAudioStop = 0x0301;
inline constexpr uint32_t IoSpeakerStart = 0x0350;
inline constexpr uint32_t IoSpeakerStop = 0x0351;
inline constexpr uint32_t IoPlaybackReq = 0x031A;
inline constexpr uint32_t IoPlaybackResp = 0x031B;

// Requests posted by the windows and the camera's replies.
inline constexpr uint32_t IoCardRecordReq = 0x0310;
inline constexpr uint32_t IoListEventReq = 0x0318;
inline constexpr uint32_t IoListEventResp = 0x0319;
inline constexpr uint32_t IoSetStreamCtrlReq = 0x0320;
inline constexpr uint32_t IoGetStreamCtrlReq = 0x0322;
inline constexpr uint32_t IoGetStreamCtrlResp = 0x0323;
inline constexpr uint32_t IoSetPasswdReq = 0x0332;
inline constexpr uint32_t IoSetPasswdResp = 0x0333;
inline constexpr uint32_t IoListWifiApReq = 0x0340;
inline constexpr uint32_t IoListWifiApResp = 0x0341;
inline constexpr uint32_t IoSetWifiReq = 0x0342;
inline constexpr uint32_t IoSetWifiResp = 0x0343;
inline constexpr uint32_t IoGetWifiReq = 0x0344;
inline constexpr uint32_t IoGetWifiResp = 0x0345;
inline constexpr uint32_t IoSetEnvironmentReq = 0x0360;
inline constexpr uint32_t IoGetEnvironmentReq = 0x0362;
inline constexpr uint32_t IoGetEnvironmentResp = 0x0363;
inline constexpr uint32_t IoSetVideoModeReq = 0x0370;
inline constexpr uint32_t IoGetVideoModeReq = 0x0372;
inline constexpr uint32_t IoGetVideoModeResp = 0x0373;
inline constexpr uint32_t IoFormatStorageReq = 0x0380;
inline constexpr uint32_t IoFormatStorageResp = 0x0381;
inline constexpr uint32_t IoPtzCommand = 0x1001;
inline constexpr uint32_t IoGetAttributeReq = 0x40001;
inline constexpr uint32_t IoGetAttributeResp = 0x40002;
inline constexpr uint32_t IoGetVideoDisplayReq = 0x40003;
inline constexpr uint32_t IoGetVideoDisplayResp = 0x40004;
inline constexpr uint32_t IoSetVideoDisplayReq = 0x40005;
inline constexpr uint32_t IoSetVideoDisplayResp = 0x40006;
inline constexpr uint32_t IoGetAlarmArgReq = 0x40007;
inline constexpr uint32_t IoGetAlarmArgResp = 0x40008;
inline constexpr uint32_t IoSetAlarmArgReq = 0x40009;
inline constexpr uint32_t IoSetAlarmArgResp = 0x40010;
inline constexpr uint32_t IoGetEmailArgReq = 0x40011;
inline constexpr uint32_t IoGetEmailArgResp = 0x40012;
inline constexpr uint32_t IoSetEmailArgReq = 0x40013;
inline constexpr uint32_t IoSetEmailArgResp = 0x40014;
inline constexpr uint32_t IoFactoryResetReq = 0x40015;
inline constexpr uint32_t IoFactoryResetResp = 0x40016;
inline constexpr uint32_t IoSetDeviceNameReq = 0x40017;
inline constexpr uint32_t IoSetDeviceNameResp = 0x40018;
inline constexpr uint32_t IoRebootReq = 0x40019;
inline constexpr uint32_t IoRebootResp = 0x40020;
inline constexpr uint32_t IoGetVideoQualityReq = 0x40023;
inline constexpr uint32_t IoGetVideoQualityResp = 0x40024;
// The client never sends this request (it only reads the quality), but cameras answer it with
// IoSetVideoQualityResp; the emulator accepts it so that tests can change the stream's quality.
inline constexpr uint32_t IoSetVideoQualityReq = 0x40025;
inline constexpr uint32_t IoSetVideoQualityResp = 0x40026;
inline constexpr uint32_t IoTestEmailReq = 0x40027;
inline constexpr uint32_t IoTestEmailResp = 0x40028;
inline constexpr uint32_t IoUpgradeReq = 0x40029;
inline constexpr uint32_t IoUpgradeResp = 0x40030;
inline constexpr uint32_t IoListAlarmReq = 0x40031;
inline constexpr uint32_t IoListAlarmResp = 0x40032;
inline constexpr uint32_t IoGetNetReq = 0x40037;
inline constexpr uint32_t IoGetNetResp = 0x40038;
inline constexpr uint32_t IoSetNetReq = 0x40039;
inline constexpr uint32_t IoResetVideoReq = 0x40043;
inline constexpr uint32_t IoSetNtpReq = 0x40050;
inline constexpr uint32_t IoSetNtpResp = 0x40051;
inline constexpr uint32_t IoGetNtpReq = 0x40052;
inline constexpr uint32_t IoGetNtpResp = 0x40053;
inline constexpr uint32_t IoGetCompanyConfigReq = 0x40054;
inline constexpr uint32_t IoGetCompanyConfigResp = 0x40055;
inline constexpr uint32_t IoGetModelConfigReq = 0x40056;
inline constexpr uint32_t IoGetModelConfigResp = 0x40057;
inline constexpr uint32_t IoGetDropboxReq = 0x4005A;
// Both the camera's answer to IoGetDropboxReq and the client's request that changes the link.
inline constexpr uint32_t IoDropboxConfig = 0x4005B;
inline constexpr uint32_t IoSetTimeModeReq = 0x40074;
inline constexpr uint32_t IoGetTimeModeReq = 0x40076;
inline constexpr uint32_t IoGetTimeModeResp = 0x40077;
inline constexpr uint32_t IoGetMotionAreaReq = 0x40078;
inline constexpr uint32_t IoGetMotionAreaResp = 0x40079;
inline constexpr uint32_t IoSetMotionAreaReq = 0x4007A;
inline constexpr uint32_t IoPlaybackRateReq = 0x4007C;
inline constexpr uint32_t IoSetRecordScheduleReq = 0x4007E;
inline constexpr uint32_t IoGetRecordScheduleReq = 0x40080;
inline constexpr uint32_t IoGetRecordScheduleResp = 0x40081;

// Sent by the camera without a request.
inline constexpr uint32_t IoDeviceInfoResp = 0x0331;
inline constexpr uint32_t IoEventReport = 0x1FFF;
inline constexpr uint32_t IoPtzStatusResp = 0x40022;
