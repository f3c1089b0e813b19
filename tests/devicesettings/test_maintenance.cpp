// The maintenance page against an emulated camera on loopback: a firmware file reaches the
// camera byte for byte while the progress runs to its end and the camera restarts; Cancel and a
// lost session leave the camera without the image and without late chunks; files the camera
// cannot take are refused before anything is sent; reboot, factory reset and a password change
// reach the camera.

#include "DeviceSetRig.h"

#include "FakeCloudProvider.h"
#include "FirmwareUpload.h"
#include "IOSendThread.h"
#include "Linkvane.h"
#include "MaintenanceWidget.h"
#include "records/Records.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace {

using devsettest::Rig;

camsim::CameraOptions QuickReboot() {
    camsim::CameraOptions options;
    options.rebootTime = std::chrono::milliseconds(300);
    return options;
}

// The camera restarted and the program's session came back by itself: a session newer than
// `sessions` (the camera's count before the restart) is up.
bool WaitRestarted(Rig& rig, std::uint64_t sessions) {
    return QTest::qWaitFor(
        [&] { return rig.Camera().counters().sessionsOpened.load() > sessions && rig.Session().IsConnected(rig.Uid()); },
        30000);
}

QByteArray Image(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 997) & 0xFF);
    return bytes;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

bool Has(const std::vector<uint32_t>& types, uint32_t type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

QPushButton* CancelButton(MaintenanceWidget* page) {
    QProgressDialog* dialog = page->UpgradeProgress();
    return dialog ? dialog->findChild<QPushButton*>() : nullptr;
}

// The highest value the progress bar showed while the dialog lived.
struct ProgressWatch {
    int highest = -1;
    int maximum = -1;
    void Watch(QProgressDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        maximum = dialog->maximum();
        auto* bar = dialog->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        QObject::connect(bar, &QProgressBar::valueChanged, [this](int value) { highest = std::max(highest, value); });
    }
};

// Stops the camera's command sender before a chosen send until it is opened again. The sender
// hands commands to the transport as fast as they come, so an upload left to itself can be fully
// handed over before a test gets to its Cancel or its dropped session; held, the upload stands
// still with its window full, whatever the machine's speed. Make it before the Rig (the hook is
// set while no sender runs) and open it before the Rig goes.
class SendGate {
public:
    SendGate() {
        IOSendThread::SetBeforeSendForTest([this] { Pass(); });
    }
    ~SendGate() {
        Open();
        IOSendThread::SetBeforeSendForTest({});
    }
    SendGate(const SendGate&) = delete;
    SendGate& operator=(const SendGate&) = delete;

    // `count` more sends pass; the one after waits.
    void HoldAfter(int count) {
        std::lock_guard lock(m_mutex);
        m_budget = count;
    }
    void Open() {
        {
            std::lock_guard lock(m_mutex);
            m_budget = -1;
        }
        m_changed.notify_all();
    }
    // A send is waiting at the gate.
    bool Holding() const {
        std::lock_guard lock(m_mutex);
        return m_holding;
    }

private:
    void Pass() {
        std::unique_lock lock(m_mutex);
        if (m_budget > 0) {
            --m_budget;
            return;
        }
        m_holding = m_budget == 0;
        m_changed.wait(lock, [this] { return m_budget != 0; });
        m_holding = false;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_budget = -1; // guarded by m_mutex; -1: open
    bool m_holding = false; // guarded by m_mutex
};

// Starts the upload of `image` and holds it once the camera has its first `chunks` chunks and the
// sender's window is full behind the one chunk held at the gate (or, for a small image, every
// chunk has been handed over).
::testing::AssertionResult UploadHeldAfter(Rig& rig, SendGate& gate, DeviceSetDlg* window, const QString& path,
                                           int chunks) {
    // Nothing is in flight now: the window's reads were all answered.
    const auto before = rig.Camera().counters().ioctrlReceived.load();
    gate.HoldAfter(chunks);
    window->MaintenancePage()->PathField()->setText(path);
    window->MaintenancePage()->OnClickedUpgrade();
    IOSendThread* sender = rig.Session().GetIOSend(rig.Uid());
    const auto windowFull = [&] {
        const FirmwareUpload* upload = window->Upload();
        return sender->Pending() == FirmwareUpload::kWindow ||
               (upload && upload->ChunksPosted() == upload->ChunkCount() && !upload->Running());
    };
    const bool held = QTest::qWaitFor(
        [&] {
            return gate.Holding() && windowFull() &&
                   rig.Camera().counters().ioctrlReceived.load() - before == static_cast<std::uint64_t>(chunks);
        },
        30000);
    if (!held)
        return ::testing::AssertionFailure()
               << "holding " << gate.Holding() << ", pending " << sender->Pending() << ", received "
               << rig.Camera().counters().ioctrlReceived.load() - before;
    return ::testing::AssertionSuccess();
}

TEST(MaintenancePage, FirmwareReachesTheCameraByteForByteAndTheCameraRestarts) {
    Rig rig(QuickReboot());
    ASSERT_TRUE(rig.Connect());
    QTemporaryDir dir;
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    MaintenanceWidget* page = window->MaintenancePage();
    ASSERT_NE(page, nullptr);
    for (const int size : {2500, 1000 * 1024 + 7}) {
        SCOPED_TRACE(size);
        const QByteArray image = Image(size);
        page->PathField()->setText(WriteFile(dir, QStringLiteral("fw%1.csf").arg(size), image));
        const auto uploads = rig.Camera().counters().firmwareUploads.load();
        const auto reboots = rig.Camera().counters().reboots.load();
        const auto sessions = rig.Camera().counters().sessionsOpened.load();
        page->OnClickedUpgrade();
        ProgressWatch progress;
        progress.Watch(page->UpgradeProgress());
        EXPECT_EQ(progress.maximum, std::max(1, size / 1000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Camera().counters().firmwareUploads.load() == uploads + 1; }, 30000));
        EXPECT_TRUE(rig.Camera().lastFirmwareImage() == std::vector<std::uint8_t>(image.begin(), image.end()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->UpgradeProgress() == nullptr; }, 30000));
        EXPECT_EQ(progress.highest, progress.maximum);
        // The camera restarts and the session comes back by itself.
        ASSERT_TRUE(WaitRestarted(rig, sessions));
        EXPECT_GT(rig.Camera().counters().reboots.load(), reboots);
    }
    EXPECT_EQ(boxes.Texts().filter("Update process:").size(), 2);
    EXPECT_TRUE(boxes.Texts().filter("Upgrade failed").isEmpty());
    EXPECT_TRUE(boxes.Texts().filter("connection to the camera was lost").isEmpty())
        << "the restart after the whole image is no lost upload";
    rig.Close(window);
}

TEST(MaintenancePage, CancelledUploadLeavesTheCameraWithoutTheImage) {
    SendGate gate;
    Rig rig(QuickReboot());
    const auto openGate = qScopeGuard([&] { gate.Open(); });
    ASSERT_TRUE(rig.Connect());
    QTemporaryDir dir;
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    MaintenanceWidget* page = window->MaintenancePage();
    ASSERT_TRUE(UploadHeldAfter(rig, gate, window, WriteFile(dir, QStringLiteral("big.csf"), Image(16 * 1000 * 1000)),
                                300));
    // Only a window's worth waits behind the chunk at the gate.
    EXPECT_EQ(window->Upload()->ChunksPosted(), 300 + 1 + static_cast<int>(FirmwareUpload::kWindow));

    // No: the dialog comes back and the upload goes on.
    boxes.QueueAnswer(QMessageBox::No);
    CancelButton(page)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Texts().filter("are you sure you want to cancel").size() == 1; }, 5000));
    ASSERT_NE(page->UpgradeProgress(), nullptr);
    EXPECT_TRUE(page->UpgradeProgress()->isVisible());
    EXPECT_FALSE(page->UpgradeProgress()->wasCanceled());
    EXPECT_LE(page->UpgradeProgress()->value(), page->UpgradeProgress()->maximum());
    EXPECT_TRUE(window->Upload()->Running());

    // Yes: the waiting chunks are taken back, nothing more goes out, and the camera never gets
    // the last chunk.
    CancelButton(page)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Texts().filter("are you sure you want to cancel").size() == 2; }, 5000));
    EXPECT_EQ(page->UpgradeProgress(), nullptr);
    EXPECT_FALSE(window->Upload()->Running());
    EXPECT_EQ(rig.Session().GetIOSend(rig.Uid())->Pending(), 0u);
    const int posted = window->Upload()->ChunksPosted();
    EXPECT_LT(posted, window->Upload()->ChunkCount());
    rig.Mark();
    gate.Open();
    // The chunk that was already at the gate is the only one still to arrive.
    const std::vector<uint32_t> after = rig.CommandsUntilFlushed();
    EXPECT_EQ(std::count(after.begin(), after.end(), IoUpgradeReq), 1);
    rig.Mark();
    EXPECT_FALSE(Has(rig.CommandsUntilFlushed(), IoUpgradeReq));
    EXPECT_EQ(window->Upload()->ChunksPosted(), posted);
    EXPECT_EQ(rig.Camera().counters().firmwareUploads.load(), 0u);
    EXPECT_TRUE(rig.Camera().lastFirmwareImage().empty());
    EXPECT_TRUE(boxes.Texts().filter("already has the whole file").isEmpty());
    rig.Close(window);
}

// A cancel once every chunk has left takes nothing back: the camera takes the whole file after
// all, and the window says it installs it rather than that the rest was not sent.
TEST(MaintenancePage, ACancelAfterTheLastChunkLeftSaysTheCameraHasTheWholeFile) {
    SendGate gate;
    Rig rig(QuickReboot());
    const auto openGate = qScopeGuard([&] { gate.Open(); });
    ASSERT_TRUE(rig.Connect());
    QTemporaryDir dir;
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    MaintenanceWidget* page = window->MaintenancePage();
    // 21 chunks: 20 reach the camera, the last one waits at the gate, none in the queue.
    const QByteArray image = Image(20 * 1000 + 500);
    ASSERT_TRUE(UploadHeldAfter(rig, gate, window, WriteFile(dir, QStringLiteral("fw.csf"), image), 20));
    EXPECT_EQ(rig.Session().GetIOSend(rig.Uid())->Pending(), 0u);
    const auto sessions = rig.Camera().counters().sessionsOpened.load();

    CancelButton(page)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Texts().filter("are you sure you want to cancel").size() == 1; }, 5000));
    gate.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Texts().filter("already has the whole file").size() == 1; }, 10000))
        << boxes.Texts().join('|').toStdString();
    EXPECT_TRUE(boxes.Texts().filter("the rest was not sent").isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Camera().counters().firmwareUploads.load() == 1; }, 10000));
    EXPECT_TRUE(rig.Camera().lastFirmwareImage() == std::vector<std::uint8_t>(image.begin(), image.end()));
    ASSERT_TRUE(WaitRestarted(rig, sessions));
    EXPECT_TRUE(boxes.Texts().filter("connection to the camera was lost").isEmpty());
    rig.Close(window);
}

// The message boxes on screen now.
QList<QMessageBox*> OpenBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

// What a lost session tells: how much of the file the camera confirmed, never that the upload
// failed because of the file, and never that the camera has it all. Lost while chunks were still
// being handed over, or after the last one was handed over but before the camera had it. The
// box is looked at as it stands (each case in another language), then answered. A camera that
// is back before the chunk at the gate went on gets the same handle for its new session: the
// chunk belongs to the old one and must not reach the new one.
TEST(MaintenancePage, LostSessionStopsTheUploadSaysWhatTheCameraTookAndNoChunkArrivesAfterTheReconnect) {
    struct Case {
        const char* what;
        int size;
        int heldAfter;
        int totalKb;
        const char* language;
        bool backBeforeTheHeldChunkGoes;
    };
    const Case cases[] = {
        {"while handing over", 16 * 1000 * 1000, 300, 15625, "en", false},
        {"after the last chunk was handed over", 20 * 1000 + 500, 10, 21, "de", false},
        {"back before the chunk at the gate went on", 16 * 1000 * 1000, 300, 15625, "fr", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<guitest::LanguageScope> language;
        if (QString::fromLatin1(c.language) != QStringLiteral("en"))
            language.emplace(QString::fromLatin1(c.language));
        SendGate gate;
        Rig rig(QuickReboot());
        const auto openGate = qScopeGuard([&] { gate.Open(); });
        ASSERT_TRUE(rig.Connect());
        QTemporaryDir dir;
        std::optional<guitest::MessageBoxResponder> boxes(std::in_place, QMessageBox::Yes);
        DeviceSetDlg* window = rig.Open();
        ASSERT_TRUE(rig.WaitFilled(window));
        MaintenanceWidget* page = window->MaintenancePage();
        ASSERT_TRUE(UploadHeldAfter(rig, gate, window, WriteFile(dir, QStringLiteral("fw.csf"), Image(c.size)),
                                    c.heldAfter));
        QPointer<FirmwareUpload> upload = window->Upload();
        // From here on the boxes stay open until this test has read them.
        boxes.reset();

        // The chunks still in the sender go out into the session that is gone.
        const auto sessions = rig.Camera().counters().sessionsOpened.load();
        rig.Camera().dropSessions();
        if (c.backBeforeTheHeldChunkGoes) {
            ASSERT_TRUE(WaitRestarted(rig, sessions));
            rig.Mark();
            gate.Open();
            EXPECT_FALSE(Has(rig.CommandsUntilFlushed(), IoUpgradeReq)) << "a chunk went into the new session";
        }
        gate.Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !OpenBoxes().isEmpty(); }, 10000));
        EXPECT_EQ(page->UpgradeProgress(), nullptr);
        ASSERT_FALSE(upload.isNull());
        EXPECT_FALSE(upload->Running());
        // The camera cannot have confirmed more than it had received when the session went.
        const int taken = upload->ChunksTaken();
        EXPECT_LE(taken, c.heldAfter);
        const QList<QMessageBox*> shown = OpenBoxes();
        ASSERT_EQ(shown.size(), 1);
        QPointer<QMessageBox> box = shown.at(0);
        EXPECT_EQ(box->text(), DeviceSetDlg::tr("The connection to the camera was lost during the upload. The camera "
                                                "had confirmed %1 of %2 KB of the file; upgrade again once the camera "
                                                "is back.")
                                   .arg(taken * 1000 / 1024)
                                   .arg(c.totalKb));
        if (language) {
            EXPECT_FALSE(box->text().startsWith(QStringLiteral("The connection"))) << "translated";
        }
        EXPECT_FALSE(guitest::SaveScreenshot(box, QStringLiteral("upgrade_lost_session_") + c.language).isEmpty());
        box->done(QMessageBox::Ok);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 5000));
        const int posted = upload->ChunksPosted();

        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Session().IsConnected(rig.Uid()); }, 30000));
        rig.Mark();
        EXPECT_FALSE(Has(rig.CommandsUntilFlushed(), IoUpgradeReq));
        EXPECT_EQ(upload->ChunksPosted(), posted);
        EXPECT_EQ(rig.Camera().counters().firmwareUploads.load(), 0u);
        EXPECT_TRUE(OpenBoxes().isEmpty()) << "told once";
        rig.Close(window);
    }
}

// Over a link the camera reads slowly the upload goes at the camera's pace: only a window of
// chunks waits for the camera to take it, and a cancel or a lost session reports what the camera
// took, never the whole file.
TEST(MaintenancePage, OverASlowLinkTheUploadKnowsWhatTheCameraTook) {
    enum class End { Cancel, LostSession };
    for (const End end : {End::Cancel, End::LostSession}) {
        SCOPED_TRACE(end == End::Cancel ? "cancel" : "lost session");
        Rig rig(QuickReboot(), 64 * 1024);
        ASSERT_TRUE(rig.Connect());
        QTemporaryDir dir;
        guitest::MessageBoxResponder boxes(QMessageBox::Yes);
        DeviceSetDlg* window = rig.Open();
        ASSERT_TRUE(rig.WaitFilled(window));
        MaintenanceWidget* page = window->MaintenancePage();
        const auto before = rig.Camera().counters().ioctrlReceived.load();
        const auto received = [&] { return static_cast<int>(rig.Camera().counters().ioctrlReceived.load() - before); };
        page->PathField()->setText(WriteFile(dir, QStringLiteral("big.csf"), Image(8 * 1000 * 1000)));
        page->OnClickedUpgrade();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Upload() != nullptr && received() >= 100; }, 30000));
        QPointer<FirmwareUpload> upload = window->Upload();
        EXPECT_LE(upload->ChunksUnconfirmed(), static_cast<int>(IOSendThread::kMaxUntaken));
        EXPECT_LE(upload->ChunksPosted() - upload->ChunksTaken(),
                  static_cast<int>(FirmwareUpload::kWindow + IOSendThread::kMaxUntaken));

        if (end == End::Cancel) {
            CancelButton(page)->click();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return boxes.Texts().filter("are you sure you want to cancel").size() == 1; }, 5000));
        } else {
            rig.Camera().dropSessions();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return boxes.Texts().filter("connection to the camera was lost").size() == 1; }, 10000));
        }
        ASSERT_FALSE(upload.isNull());
        EXPECT_FALSE(upload->Running());
        // What was on its way is taken by the camera or, with the session gone, left unknown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return upload->ChunksUnconfirmed() == 0; }, 30000));
        const int taken = upload->ChunksTaken();
        EXPECT_LT(taken, upload->ChunkCount());
        if (end == End::Cancel) {
            EXPECT_EQ(taken, received());
            EXPECT_EQ(upload->ChunksUnknown(), 0);
            // The window says so.
            const QString told = QStringLiteral("after the camera had taken %1 of %2 KB").arg(taken * 1000 / 1024).arg(7813);
            EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Texts().filter(told).size() == 1; }, 5000))
                << boxes.Texts().join('|').toStdString();
            rig.Mark();
            EXPECT_FALSE(Has(rig.CommandsUntilFlushed(), IoUpgradeReq));
        } else {
            EXPECT_LE(taken, received());
            EXPECT_LE(received(), taken + upload->ChunksUnknown());
            EXPECT_LE(upload->ChunksUnknown(), static_cast<int>(IOSendThread::kMaxUntaken));
            // The window says so, as for a cancel.
            const QString told = QStringLiteral("confirmed %1 of %2 KB").arg(taken * 1000 / 1024).arg(7813);
            EXPECT_EQ(boxes.Texts().filter(told).size(), 1) << boxes.Texts().join('|').toStdString();
            EXPECT_TRUE(boxes.Texts().filter("Upgrade failed").isEmpty());
        }
        EXPECT_EQ(rig.Camera().counters().firmwareUploads.load(), 0u);
        EXPECT_TRUE(boxes.Texts().filter("already has the whole file").isEmpty());
        rig.Close(window);
    }
}

// A camera that refuses the image at its first chunk ignores the rest of it: the page says the
// upgrade failed, and the upload stops instead of sending the whole file into the void.
TEST(MaintenancePage, ACameraThatRefusesTheImageGetsNoMoreOfIt) {
    Rig rig(QuickReboot(), 64 * 1024);
    ASSERT_TRUE(rig.Connect());
    rig.Camera().misbehaviour().refuseFirmware = true;
    QTemporaryDir dir;
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    MaintenanceWidget* page = window->MaintenancePage();
    page->PathField()->setText(WriteFile(dir, QStringLiteral("other-model.csf"), Image(8 * 1000 * 1000)));
    page->OnClickedUpgrade();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Texts().filter("Upgrade failed").size() == 1; }, 10000))
        << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(page->UpgradeProgress(), nullptr);
    QPointer<FirmwareUpload> upload = window->Upload();
    ASSERT_FALSE(upload.isNull());
    EXPECT_FALSE(upload->Running());
    // What was on its way arrives; after that nothing more of the image.
    ASSERT_TRUE(QTest::qWaitFor([&] { return upload->ChunksUnconfirmed() == 0; }, 30000));
    EXPECT_LT(upload->ChunksPosted(), upload->ChunkCount());
    rig.Mark();
    EXPECT_FALSE(Has(rig.CommandsUntilFlushed(), IoUpgradeReq));
    EXPECT_TRUE(boxes.Texts().filter("connection to the camera was lost").isEmpty());
    rig.Close(window);
}

// The image is read on a pool thread: the window goes on while the disk reads up to 32 MB, the
// progress shows at once, and a cancel before the image is in sends nothing.
TEST(MaintenancePage, TheImageIsReadOffTheWindowAndACancelBeforeItIsInSendsNothing) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    QTemporaryDir dir;
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    MaintenanceWidget* page = window->MaintenancePage();
    const QString path = WriteFile(dir, QStringLiteral("big.csf"), Image(8 * 1000 * 1000));
    rig.Mark();

    window->OnUpgradeFirmware(path);
    EXPECT_EQ(window->Upload(), nullptr) << "the image is not read on the window's thread";
    ASSERT_NE(page->UpgradeProgress(), nullptr);
    window->OnCancelUpgrade();
    // The read ends and its result arrives; it starts nothing.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->Upload(), nullptr);
    EXPECT_FALSE(Has(rig.CommandsUntilFlushed(), IoUpgradeReq));

    // Asked again, the upload starts once the image is in.
    window->OnUpgradeFirmware(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Upload() != nullptr; }, 10000));
    EXPECT_TRUE(window->Upload()->Running());
    window->Upload()->Cancel();
    page->StopUpgradeProgress();
    rig.Close(window);
}

TEST(MaintenancePage, FilesTheCameraCannotTakeAreRefusedBeforeAnythingIsSent) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    QTemporaryDir dir;
    const QString empty = WriteFile(dir, QStringLiteral("empty.csf"), QByteArray());
    const QString huge = dir.filePath(QStringLiteral("huge.csf"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(32767001)); // sparse: nothing is written
    }
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    MaintenanceWidget* page = window->MaintenancePage();
    rig.Mark();

    page->PathField()->clear();
    page->OnClickedUpgrade();
    EXPECT_EQ(boxes.LastText(), "Please select upgrade file.");
    const struct Case {
        QString path;
        QString message;
    } cases[] = {
        {empty, "The upgrade file is empty."},
        {huge, "The upgrade file is larger than the camera can take (32767000 bytes at most)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Through the page: refused before the question.
        page->PathField()->setText(c.path);
        boxes.Clear();
        page->OnClickedUpgrade();
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
        // Straight to the window: refused as well.
        boxes.Clear();
        window->OnUpgradeFirmware(c.path);
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
        EXPECT_EQ(page->UpgradeProgress(), nullptr);
    }
    boxes.Clear();
    window->OnUpgradeFirmware(dir.filePath(QStringLiteral("missing.csf")));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.LastText().startsWith("Error opening upgrade file, ")) << boxes.LastText().toStdString();
    EXPECT_FALSE(Has(rig.CommandsUntilFlushed(), IoUpgradeReq));
    rig.Close(window);
}

TEST(MaintenancePage, RebootFactoryResetAndPasswordReachTheCamera) {
    Rig rig(QuickReboot());
    ASSERT_TRUE(rig.Connect());
    guitest::MessageBoxResponder boxes(QMessageBox::No);
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    MaintenanceWidget* page = window->MaintenancePage();

    // Declined questions send nothing.
    rig.Mark();
    page->OnClickedReboot();
    page->OnClickedFactory();
    EXPECT_EQ(boxes.Texts(), (QStringList{"Are you sure you want to restart the device?",
                                          "Are you sure you want to factory reset, and restart the device?"}));
    EXPECT_EQ(rig.CommandsUntilFlushed(), std::vector<uint32_t>{});

    // Reboot: the camera restarts and the session comes back.
    boxes.SetAnswer(QMessageBox::Yes);
    const auto reboots = rig.Camera().counters().reboots.load();
    auto sessions = rig.Camera().counters().sessionsOpened.load();
    page->OnClickedReboot();
    ASSERT_TRUE(WaitRestarted(rig, sessions));
    EXPECT_GT(rig.Camera().counters().reboots.load(), reboots);

    // Factory reset reaches the camera, which restarts.
    rig.Mark();
    sessions = rig.Camera().counters().sessionsOpened.load();
    page->OnClickedFactory();
    const std::vector<uint32_t> sent = rig.CommandsSinceMark(1);
    EXPECT_TRUE(Has(sent, IoFactoryResetReq));
    ASSERT_TRUE(WaitRestarted(rig, sessions));
    EXPECT_GT(rig.Camera().counters().reboots.load(), reboots + 1);
    boxes.SetAnswer(QMessageBox::Ok);

    // A password the camera cannot store as typed is refused with a message.
    auto* oldPassword = page->findChild<QLineEdit*>(QStringLiteral("old_password"));
    auto* newPassword = page->findChild<QLineEdit*>(QStringLiteral("new_password"));
    ASSERT_TRUE(oldPassword && newPassword);
    const QString password = QString::fromStdString(rig.Camera().password());
    oldPassword->setText(password);
    newPassword->setText(QStringLiteral("p\u00e4ssw\u00f6rd\u20ac"));
    boxes.Clear();
    rig.Mark();
    EXPECT_FALSE(window->OnApply());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.LastText().startsWith("The new camera password may only contain")) << boxes.LastText().toStdString();
    EXPECT_FALSE(Has(rig.CommandsUntilFlushed(), IoSetPasswdReq));
    EXPECT_EQ(newPassword->text(), QStringLiteral("p\u00e4ssw\u00f6rd\u20ac"));

    // A Latin-1 password reaches the camera as typed; the fields empty once it was sent.
    newPassword->setText(QStringLiteral("p\u00e4ssw\u00f6rd"));
    rig.Mark();
    EXPECT_TRUE(window->OnApply());
    EXPECT_TRUE(Has(rig.CommandsUntilFlushed(), IoSetPasswdReq));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Camera().password() == "p\xe4ssw\xf6rd"; }, 5000));
    EXPECT_TRUE(oldPassword->text().isEmpty());
    EXPECT_TRUE(newPassword->text().isEmpty());

    rig.Close(window);
}

TEST(MaintenancePage, CloudLinkWithoutConfigurationSaysSoAndKeepsTheCameraState) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    MaintenanceWidget* page = window->MaintenancePage();
    EXPECT_TRUE(page->DropboxOff()->isChecked());
    EXPECT_EQ(page->AccountLabel()->text(), "None");
    rig.Mark();
    page->DropboxOn()->click();
    EXPECT_EQ(boxes.Texts(), (QStringList{"Do you want to link the camera to DROPBOX ?",
                                          "Cloud storage is not configured for this program."}));
    EXPECT_TRUE(page->DropboxOff()->isChecked());
    // Declining the question leaves "Off" as it was.
    boxes.SetAnswer(QMessageBox::Cancel);
    page->DropboxOn()->click();
    EXPECT_TRUE(page->DropboxOff()->isChecked());
    EXPECT_EQ(rig.CommandsUntilFlushed(), std::vector<uint32_t>{});
    rig.Close(window);
}

// Stands in for the desktop's browser: visiting the authorise page approves the token.
class Browser : public QObject {
    Q_OBJECT
public:
    explicit Browser(FakeCloudProvider* provider) : m_provider(provider) {}
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) {
        opened << url;
        if (approve)
            m_provider->Approve(QUrlQuery(url).queryItemValue(QStringLiteral("oauth_token")));
    }
public:
    bool approve = true;

private:
    FakeCloudProvider* m_provider;
};

// The provider's addresses and the application's credentials for one test.
class CloudEnvironment {
public:
    CloudEnvironment(const QString& base, const QByteArray& key = "key123") {
        qputenv("SIGHTBOX_DROPBOX_APP_KEY", key);
        qputenv("SIGHTBOX_DROPBOX_APP_SECRET", "secret456");
        qputenv("SIGHTBOX_DROPBOX_API_BASE", base.toLatin1());
        qputenv("SIGHTBOX_DROPBOX_AUTHORIZE_BASE", base.toLatin1());
    }
    ~CloudEnvironment() {
        for (const char* name : {"SIGHTBOX_DROPBOX_APP_KEY", "SIGHTBOX_DROPBOX_APP_SECRET", "SIGHTBOX_DROPBOX_API_BASE",
                                 "SIGHTBOX_DROPBOX_AUTHORIZE_BASE"})
            qunsetenv(name);
    }
};

TEST(MaintenancePage, CloudLinkAgainstTheProviderAndUnlink) {
    FakeCloudProvider provider("key123", "secret456");
    ASSERT_TRUE(provider.Listening());
    CloudEnvironment environment(provider.Base());
    Browser browser(&provider);
    QDesktopServices::setUrlHandler("http", &browser, "open");
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    MaintenanceWidget* page = window->MaintenancePage();

    // Declining the authorisation question sends nothing and leaves "Off".
    browser.approve = false;
    boxes.QueueAnswer(QMessageBox::Yes);
    boxes.QueueAnswer(QMessageBox::Cancel);
    rig.Mark();
    page->DropboxOn()->click();
    ASSERT_TRUE(boxes.WaitForCount(2, 10000));
    EXPECT_EQ(boxes.Texts().value(1), "After successfully connecting, click ok.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->DropboxOn()->isEnabled(); }, 5000));
    EXPECT_TRUE(page->DropboxOff()->isChecked());
    EXPECT_EQ(rig.CommandsUntilFlushed(), std::vector<uint32_t>{});

    // Happy path: the access token is refused until the page was visited, then the camera gets
    // the whole record and the page shows the decoded name.
    browser.approve = true;
    boxes.Clear();
    rig.Mark();
    page->DropboxOn()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->AccountLabel()->text() != "None"; }, 10000));
    EXPECT_EQ(page->AccountLabel()->text(), QStringLiteral("\u5f20\u4e09 Cloud"));
    EXPECT_TRUE(page->DropboxOn()->isChecked());
    EXPECT_EQ(boxes.Texts(), (QStringList{"Do you want to link the camera to DROPBOX ?",
                                          "After successfully connecting, click ok."}));
    EXPECT_EQ(provider.paths, (QStringList{"/1/oauth/request_token", "/1/oauth/access_token", "/1/oauth/request_token",
                                           "/1/oauth/access_token", "/1/oauth/access_token", "/1/account/info"}));
    EXPECT_EQ(provider.badSignatures, 0);
    EXPECT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(rig.CommandsUntilFlushed(), std::vector<uint32_t>{IoDropboxConfig});
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.StoredState().dropbox.linked == 1; }, 5000));
    EXPECT_EQ(records::TextString(rig.StoredState().dropbox.token), provider.accessToken.toStdString());

    // Unlink: flag 0, only the application's credentials.
    boxes.Clear();
    rig.Mark();
    page->DropboxOff()->click();
    EXPECT_EQ(boxes.Texts(), QStringList{"Do you want to Un-link the camera from DROPBOX ?"});
    EXPECT_EQ(rig.CommandsUntilFlushed(), std::vector<uint32_t>{IoDropboxConfig});
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.StoredState().dropbox.linked == 0; }, 5000));
    EXPECT_EQ(page->AccountLabel()->text(), "None");
    rig.Close(window);
    QDesktopServices::unsetUrlHandler("http");
}

TEST(MaintenancePage, CloudLinkFailuresSendNothing) {
    struct Case {
        const char* name;
        std::function<void(FakeCloudProvider&)> arrange;
        QString base; // empty: the provider's
        QByteArray key;
        QString message;
    };
    const Case cases[] = {
        {"provider hangs", [](FakeCloudProvider& p) { p.hang = true; }, {}, "key123", "Authorization failed."},
        {"64-character token", [](FakeCloudProvider& p) { p.tokenLength = 64; }, {}, "key123", "Authorization failed."},
        {"http to another host", [](FakeCloudProvider&) {}, "http://cloud.example.com", "key123",
         "The cloud storage provider must be reached over https; nothing was sent."},
        {"no application key", [](FakeCloudProvider&) {}, {}, "", "Cloud storage is not configured for this program."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCloudProvider provider("key123", "secret456");
        c.arrange(provider);
        CloudEnvironment environment(c.base.isEmpty() ? provider.Base() : c.base, c.key);
        Browser browser(&provider);
        QDesktopServices::setUrlHandler("http", &browser, "open");
        Rig rig;
        ASSERT_TRUE(rig.Connect());
        guitest::MessageBoxResponder boxes(QMessageBox::Yes);
        DeviceSetDlg* window = rig.Open();
        window->SetDropboxTimeout(300);
        ASSERT_TRUE(rig.WaitFilled(window));
        MaintenanceWidget* page = window->MaintenancePage();
        rig.Mark();
        page->DropboxOn()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Texts().contains(c.message); }, 10000)) << boxes.Texts().join('|').toStdString();
        EXPECT_TRUE(page->DropboxOff()->isChecked());
        EXPECT_TRUE(page->DropboxOn()->isEnabled());
        EXPECT_EQ(rig.CommandsUntilFlushed(), std::vector<uint32_t>{});
        if (c.base.size() > 0 || c.key.isEmpty()) {
            EXPECT_TRUE(provider.paths.isEmpty());
        }
        rig.Close(window);
        QDesktopServices::unsetUrlHandler("http");
    }
}

TEST(MaintenancePage, Screenshots) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    for (const QString language : {"en", "de"}) {
        std::unique_ptr<guitest::LanguageScope> scope;
        if (language != "en")
            scope = std::make_unique<guitest::LanguageScope>(language);
        DeviceSetDlg* window = rig.Open();
        ASSERT_TRUE(rig.WaitFilled(window));
        window->PageList()->setCurrentRow(window->PageList()->count() - 1);
        window->MaintenancePage()->PathField()->setText("/home/user/firmware/camera-v1.2.4.csf");
        QTest::qWait(0);
        EXPECT_FALSE(guitest::SaveScreenshot(window, "device_set_maintenance_" + language).isEmpty());
        window->MaintenancePage()->StartUpgradeProgress(2500);
        EXPECT_FALSE(guitest::SaveScreenshot(window->MaintenancePage()->UpgradeProgress(), "upgrade_progress_" + language).isEmpty());
        rig.Close(window);
    }
}

} // namespace

#include "test_maintenance.moc"
