/*
 * Checks which settings changes are accepted and what remains of them on disk. Changes go in
 * through the responder or directly through CameraSettings::Update, and a restart is played by a
 * second CameraSettings that loads the same temporary directory. The tests share no state, since
 * the test framework builds a new fixture, with its own directory and the password "old-pass", for
 * each one.
 */
#include "SettingsFixture.h"

#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace camsim::test {
namespace {

class CameraSettingsTest : public SettingsFixture {
protected:
    QString SettingsPath() const { return QDir(dir.path()).filePath(QLatin1String(kSettingsFileName)); }

    SMsgAVIoctrlSetPasswdReq PasswordChange(const char* oldPassword, const char* newPassword) {
        SMsgAVIoctrlSetPasswdReq request{};
        records::SetText(request.oldpasswd, oldPassword);
        records::SetText(request.newpasswd, newPassword);
        return request;
    }
};

TEST_F(CameraSettingsTest, PasswordChangeNeedsTheOldPasswordAndApplies) {
    struct Case {
        const char* oldPassword;
        const char* newPassword;
        int32_t result;
        const char* passwordAfter;
    };
    // The rows run in order on one camera and build on each other: the third changes the password,
    // so the fourth is refused although its old password was right two rows earlier.
    const Case cases[] = {
        {"wrong", "new-pass", -1, "old-pass"},
        {"old-pass", "", -1, "old-pass"},
        {"old-pass", "new-pass", 0, "new-pass"},
        {"old-pass", "again", -1, "new-pass"}, // the old one no longer counts
    };
    for (const Case& c : cases) {
        const std::vector<Reply> replies =
            SendRecord(IoSetPasswdReq, PasswordChange(c.oldPassword, c.newPassword));
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].type, IoSetPasswdResp);
        EXPECT_EQ(ResultOf(replies), c.result) << c.oldPassword << " -> " << c.newPassword;
        EXPECT_EQ(settings.Password(), c.passwordAfter);
    }

    // Nothing here calls Save(), so the password can be in the file only if the accepted request
    // wrote it.
    CameraSettings restarted;
    QString error;
    ASSERT_TRUE(restarted.Load(dir.path(), error)) << qPrintable(error);
    EXPECT_EQ(restarted.Password(), "new-pass") << "the new password survives a restart";
}

TEST_F(CameraSettingsTest, PasswordFillingItsFieldIsTakenWhole) {
    const std::string longPassword(32, 'k');
    SMsgAVIoctrlSetPasswdReq request = PasswordChange("old-pass", "");
    // Copies exactly 32 characters over the field, so reading it back must stop at the field's
    // size and not search for a zero byte.
    std::memcpy(request.newpasswd, longPassword.data(), 32); // no terminator
    EXPECT_EQ(ResultOf(SendRecord(IoSetPasswdReq, request)), 0);
    EXPECT_EQ(settings.Password(), longPassword);
}

TEST_F(CameraSettingsTest, EverySettingSurvivesSaveAndLoad) {
    settings.SetCapabilities(records::kCapabilityAudio | records::kCapabilityPanTilt);
    // Touches many kinds of value, including a negative offset, a list, text that fills its field
    // and nested arrays, so that a setting lost on the way to the file shows up.
    settings.Update([](SettingsState& s) {
        s.display.brightness = 17;
        s.quality.fps = 12;
        s.videoMode.value = 3;
        s.environment.value = 2;
        s.streamCtrl.value = 11;
        s.timeMode.date_format = 1;
        s.ntp.timezone = 3;
        s.clockOffsetSeconds = -3600;
        s.wifiList.resize(1);
        records::SetText(s.wifi.ssid, "Home");
        records::SetText(s.net.dns2, "192.0.2.53");
        s.alarm.alarm_mail = 1;
        records::SetText(s.email.smtp_pwd, std::string(32, 'p'), 32); // fills its field
        s.motion.area[2].bottom = 77;
        s.schedule.week[3] = 0xF0F0;
        records::SetText(s.dropbox.name, "Ada");
        s.deviceName = "Porch \xC3\xA9";
        // The byte E4 alone is not valid UTF-8, while the device name above is. The file has to
        // bring both back byte for byte.
        s.password = "p\xE4ss"; // Latin-1
        s.company.free = 42;
    });
    QString error;
    ASSERT_TRUE(settings.Save(dir.path(), error)) << qPrintable(error);

    CameraSettings restarted;
    ASSERT_TRUE(restarted.Load(dir.path(), error)) << qPrintable(error);
    // Comparing the serialized states covers many settings at once, but a value the serializer
    // left out would be missing from both sides. The checks after it therefore read some loaded
    // values directly.
    const QByteArray before = SerializeSettings(settings.State());
    const QByteArray after = SerializeSettings(restarted.State());
    EXPECT_EQ(before, after);
    EXPECT_EQ(restarted.Password(), "p\xE4ss");
    EXPECT_EQ(restarted.DeviceName(), "Porch \xC3\xA9");
    EXPECT_EQ(restarted.State().wifiList.size(), 1u);
    EXPECT_EQ(restarted.Capabilities(), records::kCapabilityAudio | records::kCapabilityPanTilt);

    EXPECT_EQ(QFile::permissions(SettingsPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
        << "the file holds the camera's secrets";
}

TEST_F(CameraSettingsTest, AcceptedSetRequestIsPersistedAtOnce) {
    SMsgAVIoctrlAlarmArg alarm{};
    alarm.md_sensitivity = 33;
    SendRecord(IoSetAlarmArgReq, alarm);
    CameraSettings restarted;
    QString error;
    ASSERT_TRUE(restarted.Load(dir.path(), error));
    EXPECT_EQ(restarted.State().alarm.md_sensitivity, 33);
}

TEST_F(CameraSettingsTest, UnsavableChangeIsReportedAsFailure) {
    // This second responder works on the same settings, but its directory does not exist, so
    // saving must fail. The request still counts as handled, and the failure shows in the result
    // code.
    SettingsResponder nowhere(settings, dir.filePath(QStringLiteral("missing/dir")));
    std::vector<Reply> replies;
    SMsgAVIoctrlAlarmArg alarm{};
    ASSERT_TRUE(nowhere.Handle(IoSetAlarmArgReq, records::BytesOf(alarm), replies));
    EXPECT_EQ(ResultOf(replies), -1);
}

TEST_F(CameraSettingsTest, FactoryResetKeepsIdentityAndPassword) {
    settings.SetCapabilities(records::kCapabilityAudio);
    settings.Update([](SettingsState& s) {
        s.display.brightness = 3;
        records::SetText(s.wifi.ssid, "Home");
        s.deviceName = "Porch";
        s.schedule.week[0] = 1;
    });
    // The changes above give the reset something to undo. The device name goes back to its factory
    // value, while the capabilities and the password must stay.
    settings.ResetToFactory();
    const SettingsState reset = settings.State();
    const SettingsState factory = FactoryState();
    EXPECT_EQ(reset.display.brightness, factory.display.brightness);
    EXPECT_EQ(reset.wifi.ssid[0], 0);
    EXPECT_EQ(reset.deviceName, factory.deviceName);
    EXPECT_EQ(reset.schedule.week[0], 0u);
    EXPECT_EQ(reset.model.capability, records::kCapabilityAudio);
    EXPECT_EQ(settings.Password(), "old-pass") << "no built-in password to fall back to";
}

TEST_F(CameraSettingsTest, MissingCorruptAndDamagedFiles) {
    QString error;
    EXPECT_TRUE(settings.Load(dir.path(), error)) << "no file yet: a new camera";

    QFile file(SettingsPath());
    // Opening with WriteOnly empties the file, so the same QFile object can replace the whole
    // content again further down.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    EXPECT_FALSE(settings.Load(dir.path(), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(settings.Password(), "old-pass") << "a failed load changes nothing";

    // One record of the wrong size keeps its current value; the others load.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Records are stored as hex text. "0102" is only 2 bytes, too short for the alarm record,
    // which is skipped; the 8 bytes of timeMode fit, and their first byte 02 gives date_format 2.
    // One bad record therefore does not fail the load.
    file.write(R"({"format":1,"records":{"alarm":"0102","timeMode":"0200000000000000"},"password":"x"})");
    file.close();
    const uint8_t alarmBefore = settings.State().alarm.md_sensitivity;
    ASSERT_TRUE(settings.Load(dir.path(), error)) << qPrintable(error);
    EXPECT_EQ(settings.State().alarm.md_sensitivity, alarmBefore);
    EXPECT_EQ(settings.State().timeMode.date_format, 2u);
    EXPECT_EQ(settings.Password(), "x");
}

} // namespace
} // namespace camsim::test
