// The device settings rules that need no window: texts made of camera numbers, the Wi-Fi code
// tables and the access point order, the address rule, Apply's and the alarm page's comparisons,
// the motion area maths.

#include "AreaMath.h"
#include "SettingsRules.h"
#include "records/Text.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

TEST(SettingsRules, VersionText) {
    const struct {
        uint32_t version;
        const char* text;
    } cases[] = {
        {0x01020304, "v1.2.3.4"}, {0x10203, "v1.2.3"}, {0xA01, "v0.1"}, {0, "v0"}, {0xFFFFFFFF, "v0.0.0.0"},
        {0x1A, "v0"},             {0x99, "v99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(devset::VersionText(c.version), QString::fromLatin1(c.text)) << std::hex << c.version;
}

TEST(SettingsRules, TimeZoneTexts) {
    EXPECT_EQ(devset::TimeZoneText(0), "GMT - 12:00");
    EXPECT_EQ(devset::TimeZoneText(11), "GMT - 01:00");
    EXPECT_EQ(devset::TimeZoneText(12), "GMT");
    EXPECT_EQ(devset::TimeZoneText(20), "GMT + 08:00");
    EXPECT_EQ(devset::TimeZoneText(25), "GMT + 13:00");
}

TEST(SettingsRules, SensitivityTexts) {
    const char* const expected[] = {"Off", "Lowest", "Low", "Normal", "High", "Highest", "Unknown"};
    for (int value = 0; value <= 6; ++value)
        EXPECT_STREQ(devset::SensitivitySource(value), expected[value]);
    EXPECT_STREQ(devset::SensitivitySource(-1), "Unknown");
}

TEST(SettingsRules, WifiSecurityBothWays) {
    const struct {
        int code;
        int validation;
        int encryption; // -1: list unchanged
        int written;
    } cases[] = {
        {0, 0, -1, 1}, {1, 0, -1, 1}, {2, 1, -1, 2}, {3, 2, 0, 3}, {7, 2, 0, 3}, {4, 2, 1, 4},
        {8, 2, 1, 4},  {5, 3, 0, 5},  {9, 3, 0, 5},  {6, 3, 1, 6}, {10, 3, 1, 6},
    };
    for (const auto& c : cases) {
        const auto lists = devset::ListsOfSecurity(c.code);
        ASSERT_TRUE(lists) << c.code;
        EXPECT_EQ(lists->validation, c.validation) << c.code;
        EXPECT_EQ(lists->encryption, c.encryption) << c.code;
        EXPECT_EQ(devset::SecurityOfLists(lists->validation, lists->encryption < 0 ? 0 : lists->encryption),
                  c.written)
            << c.code;
    }
    EXPECT_FALSE(devset::ListsOfSecurity(11));
    EXPECT_FALSE(devset::ListsOfSecurity(12));
    EXPECT_FALSE(devset::ListsOfSecurity(-1));
}

TEST(SettingsRules, AccessPointsSortedByTheExactSwapPass) {
    const auto make = [](const char* ssid, int8_t signal) {
        SWifiAp ap{};
        records::SetText(ap.ssid, ssid);
        ap.signal = signal;
        return ap;
    };
    const auto order = [](const std::vector<SWifiAp>& entries) {
        std::string names;
        for (const SWifiAp& ap : entries)
            names += records::TextString(ap.ssid);
        return names;
    };
    std::vector<SWifiAp> three = {make("a", 40), make("b", 75), make("c", 60)};
    devset::SortAccessPoints(three);
    EXPECT_EQ(order(three), "bca");
    // Not a stable sort: equal strengths may change places.
    std::vector<SWifiAp> ties = {make("A", 40), make("B", 40), make("C", 75)};
    devset::SortAccessPoints(ties);
    EXPECT_EQ(order(ties), "CBA");
    std::vector<SWifiAp> negative = {make("x", -10), make("y", 5)};
    devset::SortAccessPoints(negative);
    EXPECT_EQ(order(negative), "yx");
}

TEST(SettingsRules, WifiStatusTexts) {
    EXPECT_EQ(devset::WifiStatusText(0), "invalid ssid or disconnected");
    EXPECT_EQ(devset::WifiStatusText(4), "selected");
    EXPECT_EQ(devset::WifiStatusText(5), "unknown");
}

TEST(SettingsRules, AddressRule) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"192.168.1.20", true},   {"255.255.255.0", true},  {"0.0.0.0", true},      {"192.168.1.254", true},
        {"192.168.1.255", false}, {"256.1.1.1", false},     {"1.2.3", false},       {"", false},
        {"1.2.3.4.5", false},     {"1..2.3", false},        {"1234.1.1.1", false},  {"a.b.c.d", false},
        {"192.168.001.020", true}, {" 1.2.3.4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(devset::IsValidAddress(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(SettingsRules, ComparisonsLookOnlyAtTheFieldsTheCameraUses) {
    SMsgAVIoctrlMotionArea a{}, b{};
    a.unread[0] = 7; // the header does not count
    EXPECT_TRUE(devset::SameMotionAreas(a, b));
    b.area[3].bottom = 1;
    EXPECT_FALSE(devset::SameMotionAreas(a, b));

    SMsgAVIoctrlSetWifiReq wifi{};
    SMsgAVIoctrlGetWifiResp cached{};
    records::SetText(wifi.ssid, "net");
    records::SetText(cached.ssid, "net");
    wifi.mode = 2; // the network type is not compared
    cached.signal = 80;
    EXPECT_TRUE(devset::SameWifiSet(wifi, cached));
    wifi.enctype = 1; // an open network either way
    EXPECT_TRUE(devset::SameWifiSet(wifi, cached));
    wifi.enctype = 6;
    EXPECT_FALSE(devset::SameWifiSet(wifi, cached));

    SMsgAVIoctrlEmailArg mail{}, other{};
    other.reserved[0] = 1; // reserved bytes do not count
    EXPECT_TRUE(devset::SameEmailArg(mail, other));
    other.smtp_ssl = 2;
    EXPECT_FALSE(devset::SameEmailArg(mail, other));
}

TEST(SettingsRules, AlarmArgComparesTheNineSettings) {
    // Each case changes one byte of a record equal to the kept one.
    const struct {
        const char* field;
        void (*change)(SMsgAVIoctrlAlarmArg&);
        bool same;
    } cases[] = {
        {"motion sensitivity", [](SMsgAVIoctrlAlarmArg& r) { r.md_sensitivity = 3; }, false},
        {"sound sensitivity", [](SMsgAVIoctrlAlarmArg& r) { r.sd_sensitivity = 1; }, false},
        {"input", [](SMsgAVIoctrlAlarmArg& r) { r.io_in.io = 1; }, false},
        {"input type", [](SMsgAVIoctrlAlarmArg& r) { r.io_in.open = 0; }, false},
        {"output", [](SMsgAVIoctrlAlarmArg& r) { r.alarm_io.io = 0; }, false},
        {"output type", [](SMsgAVIoctrlAlarmArg& r) { r.alarm_io.open = 1; }, false},
        {"record", [](SMsgAVIoctrlAlarmArg& r) { r.alarm_record = 0; }, false},
        {"snapshot", [](SMsgAVIoctrlAlarmArg& r) { r.alarm_snapshot = 1; }, false},
        {"mail", [](SMsgAVIoctrlAlarmArg& r) { r.alarm_mail = 1; }, false},
        {"reserved", [](SMsgAVIoctrlAlarmArg& r) { r.reserved[0] = 9; }, true},
        {"nothing", [](SMsgAVIoctrlAlarmArg&) {}, true},
    };
    SMsgAVIoctrlAlarmArg kept{};
    kept.md_sensitivity = 2;
    kept.io_in.open = 1;
    kept.alarm_io.io = 1;
    kept.alarm_record = 1;
    for (const auto& c : cases) {
        SMsgAVIoctrlAlarmArg page = kept;
        c.change(page);
        EXPECT_EQ(devset::SameAlarmArg(page, kept), c.same) << c.field;
        EXPECT_EQ(devset::SameAlarmArg(kept, page), c.same) << c.field;
    }
}

TEST(SettingsRules, CameraClock) {
    SMsgAVIoctrlNtpConfig ntp{};
    ntp.year = 2026;
    ntp.month = 12;
    ntp.day = 31;
    ntp.hour = 23;
    ntp.minute = 59;
    ntp.second = 58;
    const QDateTime synced = devset::CameraDateTime(ntp);
    ASSERT_TRUE(synced.isValid());
    const struct {
        qint64 elapsedMs;
        const char* shown;
    } cases[] = {{0, "2026-12-31 23:59:58"}, {999, "2026-12-31 23:59:58"}, {1000, "2026-12-31 23:59:59"},
                 {2500, "2027-01-01 00:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(devset::RunningClock(synced, c.elapsedMs).toString("yyyy-MM-dd HH:mm:ss"), c.shown);
    ntp.month = 0;
    EXPECT_FALSE(devset::CameraDateTime(ntp).isValid());
    ntp.month = 2;
    ntp.day = 30;
    EXPECT_FALSE(devset::CameraDateTime(ntp).isValid());
}

TEST(AreaMath, PixelsAndPercentInExactIntegers) {
    const QSize widget(401, 301);
    EXPECT_EQ(devset::PixelsToPercent(QRect(QPoint(100, 75), QPoint(300, 225)), widget),
              QRect(QPoint(25, 25), QPoint(75, 75)));
    EXPECT_EQ(devset::PercentToPixels(QRect(QPoint(50, 50), QPoint(75, 75)), widget),
              QRect(QPoint(200, 150), QPoint(300, 225)));
    // In floating point 100 * (29 / 100) is 28.999... and would give 28.
    EXPECT_EQ(devset::PercentToPixels(QRect(QPoint(29, 29), QPoint(29, 29)), QSize(101, 101))->left(), 29);
    // Inverted rectangles stay inverted.
    EXPECT_EQ(devset::PixelsToPercent(QRect(QPoint(300, 0), QPoint(100, 300)), widget),
              QRect(QPoint(75, 0), QPoint(25, 100)));
    // Too small to hold a picture: no conversion instead of a division by zero.
    EXPECT_FALSE(devset::PixelsToPercent(QRect(0, 0, 1, 1), QSize(1, 1)));
    EXPECT_FALSE(devset::PercentToPixels(QRect(0, 0, 1, 1), QSize(0, 0)));
    EXPECT_FALSE(devset::PixelsToPercent(QRect(0, 0, 1, 1), QSize(100, 1)));
}

TEST(AreaMath, CornerTexts) {
    EXPECT_EQ(devset::ReadAreaTexts("25,40", "150,080"), QRect(QPoint(25, 40), QPoint(100, 80)));
    EXPECT_EQ(devset::ReadAreaTexts("-5,3", "50,50"), QRect(QPoint(0, 3), QPoint(50, 50)));
    EXPECT_EQ(devset::ReadAreaTexts("7", "x,9"), QRect(QPoint(0, 0), QPoint(0, 9)));
    EXPECT_EQ(devset::ReadAreaTexts("1,2,3", "4,5"), QRect(QPoint(0, 0), QPoint(4, 5)));
    EXPECT_EQ(devset::CornerText(25, 7), "25,7");
}

TEST(AreaMath, HitCodesAndCursors) {
    const QRect area(QPoint(100, 100), QPoint(200, 150));
    const struct {
        QPoint point;
        devset::HitCode code;
        Qt::CursorShape cursor;
    } cases[] = {
        {{100, 100}, devset::Hit_TopLeft, Qt::SizeFDiagCursor},   {{203, 97}, devset::Hit_TopRight, Qt::SizeBDiagCursor},
        {{97, 153}, devset::Hit_BottomLeft, Qt::SizeBDiagCursor}, {{200, 150}, devset::Hit_BottomRight, Qt::SizeFDiagCursor},
        {{150, 102}, devset::Hit_Top, Qt::SizeVerCursor},         {{150, 148}, devset::Hit_Bottom, Qt::SizeVerCursor},
        {{103, 125}, devset::Hit_Left, Qt::SizeHorCursor},        {{198, 125}, devset::Hit_Right, Qt::SizeHorCursor},
        {{150, 125}, devset::Hit_None, Qt::ArrowCursor},          {{96, 125}, devset::Hit_None, Qt::ArrowCursor},
        {{150, 154}, devset::Hit_None, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(devset::HitCodeAt(c.point, area), c.code) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(devset::CursorOfHit(c.code), c.cursor);
    }
    // Dragging the left edge past the right one gives an inverted rectangle, as it stands.
    EXPECT_EQ(devset::MoveEdges(area, devset::Hit_Left, QPoint(250, 125)), QRect(QPoint(250, 100), QPoint(200, 150)));
    EXPECT_EQ(devset::MoveEdges(area, devset::Hit_BottomRight, QPoint(300, 200)), QRect(QPoint(100, 100), QPoint(300, 200)));
}

} // namespace
