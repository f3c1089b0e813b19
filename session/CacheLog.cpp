/*
 * Formats one record into a debug line of the session log, with WifiList adding one more line per
 * access point. The functions keep no state, call none of each other and need no order of calls;
 * they read the record through a const reference and hand its fields to g_sessionLog.Debug. Format
 * and arguments are matched by position alone, so adding or moving a field means changing both in
 * step.
 */
#include "CacheLog.h"

#include "SessionLog.h"

#include <string>

namespace cachelog {

namespace {
// Taking the field by reference keeps an array's length in its type instead of letting it decay to
// a pointer. The returned string is a temporary that lives until the end of the full expression,
// so calling c_str() on it inside a Debug call is valid, while storing that pointer for later
// would not be.
std::string Text(const auto& field) {
    return records::TextString(field);
}
} // namespace

// The list's entries are not written, only its header fields. The index and end flag show which
// part of a longer list this reply carries.
void EventList(const SMsgAVIoctrlListEventResp& list) {
    g_sessionLog.Debug("Get event list, total:%u, current index:%d, end flag:%d, event count:%d.", list.total,
                       list.index, list.endflag, list.count);
}

// The version is printed in hexadecimal without leading zeros, so 0x01020304 appears as v1020304.
// The card figures are free before total: 100 free of 2048 reads 100/2048.
void DeviceInfo(const SMsgAVIoctrlGetCompanyConfigResp& info) {
    g_sessionLog.Debug("Get device info, model:%s, vendor:%s, v%x, sd card:%u/%u.", Text(info.model).c_str(),
                       Text(info.vendor).c_str(), info.version, info.free, info.total);
}

void WifiList(const SMsgAVIoctrlListWifiApResp& list) {
    g_sessionLog.Debug("Get wifi list, number:%d.", static_cast<int>(list.number));
    // The count comes from the reply, so the loop is also bounded by the room of the array. The
    // line above prints the count as received, which can therefore be higher than the number of
    // access point lines that follow. A count of zero leaves just that first line.
    for (uint32_t i = 0; i < list.number && i < records::kWifiListRoom; ++i) {
        const SWifiAp& ap = list.stWifiAp[i];
        g_sessionLog.Debug("ssid:%s, mode:%d, enctype:%d, signal:%d, status:%d.", Text(ap.ssid).c_str(),
                           ap.mode, ap.enctype, ap.signal, ap.status);
    }
}

void WifiSettings(const SMsgAVIoctrlGetWifiResp& wifi) {
    g_sessionLog.Debug("Get wifi settings, ssid:%s, signal:%d, enctype:%d, mode:%d, status:%d.",
                       Text(wifi.ssid).c_str(), wifi.signal, wifi.enctype, wifi.mode, wifi.status);
}

void Environment(const SMsgAVIoctrlGetEnvironmentResp& environment) {
    g_sessionLog.Debug("Get environment mode, mode:%d", environment.value);
}

void VideoMode(const SMsgAVIoctrlGetVideoModeResp& mode) {
    g_sessionLog.Debug("Get video mode, mode:%d.", mode.value);
}

// The time fields are printed as they stand, with no offset or time zone applied. Padding keeps
// the columns fixed: hour 9, minute 5, second 2 gives 09:05:02.
void EventReport(const SMsgAVIoctrlEvent& event) {
    const STimeDay& t = event.stTime;
    g_sessionLog.Debug("Get event report, time:%04d-%02d-%02d %02d:%02d:%02d, event type:%d.", t.year,
                       t.month, t.day, t.hour, t.minute, t.second, static_cast<int>(event.event));
}

// Each range is passed as its minimum followed by its maximum, in the order of the format string.
// The casts give %d the int it expects, whatever type those two fields have.
void Attribute(const SMsgAVIoctrlGetAttributeResp& a) {
    g_sessionLog.Debug(
        "Get camear attribute, resolution:%d, display:%d, brightness_min:%d, brightness_max:%d, "
        "contrast_min:%d, contrast_max:%d, hue_min:%d, hue_max:%d, saturation_min:%d, "
        "saturation_max:%d, sharpness_min:%d, sharpness_max:%d, pt_rate_min:%d, pt_rate_max:%d, "
        "motion_detect_min:%d, motion_detect_max:%d, sound_detect_min:%d, sound_detect_max:%d, "
        "mic:%d, speaker:%d.",
        static_cast<int>(a.resolution), static_cast<int>(a.display), a.brightness_min, a.brightness_max,
        a.contrast_min, a.contrast_max, a.hue_min, a.hue_max, a.saturation_min, a.saturation_max,
        a.sharpness_min, a.sharpness_max, a.pt_rate_min, a.pt_rate_max, a.motion_detect_min,
        a.motion_detect_max, a.sound_detect_min, a.sound_detect_max, a.mic, a.speaker);
}

void VideoDisplay(const SMsgAVIoctrlGetVideoDisplayResp& d) {
    g_sessionLog.Debug("Get video display, osd:%d, closeInfrared:%d, brightness:%d, contrast:%d, hue:%d, "
                       "saturation:%d, sharpness:%d",
                       d.osd, d.closeInfrared, d.brightness, d.contrast, d.hue, d.saturation, d.sharpness);
}

// The two nested port records, io_in and alarm_io, are flattened into dotted names, so each keeps
// its own io and open value in the line.
void AlarmArg(const SMsgAVIoctrlGetAlarmArgResp& a) {
    g_sessionLog.Debug(
        "Get alarm arguments, io_in.io:%d, io_in.open:%d, md_sensitivity:%d, sd_sensitivity:%d, "
        "alarm_io.io:%d, alarm_io.open:%d, alarm_record:%d, alarm_mail:%d.",
        a.io_in.io, a.io_in.open, a.md_sensitivity, a.sd_sensitivity, a.alarm_io.io, a.alarm_io.open,
        a.alarm_record, a.alarm_mail);
}

// Text fields go through Text, while the port is printed unsigned so that high port numbers don't
// appear negative.
void EmailArg(const SMsgAVIoctrlGetEmailArgResp& e) {
    g_sessionLog.Debug(
        "Get email arguments, sender:%s, receiver:%s, server:%s, port:%u, user:%s, auth:%d, ssl:%d.",
        Text(e.sender).c_str(), Text(e.receiver).c_str(), Text(e.smtp_svr).c_str(), e.smtp_port,
        Text(e.smtp_user).c_str(), e.smtp_auth, e.smtp_ssl);
}

void PtzStatus(const SMsgAVIoctrlGetPtzStatusResp& status) {
    g_sessionLog.Debug("Get ptz status, speed:%d, status:%d.", status.speed, status.status);
}

void VideoQuality(const SMsgAVIoctrlGetVideoQualityResp& q) {
    g_sessionLog.Debug("Get video quality, bitrate:%d, quant:%d, fps:%d, resolution:%d, hmethod:%d",
                       q.bitrate, q.quant, q.fps, q.resolution, q.hmethod);
}

void AlarmList(const SMsgAVIoctrlAlarmListResp& list) {
    g_sessionLog.Debug("Get alarm list, total:%u, current index:%d, end flag:%d, event count:%d.", list.total,
                       list.index, list.endflag, list.count);
}

// The value logged as the mode is the record's date_format field.
void TimeMode(const SMsgAVIoctrlGetTimeModeConfigResp& mode) {
    g_sessionLog.Debug("Get osd show mode, mode:%d.", static_cast<int>(mode.date_format));
}

void SetVideoDisplay(const SMsgAVIoctrlSetVideoDisplayReq& d) {
    g_sessionLog.Debug("Set video display, osd:%d, closeInfrared:%d, brightness:%d, contrast:%d, hue:%d, "
                       "saturation:%d, sharpness:%d",
                       d.osd, d.closeInfrared, d.brightness, d.contrast, d.hue, d.saturation, d.sharpness);
}

void SetVideoQuality(const SMsgAVIoctrlSetVideoQualityReq& q) {
    g_sessionLog.Debug("Set video quality, bitrate:%d, quant:%d, fps:%d, resolution:%d, hmethod:%d",
                       q.bitrate, q.quant, q.fps, q.resolution, q.hmethod);
}

// Opens with the same words as SetVideoQuality; the single quality field after them, in place of
// bitrate, tells the two lines apart in a log.
void SetStreamCtrl(const SMsgAVIoctrlSetStreamCtrlReq& stream) {
    g_sessionLog.Debug("Set video quality, quality:%d.", stream.value);
}

void SetVideoMode(const SMsgAVIoctrlSetVideoModeReq& mode) {
    g_sessionLog.Debug("Set video mode, mode:%d.", mode.value);
}

// Takes the same record type as WifiSettings, so the two lines differ only in their opening verb.
void SetWifiSet(const SMsgAVIoctrlGetWifiResp& wifi) {
    g_sessionLog.Debug("Set wifi settings, ssid:%s, signal:%d, enctype:%d, mode:%d, status:%d.",
                       Text(wifi.ssid).c_str(), wifi.signal, wifi.enctype, wifi.mode, wifi.status);
}

void SetEmailArg(const SMsgAVIoctrlSetEmailArgReq& e) {
    g_sessionLog.Debug(
        "Set email arguments, sender:%s, receiver:%s, server:%s, port:%u, user:%s, auth:%d, ssl:%d.",
        Text(e.sender).c_str(), Text(e.receiver).c_str(), Text(e.smtp_svr).c_str(), e.smtp_port,
        Text(e.smtp_user).c_str(), e.smtp_auth, e.smtp_ssl);
}

} // namespace cachelog
