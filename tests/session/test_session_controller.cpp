// The controller and the command sender without a camera: registries, lookups, caches and their
// lock, the sender's queue and its limits.

#include "IOSendThread.h"
#include "Linkvane.h"
#include "SessionCaches.h"
#include "SessionTestAccess.h"
#include "SessionTestSupport.h"
#include "SessionThread.h"

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace {

using sessiontest::LogCapture;

const QString kUid = QStringLiteral("AAAAAAAAAAAAAAAAAAAA");
const QString kOther = QStringLiteral("BBBBBBBBBBBBBBBBBBBB");

TEST(Controller, AddSessionTwiceKeepsTheFirstRegistration) {
    Linkvane lv;
    EXPECT_TRUE(lv.AddSession(kUid, QStringLiteral("Door"), QStringLiteral("pw")));
    SessionThread* first = lv.GetSession(kUid);
    IOSendThread* sender = lv.GetIOSend(kUid);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(lv.AddSession(kUid, QStringLiteral("Gate"), QStringLiteral("other")));
    EXPECT_EQ(lv.GetSession(kUid), first);
    EXPECT_EQ(lv.GetIOSend(kUid), sender);
    EXPECT_FALSE(lv.AddSession(QString(), QStringLiteral("x"), QStringLiteral("y")));
}

TEST(Controller, LookupsOfBothKinds) {
    LogCapture log;
    Linkvane lv;
    // First kind: an unknown UID is null with a warning, an empty one null silently.
    EXPECT_EQ(lv.GetSession(kOther), nullptr);
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Session thread(uid:%1) not exist.").arg(kOther)).size(), 1);
    log.Clear();
    EXPECT_EQ(lv.GetSession(QString()), nullptr);
    EXPECT_TRUE(log.Lines().isEmpty());
    // Second kind: an unknown UID gets a new idle thread, the same one on every call.
    IOSendThread* sender = lv.GetIOSend(kOther);
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(lv.GetIOSend(kOther), sender);
    EXPECT_FALSE(sender->isRunning());
    EXPECT_EQ(sender->Channel(), -1);
    EXPECT_EQ(lv.GetIOSend(QString()), nullptr);
    // Creating a sender registers no camera.
    EXPECT_EQ(lv.GetSession(kOther), nullptr);
}

TEST(Controller, CamerasThatAreNotLoggedInTakeNoCommandsAndLogNothing) {
    Linkvane lv;
    ASSERT_TRUE(lv.AddSession(kUid, QStringLiteral("Door"), QStringLiteral("pw")));
    LogCapture log;
    const char payload[4] = {1, 0, 0, 0};
    EXPECT_FALSE(lv.PostIOCtrl(kUid, IoSpeakerStart, payload, 4));
    EXPECT_FALSE(lv.SendIOCtrl(kUid, IoGetAttributeReq, nullptr, 0));
    EXPECT_FALSE(lv.IsConnected(kUid));
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_EQ(lv.GetIOSend(kUid)->Pending(), 0u);
    // An unregistered camera is a failed precondition.
    EXPECT_FALSE(lv.PostIOCtrl(kOther, IoGetAttributeReq, nullptr, 0));
    EXPECT_FALSE(lv.PostIOCtrl(QString(), IoGetAttributeReq, nullptr, 0));
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Asserted, file:")).size(), 2);
}

TEST(Controller, DelSessionRemovesTheCameraButKeepsPlaybackKeys) {
    Linkvane lv;
    ASSERT_TRUE(lv.AddSession(kUid, QStringLiteral("Door"), QStringLiteral("pw")));
    IOSendThread* playback = lv.GetIOSend(kUid + QStringLiteral("_PLAYBACK"));
    EXPECT_FALSE(lv.DelSession(QString()));
    EXPECT_TRUE(lv.DelSession(kOther));
    EXPECT_TRUE(lv.DelSession(kUid));
    LogCapture log;
    EXPECT_EQ(lv.GetSession(kUid), nullptr);
    EXPECT_EQ(lv.GetIOSend(kUid + QStringLiteral("_PLAYBACK")), playback);
    EXPECT_FALSE(lv.Reconnect(kUid));
    EXPECT_FALSE(lv.UpdateSession(kUid, QStringLiteral("Door"), QStringLiteral("pw")));
    EXPECT_TRUE(lv.AddSession(kUid, QStringLiteral("Door"), QStringLiteral("pw")));
}

TEST(Controller, GettersPointIntoTheCacheAndSettersMirrorWhatWasSent) {
    Linkvane lv;
    ASSERT_TRUE(lv.AddSession(kUid, QStringLiteral("Door"), QStringLiteral("pw")));
    LogCapture log;

    SMsgAVIoctrlSetVideoDisplayReq display;
    display.brightness = 40;
    display.osd = 1;
    EXPECT_TRUE(lv.SetVideoDisplay(kUid, &display));
    EXPECT_EQ(lv.GetVideoDisplay(kUid), &lv.GetSession(kUid)->Caches().videoDisplay);
    EXPECT_EQ(lv.GetVideoDisplay(kUid)->brightness, 40);
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Set video display, osd:1, closeInfrared:0, brightness:40"))
                  .size(),
              1);

    SMsgAVIoctrlSetStreamCtrlReq stream;
    stream.value = 12;
    EXPECT_TRUE(lv.SetStreamCtrl(kUid, &stream));
    EXPECT_EQ(lv.GetStreamCtrl(kUid)->value, 12);
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Set video quality, quality:12.")).size(), 1);

    SMsgAVIoctrlSetRecordScheduleReq schedule;
    schedule.week[3] = 0xFF;
    EXPECT_TRUE(lv.SetLocalSchedule(kUid, &schedule));
    EXPECT_EQ(lv.GetLocalSchedule(kUid)->week[3], 0xFFu);
    EXPECT_EQ(lv.GetRemoteSchedule(kUid)->week[3], 0u);

    // Unknown camera or no record: nothing changes.
    EXPECT_EQ(lv.GetVideoDisplay(kOther), nullptr);
    EXPECT_FALSE(lv.SetVideoDisplay(kOther, &display));
    EXPECT_FALSE(lv.SetVideoDisplay(kUid, nullptr));
    EXPECT_EQ(lv.GetVideoDisplay(kUid)->brightness, 40);
}

TEST(Controller, WifiAndMailSettersKeepTheirPasswordsOutOfTheLog) {
    Linkvane lv;
    ASSERT_TRUE(lv.AddSession(kUid, QStringLiteral("Door"), QStringLiteral("pw")));
    LogCapture log;
    SMsgAVIoctrlSetWifiReq wifi;
    records::SetText(wifi.ssid, "HomeNet");
    records::SetText(wifi.password, "WifiKey#123");
    wifi.mode = 1;
    wifi.enctype = 6;
    wifi.reserved[0] = 77; // lands in the settings' signal byte
    EXPECT_TRUE(lv.SetWifiSet(kUid, &wifi));
    const SMsgAVIoctrlGetWifiResp* cached = lv.GetWifiSet(kUid);
    EXPECT_EQ(records::TextString(cached->ssid), "HomeNet");
    EXPECT_EQ(records::TextString(cached->password), "WifiKey#123");
    EXPECT_EQ(cached->enctype, 6);
    EXPECT_EQ(cached->signal, 77);

    SMsgAVIoctrlSetEmailArgReq email;
    records::SetText(email.smtp_user, "mailer");
    records::SetText(email.smtp_pwd, "MailPw#456");
    EXPECT_TRUE(lv.SetEmailArg(kUid, &email));

    EXPECT_EQ(log.LinesContaining(QStringLiteral("ssid:HomeNet")).size(), 1);
    EXPECT_EQ(log.LinesContaining(QStringLiteral("user:mailer")).size(), 1);
    EXPECT_TRUE(log.LinesContaining(QStringLiteral("WifiKey#123")).isEmpty());
    EXPECT_TRUE(log.LinesContaining(QStringLiteral("MailPw#456")).isEmpty());
}

// A reader that copies a record out while the session thread replaces it must get one whole
// reply, never the front of one and the back of another.
TEST(Controller, CopyCacheNeverMixesTwoReplies) {
    Linkvane lv;
    ASSERT_TRUE(lv.AddSession(kUid, QStringLiteral("Door"), QStringLiteral("pw")));
    SessionThread* session = lv.GetSession(kUid);
    const std::vector<uint8_t> first(sizeof(SMsgAVIoctrlGetRecordScheduleResp), 0x11);
    const std::vector<uint8_t> second(sizeof(SMsgAVIoctrlGetRecordScheduleResp), 0x22);
    SessionThreadTestAccess::Handle(*session, IoGetRecordScheduleResp, first);

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i)
            SessionThreadTestAccess::Handle(*session, IoGetRecordScheduleResp, (i % 2) ? first : second);
    });
    const SMsgAVIoctrlSetRecordScheduleReq* cached = lv.GetRemoteSchedule(kUid);
    int mixed = 0;
    for (int i = 0; i < 20000; ++i) {
        SMsgAVIoctrlSetRecordScheduleReq copy;
        ASSERT_TRUE(lv.CopyCache(kUid, cached, &copy));
        const auto* bytes = reinterpret_cast<const uint8_t*>(&copy);
        if (std::any_of(bytes, bytes + sizeof(copy), [&](uint8_t b) { return b != bytes[0]; }))
            ++mixed;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(mixed, 0);
}

TEST(Controller, CopyCacheRefusesPointersOutsideTheCaches) {
    Linkvane lv;
    ASSERT_TRUE(lv.AddSession(kUid, QStringLiteral("Door"), QStringLiteral("pw")));
    SMsgAVIoctrlGetAttributeResp elsewhere;
    SMsgAVIoctrlGetAttributeResp out;
    EXPECT_FALSE(lv.CopyCache(kUid, &elsewhere, &out));
    EXPECT_FALSE(lv.CopyCache(kOther, lv.GetAttribute(kUid), &out));
    EXPECT_TRUE(lv.CopyCache(kUid, lv.GetAttribute(kUid), &out));
}

TEST(CommandSender, PayloadsOutsideTheRecordAreRefused) {
    struct Case {
        const char* name;
        int size;
        bool withData;
        bool accepted;
    };
    const Case cases[] = {
        {"empty", 0, false, true},     {"largest", 1024, true, true}, {"one too many", 1025, true, false},
        {"negative", -1, true, false}, {"no data", 4, false, false},
    };
    const std::vector<char> data(2048, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        IOSendThread sender;
        EXPECT_EQ(sender.Post(0x1001, c.withData ? data.data() : nullptr, c.size), c.accepted);
        EXPECT_EQ(sender.Pending(), c.accepted ? 1u : 0u);
        EXPECT_EQ(sender.SendNow(0x1001, c.withData ? data.data() : nullptr, c.size), false);
        EXPECT_EQ(log.LinesContaining(QStringLiteral("Io ctrl refused")).size(), c.accepted ? 0 : 2);
    }
}

TEST(CommandSender, ASendThatNeverReturnsDoesNotHangTheSendersEnd) {
    std::atomic<bool> sending{false};
    IOSendThread::SetBeforeSendForTest([&sending] {
        sending = true;
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    LogCapture log;
    auto sender = std::make_unique<IOSendThread>();
    sender->SetChannel(0);
    ASSERT_TRUE(sender->Post(IoGetAttributeReq, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sending.load(); }, 2000));
    // What the program's exit does: destroy the sender. It must come back, stuck send or not.
    auto destroyed = std::async(std::launch::async, [&sender] { sender.reset(); });
    EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    destroyed.get();
    IOSendThread::SetBeforeSendForTest({});
    EXPECT_EQ(log.LinesContaining(QStringLiteral("did not stop within its grace period")).size(), 1);
}

} // namespace
