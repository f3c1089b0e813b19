#pragma once

// The rules of the device settings pages that need no widget: how camera numbers read as text,
// how the Wi-Fi security code maps onto the two lists, the access point order, the address rule,
// the record comparisons of Apply and the alarm page and the running camera clock.

#include "records/Records.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace devset {

// "v" and the version's hexadecimal digits read two at a time as decimal numbers ("v1.2.3.4").
QString VersionText(uint32_t version);

// Time zone list entry i stands for i - 12 hours ("GMT - 12:00", "GMT", "GMT + 13:00").
inline constexpr int kTimeZoneCount = 26;
QString TimeZoneText(int index);

// The untranslated source text of a sensitivity value ("Off" ... "Highest", else "Unknown").
const char* SensitivitySource(int value);

// The two Wi-Fi lists for a security code; nullopt for a code the lists cannot show. An encryption
// index of -1 leaves that list as it is.
struct WifiLists {
    int validation;
    int encryption;
};
std::optional<WifiLists> ListsOfSecurity(int code);
// The code written for the lists' indices (1 to 6).
uint8_t SecurityOfLists(int validation, int encryption);

// Strongest first; entries of equal strength keep the order the exact swap pass gives them.
void SortAccessPoints(std::vector<SWifiAp>& entries);
QString WifiStatusText(int status);

// A complete dotted address: four parts of one to three digits, the first three 0 to 255 and the
// last 0 to 254.
bool IsValidAddress(const QString& text);

// Apply's comparisons: only the fields the camera acts on.
bool SameMotionAreas(const SMsgAVIoctrlMotionArea& a, const SMsgAVIoctrlMotionArea& b);
bool SameWifiSet(const SMsgAVIoctrlSetWifiReq& a, const SMsgAVIoctrlGetWifiResp& cached);
bool SameEmailArg(const SMsgAVIoctrlEmailArg& a, const SMsgAVIoctrlEmailArg& b);
// The nine alarm fields; the reserved tail is not the camera's setting.
bool SameAlarmArg(const SMsgAVIoctrlAlarmArg& a, const SMsgAVIoctrlAlarmArg& b);

// The camera's date and time of a time record; invalid when the camera sent an impossible date.
QDateTime CameraDateTime(const SMsgAVIoctrlNtpConfig& record);
// The camera clock shown elapsedMs after it read `synced`.
QDateTime RunningClock(const QDateTime& synced, qint64 elapsedMs);

} // namespace devset
