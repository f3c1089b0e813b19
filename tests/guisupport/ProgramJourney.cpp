/*
 * Drives the whole program through login, device list and live view, and turns faults seen on the
 * way into test failures. The constructor points the program at its account server, starts it and
 * wires the openers; a login then seeds the cameras and has a callback fill in the dialog while
 * start-up waits. The steps after it find windows through DeviceList() and wait by polling with
 * the event loop running. Finish() stops the program first and then reads logs, clipped boxes and
 * Qt warnings, so faults of the teardown are included. The warning collector shares its list with
 * Qt's message handler through globals under a mutex.
 */
#include "ProgramJourney.h"

#include "AccountServer.h"
#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "DeviceWidget.h"
#include "EmulatedCameras.h"
#include "LiveViewOpener.h"
#include "LocalDeviceList.h"
#include "LoginDlg.h"
#include "Screenshots.h"
#include "SettingsPaths.h"
#include "VideoSessionDlg.h"
#include "WhenShown.h"
#include "WindowDriver.h"
#include "WireOpeners.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace guitest {

namespace {

constexpr int kWaitMs = 15000;

QMutex g_warningLock;
QStringList* g_warnings = nullptr; // guarded by g_warningLock
QtMessageHandler g_previousHandler = nullptr;

bool IsConnectionWarning(const QString& message) {
    return message.contains(QLatin1String("QObject::connect")) ||
           message.contains(QLatin1String("No such signal")) || message.contains(QLatin1String("No such slot"));
}

// May be called from any thread that logs. The lock ends with the inner block, so the earlier
// handler runs without it and may itself log without a deadlock on this mutex.
void CollectConnectionWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && IsConnectionWarning(message)) {
        QMutexLocker lock(&g_warningLock);
        if (g_warnings) {
            g_warnings->append(message);
        }
    }
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
    }
}

} // namespace

ConnectionWarnings::ConnectionWarnings() {
    QMutexLocker lock(&g_warningLock);
    EXPECT_EQ(g_warnings, nullptr) << "one collector of connection warnings at a time";
    // The list exists before the handler is installed, so the first message already has a place to
    // go.
    g_warnings = new QStringList;
    g_previousHandler = qInstallMessageHandler(&CollectConnectionWarning);
}

ConnectionWarnings::~ConnectionWarnings() {
    // The handler is put back before the list is deleted; a call already under way on another
    // thread then finds null under the lock and skips the append.
    qInstallMessageHandler(g_previousHandler);
    QMutexLocker lock(&g_warningLock);
    delete g_warnings;
    g_warnings = nullptr;
}

QStringList ConnectionWarnings::Messages() const {
    QMutexLocker lock(&g_warningLock);
    return g_warnings ? *g_warnings : QStringList();
}

// Each hit is prefixed with its file's name, in file name order. A file that cannot be opened
// yields a line of its own, so it fails the journey instead of passing as empty.
QStringList AssertedLogLines(const QString& logFolder) {
    QStringList lines;
    for (const QFileInfo& info : QDir(logFolder).entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            lines.append(QStringLiteral("unreadable log file ") + info.filePath());
            continue;
        }
        // The log writers write Latin-1.
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.contains("Asserted, file:")) {
                lines.append(info.fileName() + QStringLiteral(": ") + QString::fromLatin1(line).trimmed());
            }
        }
    }
    return lines;
}

// The warning collector is a member declared before the program, so it is already listening while
// the program starts and still listening while it stops.
ProgramJourney::ProgramJourney(EmulatedCameras& cameras, AccountServer* server, QString user, QString password)
    : m_cameras(cameras), m_server(server), m_user(std::move(user)), m_password(std::move(password)) {
    EXPECT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
    if (m_server) {
        EXPECT_TRUE(m_server->Ok()) << m_server->Error().toStdString();
        // The program reads where its account server is when the start-up manager is made.
        m_server->PointProgramAtIt();
    }
    m_program = std::make_unique<ProgramUnderTest>();
    EXPECT_TRUE(m_program->Started());
    WireOpeners();
}

ProgramJourney::~ProgramJourney() {
    Finish();
}

// Puts the user and the emulated cameras on the account server. Must run before the login dialog
// is confirmed, because the login is checked against this account.
bool ProgramJourney::SeedAccount() {
    if (!m_server) {
        ADD_FAILURE() << "a login with the account server needs one";
        return false;
    }
    bool seeded = m_server->AddUser(m_user, m_password);
    for (std::size_t i = 0; i < m_cameras.Count(); ++i) {
        // The call stands left of `&& seeded`, so after one failure the remaining cameras are
        // still added.
        seeded = m_server->AddCamera(m_user, m_cameras.Uid(i), m_cameras.Name(i), m_cameras.Password(i)) && seeded;
    }
    EXPECT_TRUE(seeded) << "the account server did not take the account and its cameras";
    return seeded;
}

bool ProgramJourney::LogIn() {
    return SeedAccount() && RunLogin(false);
}

bool ProgramJourney::LogInWithKeys() {
    return SeedAccount() && RunLogin(false, LoginInput::Keys);
}

// Writes the cameras into the local user's list file before start-up shows any window, then logs
// in without the server. From here on User() returns the local name, not the one given to the
// constructor.
bool ProgramJourney::LogInLocally() {
    // The name the dialog puts in for local mode is the user of the local list.
    const QString localUser = LoginDlg::tr("Local mode");
    QDir().mkpath(SettingsPaths::UserDir(localUser));
    {
        QSettings list(SettingsPaths::DeviceListPath(localUser), QSettings::IniFormat);
        for (std::size_t i = 0; i < m_cameras.Count(); ++i) {
            LocalDeviceList::Save(list, CameraUid(m_cameras.Uid(i)), m_cameras.Name(i),
                                  CameraPassword(m_cameras.Password(i)));
        }
        // Written out explicitly so that status() reports a failed write here, not later as
        // cameras missing from the list.
        list.sync();
        EXPECT_EQ(list.status(), QSettings::NoError);
    }
    m_user = localUser;
    return RunLogin(true);
}

// Shared by the three logins. The callback is set up before StartWindows(), which does not return
// until the login has ended, so the dialog has to be filled in from inside that call. True means
// the device list has a row for each emulated camera; failures of other expectations are reported
// without changing the result.
bool ProgramJourney::RunLogin(bool local, LoginInput input) {
    WhenShown<LoginDlg> login([&](LoginDlg* dialog) {
        WindowDriver driver(dialog);
        if (!m_loginPicture.isEmpty()) {
            EXPECT_FALSE(SaveScreenshot(dialog, m_loginPicture).isEmpty());
        }
        if (m_inspectLogin) {
            m_inspectLogin(dialog);
        }
        if (input == LoginInput::Keys) {
            // Keys go where the focus is; the dialog has it once the window manager activated it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            QWidget* field = dialog->focusWidget();
            EXPECT_TRUE(field && field->objectName() == QLatin1String("user_name"))
                << "the login opens with the focus on " << (field ? field->objectName().toStdString() : "nothing");
            if (field) {
                QTest::keyClicks(field, m_user);
                QTest::keyClick(field, Qt::Key_Tab);
            }
            field = dialog->focusWidget();
            EXPECT_TRUE(field && field->objectName() == QLatin1String("password")) << "Tab did not reach the password";
            if (field) {
                // Return confirms the dialog, so this path clicks no button.
                QTest::keyClicks(field, m_password);
                QTest::keyClick(field, Qt::Key_Return);
            }
        } else if (local) {
            driver.ClickText(LoginDlg::tr("Local mode"));
            driver.ClickText(LoginDlg::tr("Login"));
        } else {
            driver.Type("user_name", m_user);
            driver.Type("password", m_password);
            driver.ClickText(LoginDlg::tr("Login"));
        }
        // A refused login keeps the dialog open and start-up waiting: end it instead of hanging.
        QTimer::singleShot(2 * kWaitMs, dialog, [dialog] {
            // Fires after 30 s (2 * 15000 ms). The dialog is the timer's context object, so
            // nothing runs if it was deleted earlier.
            if (dialog->isVisible()) {
                dialog->OnClickedCancel();
            }
        });
    });
    const bool started = m_program->Init().StartWindows();
    EXPECT_TRUE(started) << "the login did not end in the device list; boxes: "
                         << m_boxes.Texts().join(QStringLiteral(" | ")).toStdString();
    // Catches a start-up that reached the device list without showing a login.
    EXPECT_TRUE(login.Acted());
    DeviceListDlg* list = DeviceList();
    if (!started || !list) {
        return false;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
    // The list window can be exposed before its rows are there, so the rows are waited for
    // separately; RowOf() below 0 means no row yet.
    const bool listed = QTest::qWaitFor([&] {
        for (std::size_t i = 0; i < m_cameras.Count(); ++i) {
            if (list->RowOf(CameraUid(m_cameras.Uid(i))) < 0) {
                return false;
            }
        }
        return true;
    }, kWaitMs);
    EXPECT_TRUE(listed) << "the device list does not show every camera of the account";
    return listed;
}

// Null after Finish() too: the start-up manager is gone by then and Init() would dereference null.
DeviceListDlg* ProgramJourney::DeviceList() const {
    return m_program && m_program->Started() && !m_finished
               ? qobject_cast<DeviceListDlg*>(m_program->Init().GetMainWindow())
               : nullptr;
}

// Compares the text the row shows, not a status number, so two statuses with the same label would
// count as equal here.
bool ProgramJourney::WaitForStatus(const QString& uid, int status, int timeoutMs) const {
    const QString wanted = DeviceWidget::StatusLabel(status);
    // List and row are looked up again on each poll, so no pointer is kept across the event loop,
    // where a row may be replaced.
    const bool seen = QTest::qWaitFor([&] {
        DeviceListDlg* list = DeviceList();
        const DeviceWidget* row = list ? list->ItemOf(CameraUid(uid)) : nullptr;
        return row && row->StatusText() == wanted;
    }, timeoutMs);
    // Read afresh for the message: it names what the row shows after the time-out.
    if (!seen) {
        DeviceListDlg* list = DeviceList();
        const DeviceWidget* row = list ? list->ItemOf(CameraUid(uid)) : nullptr;
        ADD_FAILURE() << "the row of " << uid.toStdString() << " never showed " << wanted.toStdString()
                      << "; it shows " << (row ? row->StatusText().toStdString() : std::string("no row"));
    }
    return seen;
}

VideoSessionDlg* ProgramJourney::OpenInLiveView(const QString& uid) {
    DeviceListDlg* list = DeviceList();
    if (!list || list->RowOf(CameraUid(uid)) < 0) {
        ADD_FAILURE() << "no row of " << uid.toStdString() << " to open";
        return nullptr;
    }
    // Set up before the double-click, so a window shown during the click itself is not missed.
    WhenShown<VideoSessionDlg> shown;
    if (!WindowDriver::DoubleClickRow(list->ListView(), list->RowOf(CameraUid(uid))) || !shown.Wait(kWaitMs)) {
        ADD_FAILURE() << "a double-click on the row of " << uid.toStdString() << " showed no live view";
        return nullptr;
    }
    VideoSessionDlg* live = shown.Window();
    EXPECT_EQ(live, liveview::VideoSession()) << "the window the openers made, not another";
    // Shown is not enough: callers may click or picture the window, which needs it exposed on the
    // screen.
    if (!live || !QTest::qWaitForWindowExposed(live)) {
        ADD_FAILURE() << "the live view was never exposed";
        return nullptr;
    }
    return live;
}

void ProgramJourney::Finish() {
    if (m_finished) {
        return;
    }
    // Set before the teardown, so DeviceList() already answers null while windows are being
    // destroyed.
    m_finished = true;
    // The live view has no parent; it goes before the program's session library does.
    delete liveview::VideoSession();
    // Stop() keeps the directory tree, so the log path below still resolves and the files hold the
    // lines of the teardown.
    m_program->Stop();
    const QString log = m_program->Path(QStringLiteral("log"));
    EXPECT_FALSE(QDir(log).entryList({QStringLiteral("*.log")}, QDir::Files).isEmpty())
        << "the run wrote no log file in " << log.toStdString() << ": its faults would go unseen";
    for (const QString& line : AssertedLogLines(log)) {
        ADD_FAILURE() << "asserted in the log: " << line.toStdString();
    }
    // The responder outlives the program's stop, so boxes answered during the teardown are checked
    // as well.
    for (const QString& text : m_boxes.Clipped()) {
        ADD_FAILURE() << "a message box showed its text cut: " << text.toStdString();
    }
    for (const QString& warning : m_warnings.Messages()) {
        ADD_FAILURE() << "Qt warned: " << warning.toStdString();
    }
}

} // namespace guitest
