// Alarm notifications over a private session bus of the test's own (a real dbus-daemon with a
// configuration in the test's folder) with a small notification service on it, and the same bus
// without a service.

#include "DesktopNotifier.h"
#include "PrivateNotificationBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;

using notifytest::NotificationService;
using notifytest::PrivateBus;
using notifytest::Received;

struct ImageData {
    int width = 0, height = 0, stride = 0;
    bool alpha = false;
    int bits = 0, channels = 0;
    QByteArray bytes;
};

ImageData ReadImage(const QVariant& hint) {
    ImageData image;
    const QDBusArgument argument = hint.value<QDBusArgument>();
    argument.beginStructure();
    argument >> image.width >> image.height >> image.stride >> image.alpha >> image.bits >> image.channels >> image.bytes;
    argument.endStructure();
    return image;
}

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.Ok()) << "no private dbus-daemon"; }
    void TearDown() override {
        QDBusConnection::disconnectFromBus("notifier");
        QDBusConnection::disconnectFromBus("service");
    }
    PrivateBus bus;
};

TEST_F(DesktopNotifierTest, AnAlarmIsShownWithItsPictureAndChoosingItNamesTheCamera) {
    QDBusConnection serviceBus = bus.Connect("service");
    NotificationService service;
    ASSERT_TRUE(serviceBus.registerObject(DesktopNotifier::kPath, &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService(DesktopNotifier::kService));

    DesktopNotifier notifier(bus.Connect("notifier"));
    QSignalSpy delivered(&notifier, &DesktopNotifier::Delivered);
    QSignalSpy chosen(&notifier, &DesktopNotifier::Chosen);
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QDateTime when(QDate(2026, 5, 1), QTime(8, 30));
    notifier.Notify(CameraUid("UID-GATE"), "<b>Gate</b> & yard", "Motion detected", when, picture);
    notifier.Notify(CameraUid("UID-HALL"), "Hall", "Motion detected", when, QImage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 2; }, kWaitMs));
    EXPECT_TRUE(delivered.at(0).at(1).toBool());
    ASSERT_EQ(service.received.size(), 2);

    const Received& gate = service.received.at(0);
    EXPECT_EQ(gate.summary, "&lt;b&gt;Gate&lt;/b&gt; &amp; yard") << "a camera's name is never markup";
    EXPECT_TRUE(gate.body.startsWith("Motion detected\n")) << gate.body.toStdString();
    ASSERT_EQ(gate.actions.size(), 2);
    EXPECT_EQ(gate.actions.front(), "default");
    ASSERT_TRUE(gate.hints.contains("image-data"));
    const ImageData image = ReadImage(gate.hints.value("image-data"));
    EXPECT_EQ(image.width, DesktopNotifier::kPictureWidth);
    EXPECT_EQ(image.height, DesktopNotifier::kPictureWidth * 360 / 640);
    EXPECT_EQ(image.channels, 4);
    EXPECT_TRUE(image.alpha);
    EXPECT_EQ(image.bits, 8);
    EXPECT_EQ(image.bytes.size(), image.stride * image.height);
    EXPECT_FALSE(service.received.at(1).hints.contains("image-data")) << "no picture of a camera not open";

    // Another program's notification (an id this one never got), then the gate's.
    for (uint id : {7u, 101u}) {
        QDBusMessage signal = QDBusMessage::createSignal(DesktopNotifier::kPath, DesktopNotifier::kInterface, "ActionInvoked");
        signal << id << QString("default");
        ASSERT_TRUE(serviceBus.send(signal));
    }
    ASSERT_TRUE(chosen.wait(kWaitMs));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.front().front().value<CameraUid>().text(), "UID-GATE");

    // Closed by the service: a late action for it opens nothing, the hall's still does.
    for (const auto& [name, id] : {std::pair{"NotificationClosed", 101u}, std::pair{"ActionInvoked", 101u},
                                   std::pair{"ActionInvoked", 102u}}) {
        QDBusMessage signal = QDBusMessage::createSignal(DesktopNotifier::kPath, DesktopNotifier::kInterface, name);
        signal << id;
        if (QString(name) == "NotificationClosed") {
            signal << 2u;
        } else {
            signal << QString("default");
        }
        ASSERT_TRUE(serviceBus.send(signal));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.size() == 2; }, kWaitMs));
    EXPECT_EQ(chosen.at(1).front().value<CameraUid>().text(), "UID-HALL");
}

TEST_F(DesktopNotifierTest, WithoutAServiceTheNotificationFailsQuietly) {
    DesktopNotifier notifier(bus.Connect("notifier"));
    QSignalSpy delivered(&notifier, &DesktopNotifier::Delivered);
    notifier.Notify(CameraUid("UID-GATE"), "Gate", "Motion detected", QDateTime::currentDateTime(), QImage());
    ASSERT_TRUE(delivered.wait(kWaitMs));
    EXPECT_FALSE(delivered.front().at(1).toBool());

    DesktopNotifier unconnected(QDBusConnection::connectToBus(QString("unix:path=/nonexistent/bus"), "nowhere"));
    QSignalSpy refused(&unconnected, &DesktopNotifier::Delivered);
    unconnected.Notify(CameraUid("UID-GATE"), "Gate", "Motion detected", QDateTime::currentDateTime(), QImage());
    EXPECT_EQ(refused.size(), 1);
    QDBusConnection::disconnectFromBus("nowhere");
}

} // namespace
