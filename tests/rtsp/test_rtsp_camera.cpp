// RTSP cameras end to end on loopback: the emulator's RTSP server, libavformat's client inside
// the session library, and the frame thread, picture ring and recorder the P2P cameras use.
// Faults come from the emulator itself: a stalled stream, a restarted server, a wrong password,
// a server that accepts connections and never answers.

#include "Emulator.h"
#include "FrameThread.h"
#include "Linkvane.h"
#include "ListenThread.h"
#include "RecordTestSupport.h"
#include "RecordThread.h"
#include "SessionTestSupport.h"
#include "SessionThread.h"
#include "rtsp/RtspCamera.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

using namespace std::chrono_literals;
using rtsp::RtspCamera;
using rtsp::SourceOptions;
using rtsp::SourceProblem;

namespace {

// Characters that end a user name or password in a URL, so that only proper escaping gets in.
const QString kPassword = QStringLiteral("p@ss:w/rd%?");
constexpr int kWait = 20000; // ms; a bound for broken code, not a timing expectation

std::filesystem::path g_root;
std::unique_ptr<camsim::Emulator> g_emulator;

QString UrlOf(const std::string& path) {
    return QString::fromStdString(g_emulator->rtsp()->url(path));
}

SourceOptions OptionsFor(const std::string& path, bool udp = false, QString password = kPassword) {
    SourceOptions options;
    options.address.url = UrlOf(path);
    options.address.user = QStringLiteral("admin");
    options.address.password = std::move(password);
    options.address.udp = udp;
    // Short, so that the fault cases come round quickly; the program keeps the defaults.
    options.readTimeout = 1500ms;
    options.firstRetry = 100ms;
    options.maxRetry = 400ms;
    return options;
}

// Counts the pictures a camera's frame thread hands out, as a tile would receive them.
struct PictureCounter {
    explicit PictureCounter(FrameThread* frame) {
        QObject::connect(
            frame, &FrameThread::RecvPicture, &context,
            [this](const QImage& picture) {
                width = picture.width();
                height = picture.height();
                ++pictures;
            },
            Qt::DirectConnection);
    }
    QObject context;
    std::atomic<int> pictures{0};
    std::atomic<int> width{0};
    std::atomic<int> height{0};
};

bool WaitForPictures(RtspCamera& camera, PictureCounter& counter, int more) {
    const int target = counter.pictures + more;
    return QTest::qWaitFor([&] { return counter.pictures >= target && camera.Status() == SessionThread::Status_Online; },
                           kWait);
}

class RtspCameraTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_root = std::filesystem::temp_directory_path() / ("rtsp_camera_" + std::to_string(::getpid()));
        std::filesystem::remove_all(g_root);
        std::filesystem::create_directories(g_root);
        camsim::EmulatorOptions options;
        options.stateRoot = g_root.string();
        options.loopSeconds = 1;
        p2p::P2PConfig config;
        config.relayHosts.clear();
        config.lanPort = 0;
        options.config = config;
        camsim::CameraOptions h264;
        camsim::CameraOptions h265;
        h265.videoCodec = camsim::VideoCodec::Hevc;
        camsim::CameraOptions mjpeg;
        mjpeg.videoCodec = camsim::VideoCodec::Mjpeg;
        mjpeg.microphone = false;
        options.cameras = {h264, h265, mjpeg};
        camsim::RtspServerOptions rtsp;
        rtsp.password = kPassword.toStdString();
        options.rtsp = rtsp;
        std::string error;
        g_emulator = camsim::Emulator::start(options, &error);
        ASSERT_TRUE(g_emulator) << error;
    }
    static void TearDownTestSuite() {
        g_emulator.reset();
        std::filesystem::remove_all(g_root);
    }
};

TEST_F(RtspCameraTest, EveryCodecPlaysOverTcpAndUdp) {
    struct Case {
        const char* path;
        bool udp;
        int width;
        int height;
    };
    const Case cases[] = {
        {"/camera1", false, 1280, 720}, {"/camera1", true, 1280, 720}, {"/camera2", false, 1280, 720},
        {"/camera3", false, 1280, 720}, {"/camera1/sub", false, 640, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.udp ? " over UDP" : " over TCP"));
        RtspCamera camera(QStringLiteral("rtsp-test"), QStringLiteral("Yard"), OptionsFor(c.path, c.udp));
        PictureCounter counter(camera.GetFrame());
        camera.Connect();
        ASSERT_TRUE(camera.StartRecvFrame());
        ASSERT_TRUE(WaitForPictures(camera, counter, 10)) << static_cast<int>(camera.Problem());
        EXPECT_EQ(counter.width, c.width);
        EXPECT_EQ(counter.height, c.height);
        const QImage* snapshot = camera.Snapshot();
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(snapshot->size(), QSize(c.width, c.height));
        EXPECT_EQ(camera.GetFrame()->Stats().framesIncomplete, 0u);
    }
}

TEST_F(RtspCameraTest, RefusalsSayWhyAndNoPasswordReachesTheLog) {
    struct Case {
        const char* path;
        QString password;
        int status;
        SourceProblem problem;
    };
    const Case cases[] = {
        {"/camera1", QStringLiteral("wrong-secret"), SessionThread::Status_InvalidPassword,
         SourceProblem::WrongPassword},
        {"/camera1", QString(), SessionThread::Status_InvalidPassword, SourceProblem::WrongPassword},
        {"/camera7", kPassword, SessionThread::Status_Offline, SourceProblem::NotFound},
    };
    sessiontest::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (" with " + c.password.toStdString()));
        RtspCamera camera(QStringLiteral("rtsp-test"), QStringLiteral("Yard"), OptionsFor(c.path, false, c.password));
        camera.Connect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return camera.Problem() == c.problem; }, kWait));
        EXPECT_TRUE(QTest::qWaitFor([&] { return camera.Status() == c.status; }, kWait));
        // It keeps trying, as the camera may come round (a password changed back, a stream added).
        EXPECT_TRUE(QTest::qWaitFor([&] { return camera.Source().Attempts() >= 2; }, kWait));
    }
    EXPECT_FALSE(log.LinesContaining(QStringLiteral("RTSP rtsp://127.0.0.1")).isEmpty());
    EXPECT_TRUE(log.LinesContaining(QStringLiteral("wrong-secret")).isEmpty());
    EXPECT_TRUE(log.LinesContaining(kPassword).isEmpty());
    EXPECT_TRUE(log.LinesContaining(QStringLiteral("p%40ss")).isEmpty());
}

TEST_F(RtspCameraTest, AStalledCameraGoesOfflineAndItsPictureComesBack) {
    RtspCamera camera(QStringLiteral("rtsp-test"), QStringLiteral("Yard"), OptionsFor("/camera1"));
    PictureCounter counter(camera.GetFrame());
    camera.Connect();
    camera.StartRecvFrame();
    ASSERT_TRUE(WaitForPictures(camera, counter, 5));

    std::atomic<bool>& stalled = g_emulator->camera(0).misbehaviour().stalled;
    stalled = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return camera.Status() == SessionThread::Status_Offline; }, kWait));
    EXPECT_EQ(camera.Problem(), SourceProblem::Silent);
    stalled = false;
    // The frame thread was never restarted: the same tile gets the picture of the new connection.
    EXPECT_TRUE(WaitForPictures(camera, counter, 5));
    EXPECT_TRUE(camera.IsPlaying());

    // Deleted while its camera is silent and a read waits for it: the read is cut short.
    {
        SourceOptions patient = OptionsFor("/camera1");
        patient.readTimeout = std::chrono::hours(1);
        RtspCamera waiting(QStringLiteral("rtsp-wait"), QStringLiteral("Wait"), patient);
        PictureCounter waitingCounter(waiting.GetFrame());
        waiting.Connect();
        waiting.StartRecvFrame();
        ASSERT_TRUE(WaitForPictures(waiting, waitingCounter, 3));
        stalled = true;
        // Its hour-long read time-out would hold the deletion; only the stop may end the read.
    }
    stalled = false;
}

TEST_F(RtspCameraTest, ARestartedServerIsWatchedAgain) {
    RtspCamera camera(QStringLiteral("rtsp-test"), QStringLiteral("Yard"), OptionsFor("/camera2"));
    PictureCounter counter(camera.GetFrame());
    camera.Connect();
    camera.StartRecvFrame();
    ASSERT_TRUE(WaitForPictures(camera, counter, 5));
    const int attempts = camera.Source().Attempts();

    std::string error;
    ASSERT_TRUE(g_emulator->restartRtsp(&error)) << error;
    EXPECT_TRUE(QTest::qWaitFor([&] { return camera.Source().Attempts() > attempts; }, kWait));
    EXPECT_TRUE(WaitForPictures(camera, counter, 5));
}

TEST_F(RtspCameraTest, AServerThatNeverAnswersIsGivenUpAndStopsPromptly) {
    // Accepts connections (the kernel does, into the backlog) and never says a word.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    SourceOptions options = OptionsFor("/camera1");
    options.address.url = QStringLiteral("rtsp://127.0.0.1:%1/live").arg(ntohs(address.sin_port));
    options.openTimeout = 300ms;
    {
        RtspCamera camera(QStringLiteral("rtsp-test"), QStringLiteral("Yard"), options);
        camera.Connect();
        camera.StartRecvFrame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return camera.Source().Attempts() >= 2; }, kWait));
        EXPECT_EQ(camera.Problem(), SourceProblem::Unreachable);
        EXPECT_NE(camera.Status(), SessionThread::Status_Online);
    } // deleting it stops the source in the middle of an open, which must not wait for the server
    ::close(listener);
}

TEST_F(RtspCameraTest, RecordsByHandIntoAFileTheBrowserReads) {
    recordtest::WorkingTree tree;
    RtspCamera camera(QStringLiteral("rtsp-test"), QStringLiteral("Yard"), OptionsFor("/camera1"));
    PictureCounter counter(camera.GetFrame());
    camera.Connect();
    EXPECT_FALSE(camera.StartRecord(QStringLiteral("user"))) << "no picture yet";
    camera.StartRecvFrame();
    ASSERT_TRUE(WaitForPictures(camera, counter, 5));

    auto finished = recordtest::CountFinished(*camera.GetRecord());
    ASSERT_TRUE(camera.StartRecord(QStringLiteral("user")));
    const bool withSound = camera.GetListen()->IsRecving();
    // Nobody watching: the recording goes on from the hidden stream.
    camera.StopRecvFrame();
    EXPECT_TRUE(camera.IsPlaying());
    const auto received = camera.GetFrame()->Stats().framesReceived;
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.GetFrame()->Stats().framesReceived >= received + 100; }, kWait));
    ASSERT_TRUE(camera.StopRecord());
    ASSERT_TRUE(QTest::qWaitFor([&] { return *finished >= 1; }, kWait));

    const QStringList files = recordtest::aviFiles(tree.videoFolder(QStringLiteral("Yard")));
    ASSERT_EQ(files.size(), 1);
    const recordtest::FileFacts facts = recordtest::readFile(files.front());
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.width, 1280);
    EXPECT_EQ(facts.height, 720);
    EXPECT_GE(facts.videoPackets, 40);
    EXPECT_TRUE(facts.startsWithKeyFrame);
    EXPECT_EQ(facts.wrongKeyMarks, 0);
    if (withSound) {
        EXPECT_GT(facts.audioBytes, 0);
    }
}

TEST_F(RtspCameraTest, TheControllerTakesAnRtspCameraUnderItsKeyBesideTheP2PCameras) {
    recordtest::WorkingTree tree;
    sessiontest::LogCapture log;
    const QString key = QStringLiteral("rtsp-gate");
    Linkvane controller;
    ASSERT_TRUE(controller.AddRtspSession(key, QStringLiteral("Gate"), OptionsFor("/camera1")));
    EXPECT_FALSE(controller.AddRtspSession(key, QStringLiteral("Gate"), OptionsFor("/camera1")));
    log.Clear(); // the refused second add warns, as a second AddSession does
    rtsp::RtspCamera* camera = controller.GetRtspCamera(key);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(controller.GetSession(key), nullptr);

    // A schedule recording starts while nobody watches: the stream runs hidden for the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.StartScheduleRecord(QStringLiteral("user"), key); }, kWait));
    auto finished = recordtest::CountFinished(*controller.GetScheduleRecord(key));
    EXPECT_TRUE(controller.IsPlaying(key));
    EXPECT_TRUE(controller.IsOnlyRecvFrame(key) || controller.GetFrame(key)->IsOnlyRecv());

    // A tile opens and closes: the recording keeps its stream.
    PictureCounter counter(controller.GetFrame(key));
    ASSERT_TRUE(controller.StartRecvFrame(key));
    ASSERT_TRUE(WaitForPictures(*camera, counter, 5));
    EXPECT_TRUE(controller.IsConnected(key));
    ASSERT_NE(controller.Snapshot(key), nullptr);
    ASSERT_TRUE(controller.StopRecvFrame(key));
    EXPECT_TRUE(controller.IsPlaying(key));

    // What only the P2P platform has is refused, without a precondition warning.
    EXPECT_FALSE(controller.StartSpeak(key));
    EXPECT_FALSE(controller.PostIOCtrl(key, 0x1FF, nullptr, 0));

    const auto received = controller.GetFrame(key)->Stats().framesReceived;
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.GetFrame(key)->Stats().framesReceived >= received + 50; }, kWait));
    ASSERT_TRUE(controller.StopScheduleRecord(key));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *finished >= 1; }, kWait));
    EXPECT_FALSE(controller.IsPlaying(key)) << "nothing needs the stream any more";
    EXPECT_EQ(recordtest::aviFiles(tree.videoFolder(QStringLiteral("Gate"))).size(), 1)
        << log.Lines().join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(controller.DelSession(key));
    EXPECT_EQ(controller.GetRtspCamera(key), nullptr);
    EXPECT_TRUE(log.LinesContaining(QStringLiteral("Asserted")).isEmpty()) << log.Lines().join('\n').toStdString();
}

} // namespace
