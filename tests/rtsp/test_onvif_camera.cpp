// ONVIF cameras of the emulator found and steered by the program's client over loopback: the
// profiles by name and resolution with their RTSP streams, pan/tilt and presets on the head the
// P2P commands move, and logins stamped with the camera's clock, which here runs an hour ahead.

#include "Emulator.h"
#include "FrameThread.h"
#include "SessionThread.h"
#include "onvif/OnvifClient.h"
#include "rtsp/RtspCamera.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>

using namespace std::chrono_literals;
using onvif::OnvifClient;

namespace {

// Given to the emulator's RTSP server and used for the ONVIF logins as well, so both protocols
// accept the same account.
const QString kPassword = QStringLiteral("onvif-secret");
constexpr int kWait = 20000; // ms; a bound for broken code, not a timing expectation
// In seconds. An hour is far beyond the 5 seconds of tolerance in the profile test, so a client
// that ignored the camera's clock could not pass by chance.
constexpr int kClockAhead = 3600;

// Shared by the whole suite, so a camera keeps its head position and presets from one test to the
// next.
std::filesystem::path g_root;
std::unique_ptr<camsim::Emulator> g_emulator;

// Cameras count from 0 here, while their stream paths count from 1: camera 0 streams under
// /camera1.
QString AddressOf(std::size_t camera) {
    return QString::fromStdString(g_emulator->onvif(camera)->address());
}

onvif::Credentials Login(QString password = kPassword) {
    return onvif::Credentials{QStringLiteral("admin"), std::move(password)};
}

// Runs Discover and waits for its answer.
struct Discovery {
    // Both spies are connected in the initialiser list, before the body calls Discover, so even an
    // immediate answer is recorded.
    explicit Discovery(OnvifClient& client) : discovered(&client, &OnvifClient::Discovered), failed(&client, &OnvifClient::Failed) {
        client.Discover();
        // Either signal ends the wait, so finished is false only when the time ran out with no
        // answer.
        finished = QTest::qWaitFor([&] { return discovered.count() + failed.count() > 0; }, kWait);
    }
    QSignalSpy discovered;
    QSignalSpy failed;
    bool finished = false;

    // None is returned after a success and also after a timeout, which is why the tests on
    // failures assert finished first.
    onvif::Problem problem() const { return failed.isEmpty() ? onvif::Problem::None : failed.first().at(0).value<onvif::Problem>(); }
};

// Starts one emulator with two cameras for all tests; each test then connects clients of its own.
class OnvifCameraTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
        // static rather than locals of this function.
        static int argc = 1;
        static char name[] = "onvif_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        // Lets the signal spies store the Problem argument as a QVariant, from which problem()
        // reads it back.
        qRegisterMetaType<onvif::Problem>();

        // The process id keeps runs at the same time apart. The directory is cleared first because
        // an id can come round again, and old state could bring presets with it.
        g_root = std::filesystem::temp_directory_path() / ("onvif_camera_" + std::to_string(::getpid()));
        std::filesystem::remove_all(g_root);
        std::filesystem::create_directories(g_root);
        camsim::EmulatorOptions options;
        options.stateRoot = g_root.string();
        options.loopSeconds = 1;
        p2p::P2PConfig config;
        config.relayHosts.clear();
        config.lanPort = 0;
        options.config = config;
        camsim::CameraOptions head;
        head.panTilt = true;
        camsim::CameraOptions fixed;
        fixed.videoCodec = camsim::VideoCodec::Hevc;
        // The order is relied on: index 0 is the camera with a head, index 1 the HEVC one without.
        options.cameras = {head, fixed};
        camsim::RtspServerOptions rtsp;
        rtsp.password = kPassword.toStdString();
        options.rtsp = rtsp;
        camsim::OnvifServiceOptions onvifOptions;
        onvifOptions.clockOffset = std::chrono::seconds(kClockAhead);
        options.onvif = onvifOptions;
        std::string error;
        g_emulator = camsim::Emulator::start(options, &error);
        ASSERT_TRUE(g_emulator) << error;
    }
    static void TearDownTestSuite() {
        // The emulator goes before its state directory, so it is not running while its files are
        // deleted.
        g_emulator.reset();
        std::filesystem::remove_all(g_root);
    }
};

TEST_F(OnvifCameraTest, ProfilesComeByNameAndResolutionAndTheirStreamsPlay) {
    struct Case {
        std::size_t camera;
        const char* encoding;
        bool ptz;
    };
    for (const Case c : {Case{0, "H264", true}, Case{1, "H265", false}}) {
        SCOPED_TRACE(c.camera);
        OnvifClient client(AddressOf(c.camera), Login());
        const Discovery discovery(client);
        ASSERT_TRUE(discovery.finished);
        ASSERT_EQ(discovery.discovered.count(), 1) << static_cast<int>(discovery.problem());
        // Allows a few seconds for the exchange itself and for rounding to whole seconds.
        EXPECT_NEAR(double(client.ClockOffsetSeconds()), double(kClockAhead), 5.0);
        EXPECT_EQ(client.HasPtz(), c.ptz);
        const QList<onvif::Profile>& profiles = client.Profiles();
        ASSERT_EQ(profiles.size(), 2);
        EXPECT_EQ(profiles[0].name, QStringLiteral("Main stream"));
        EXPECT_EQ(QSize(profiles[0].width, profiles[0].height), QSize(1280, 720));
        EXPECT_EQ(profiles[0].encoding, QString::fromLatin1(c.encoding));
        EXPECT_EQ(profiles[0].ptz, c.ptz);
        EXPECT_EQ(profiles[1].name, QStringLiteral("Sub stream"));
        EXPECT_EQ(QSize(profiles[1].width, profiles[1].height), QSize(640, 360));
        // For camera 0 this gives /camera1 for the main stream and /camera1/sub for the sub
        // stream.
        const std::string path = "/camera" + std::to_string(c.camera + 1);
        EXPECT_EQ(profiles[0].streamUri.toStdString(), g_emulator->rtsp()->url(path));
        EXPECT_EQ(profiles[1].streamUri.toStdString(), g_emulator->rtsp()->url(path + "/sub"));
    }

    // The sub stream, for a grid tile, with the camera's one login.
    OnvifClient client(AddressOf(0), Login());
    // The temporary Discovery and its spies are gone after this statement; the profiles stay in
    // the client and are read just below.
    ASSERT_TRUE(Discovery(client).discovered.count() == 1);
    rtsp::SourceOptions options;
    options.address.url = client.Profiles()[1].streamUri;
    options.address.user = QStringLiteral("admin");
    options.address.password = kPassword;
    rtsp::RtspCamera camera(QStringLiteral("onvif-test"), QStringLiteral("Porch"), options);
    // Atomic because the direct connection runs the lambda in whichever thread emits the picture,
    // while the wait below reads the value on the test's thread.
    std::atomic<int> width{0};
    // Declared after camera and width, so it is destroyed first and takes the connection with it
    // before width goes.
    QObject context;
    QObject::connect(camera.GetFrame(), &FrameThread::RecvPicture, &context,
                     [&](const QImage& picture) { width = picture.width(); }, Qt::DirectConnection);
    camera.Connect();
    camera.StartRecvFrame();
    // 640 is the sub stream's width; the main stream would give 1280, so this also proves which of
    // the two is playing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return width == 640; }, kWait));
}

TEST_F(OnvifCameraTest, AWrongPasswordAndAMissingCameraSayWhich) {
    OnvifClient wrong(AddressOf(0), Login(QStringLiteral("not-it")));
    const Discovery refused(wrong);
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.problem(), onvif::Problem::WrongPassword);

    // A port nobody listens on: the service of a camera that was just stopped.
    camsim::OnvifServiceOptions closed;
    std::string error;
    auto spare = camsim::OnvifService::start(closed, camsim::OnvifCameraView{}, &error);
    ASSERT_TRUE(spare) << error;
    // Copied out while the service is alive, since the next line destroys it.
    const QString spareAddress = QString::fromStdString(spare->address());
    spare.reset();
    OnvifClient nobody(spareAddress, Login());
    const Discovery unreachable(nobody);
    ASSERT_TRUE(unreachable.finished);
    EXPECT_EQ(unreachable.problem(), onvif::Problem::Unreachable);
}

TEST_F(OnvifCameraTest, PanTiltAndPresetsMoveTheHeadTheP2PCommandsMove) {
    camsim::Camera& head = g_emulator->camera(0);
    OnvifClient client(AddressOf(0), Login());
    ASSERT_EQ(Discovery(client).discovered.count(), 1);
    const QString profile = client.Profiles()[0].token;
    // The count runs on through the test: first move 1, stop 2, second move 3, preset 4. Inserting
    // another command shifts the numbers awaited below.
    QSignalSpy done(&client, &OnvifClient::PtzDone);
    QSignalSpy failed(&client, &OnvifClient::Failed);

    // Measured from wherever the head stands, as the camera is shared with other tests.
    const double startPan = head.ptzPosition().pan;
    client.ContinuousMove(profile, 1.0, 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }, kWait));
    // PtzDone answers the command, but a continuous move goes on after it, so the movement is
    // checked on the camera itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return head.ptzPosition().pan > startPan + 0.5; }, kWait));
    client.Stop(profile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 2; }, kWait));
    // Taken only once Stop is answered; while the head still moved, this position and the preset's
    // would differ.
    const camsim::PtzPosition stored = head.ptzPosition();

    QSignalSpy storedSpy(&client, &OnvifClient::PresetStored);
    client.SetPreset(profile, QStringLiteral("Garden gate"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSpy.count() == 1; }, kWait));
    const QString token = storedSpy.first().at(0).toString();
    EXPECT_FALSE(token.isEmpty());

    // Tilts the head away from the stored place, so that returning there proves something. Its own
    // PtzDone is not awaited here but is covered by the count of 4.
    client.ContinuousMove(profile, 0.0, 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return head.ptzPosition().tilt > stored.tilt + 0.5; }, kWait));
    client.GotoPreset(profile, token);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 4; }, kWait));
    // Exact equality holds only if going to the preset also ends the tilt still under way, as no
    // Stop is sent in between.
    EXPECT_DOUBLE_EQ(head.ptzPosition().pan, stored.pan);
    EXPECT_DOUBLE_EQ(head.ptzPosition().tilt, stored.tilt);

    QSignalSpy listed(&client, &OnvifClient::PresetsListed);
    client.GetPresets(profile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.count() == 1; }, kWait));
    const auto presets = listed.first().at(0).value<QList<onvif::Preset>>();
    // Holds because the state directory started empty and no other test here stores a preset.
    ASSERT_EQ(presets.size(), 1);
    EXPECT_EQ(presets[0].token, token);
    EXPECT_EQ(presets[0].name, QStringLiteral("Garden gate"));

    // A token the camera never gave out. A count of exactly one failure also shows that none of
    // the commands before it failed.
    client.GotoPreset(profile, QStringLiteral("77"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, kWait));
    EXPECT_EQ(failed.first().at(0).value<onvif::Problem>(), onvif::Problem::Refused);
}

TEST_F(OnvifCameraTest, ACameraWithoutAHeadRefusesPanTiltWithoutAsking) {
    OnvifClient client(AddressOf(1), Login());
    ASSERT_EQ(Discovery(client).discovered.count(), 1);
    // Connected before the call, so a refusal emitted from inside ContinuousMove is still counted.
    QSignalSpy failed(&client, &OnvifClient::Failed);
    client.ContinuousMove(client.Profiles()[0].token, 1.0, 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, kWait));
    EXPECT_EQ(failed.first().at(0).value<onvif::Problem>(), onvif::Problem::Refused);
}

} // namespace
