#include "SettingsRules.h"

#include "records/Text.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace devset {

QString VersionText(uint32_t version) {
    QString digits = QString::number(version, 16).toUpper();
    if (digits.size() % 2 != 0)
        digits.prepend(QLatin1Char('0'));
    QStringList parts;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        bool ok = false;
        const int value = digits.mid(i, 2).toInt(&ok, 10);
        parts << QString::number(ok ? value : 0);
    }
    return QStringLiteral("v") + parts.join(QLatin1Char('.'));
}

QString TimeZoneText(int index) {
    const int hours = index - 12;
    if (hours < 0)
        return QString::asprintf("GMT - %02d:00", -hours);
    if (hours == 0)
        return QStringLiteral("GMT");
    return QString::asprintf("GMT + %02d:00", hours);
}

const char* SensitivitySource(int value) {
    static const char* const kTexts[] = {"Off", "Lowest", "Low", "Normal", "High", "Highest"};
    if (value >= 0 && value <= 5)
        return kTexts[value];
    return "Unknown";
}

std::optional<WifiLists> ListsOfSecurity(int code) {
    switch (code) {
    case 0:
    case 1:
        return WifiLists{0, -1};
    case 2:
        return WifiLists{1, -1};
    case 3:
    case 7:
        return WifiLists{2, 0};
    case 4:
    case 8:
        return WifiLists{2, 1};
    case 5:
    case 9:
        return WifiLists{3, 0};
    case 6:
    case 10:
        return WifiLists{3, 1};
    default:
        return std::nullopt;
    }
}

uint8_t SecurityOfLists(int validation, int encryption) {
    switch (validation) {
    case 1:
        return records::kWifiSecurityWep;
    case 2:
        return encryption == 1 ? records::kWifiSecurityWpaAes : records::kWifiSecurityWpaTkip;
    case 3:
        return encryption == 1 ? records::kWifiSecurityWpa2Aes : records::kWifiSecurityWpa2Tkip;
    default:
        return records::kWifiSecurityNone;
    }
}

void SortAccessPoints(std::vector<SWifiAp>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[j].signal > entries[i].signal)
                std::swap(entries[i], entries[j]);
        }
    }
}

QString WifiStatusText(int status) {
    switch (status) {
    case 0:
        return QStringLiteral("invalid ssid or disconnected");
    case 1:
        return QStringLiteral("connected with default gateway");
    case 2:
        return QStringLiteral("unmatched password");
    case 3:
        return QStringLiteral("weak signal and connected");
    case 4:
        return QStringLiteral("selected");
    default:
        return QStringLiteral("unknown");
    }
}

bool IsValidAddress(const QString& text) {
    static const QRegularExpression kShape(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = kShape.match(text);
    if (!match.hasMatch())
        return false;
    for (int part = 1; part <= 4; ++part) {
        const int value = match.captured(part).toInt();
        if (value > (part == 4 ? 254 : 255))
            return false;
    }
    return true;
}

bool SameMotionAreas(const SMsgAVIoctrlMotionArea& a, const SMsgAVIoctrlMotionArea& b) {
    for (std::size_t i = 0; i < records::kMotionAreaCount; ++i) {
        const SMotionArea& x = a.area[i];
        const SMotionArea& y = b.area[i];
        if (x.left != y.left || x.top != y.top || x.right != y.right || x.bottom != y.bottom)
            return false;
    }
    return true;
}

bool SameWifiSet(const SMsgAVIoctrlSetWifiReq& a, const SMsgAVIoctrlGetWifiResp& cached) {
    // 0 and 1 both mean an open network; the form always writes 1, so a camera that reports 0
    // would otherwise be sent its unchanged settings on every Apply.
    const auto security = [](uint8_t code) { return code == 0 ? records::kWifiSecurityNone : code; };
    return records::SameText(a.ssid, cached.ssid) && records::SameText(a.password, cached.password) &&
           security(a.enctype) == security(cached.enctype);
}

bool SameEmailArg(const SMsgAVIoctrlEmailArg& a, const SMsgAVIoctrlEmailArg& b) {
    using records::SameText;
    return SameText(a.sender, b.sender) && SameText(a.receiver, b.receiver) && SameText(a.smtp_svr, b.smtp_svr) &&
           SameText(a.smtp_user, b.smtp_user) && SameText(a.smtp_pwd, b.smtp_pwd) && a.smtp_port == b.smtp_port &&
           a.smtp_auth == b.smtp_auth && a.smtp_ssl == b.smtp_ssl;
}

bool SameAlarmArg(const SMsgAVIoctrlAlarmArg& a, const SMsgAVIoctrlAlarmArg& b) {
    return a.md_sensitivity == b.md_sensitivity && a.sd_sensitivity == b.sd_sensitivity && a.io_in.io == b.io_in.io &&
           a.io_in.open == b.io_in.open && a.alarm_io.io == b.alarm_io.io && a.alarm_io.open == b.alarm_io.open &&
           a.alarm_record == b.alarm_record && a.alarm_snapshot == b.alarm_snapshot && a.alarm_mail == b.alarm_mail;
}

QDateTime CameraDateTime(const SMsgAVIoctrlNtpConfig& record) {
    // Values beyond int would wrap into a plausible date; they are as impossible as month 0.
    if (record.year > 9999 || record.month > 12 || record.day > 31 || record.hour > 23 || record.minute > 59 ||
        record.second > 59)
        return {};
    const QDate date(static_cast<int>(record.year), static_cast<int>(record.month), static_cast<int>(record.day));
    const QTime time(static_cast<int>(record.hour), static_cast<int>(record.minute), static_cast<int>(record.second));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime RunningClock(const QDateTime& synced, qint64 elapsedMs) {
    return synced.addSecs(elapsedMs / 1000);
}

} // namespace devset
