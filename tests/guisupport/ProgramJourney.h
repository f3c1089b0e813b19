#pragma once

// The whole program as a person meets it, for journey tests: its real start-up and the openers
// the executable wires, the login dialog filled in and confirmed like a person does, the device
// list it then shows, and the live view a double-click opens. Nothing here constructs a window:
// the program makes every window itself.
//
// A journey also fails on faults no step looks for: a precondition warning ("Asserted, file:") in
// any log file of its run, a Qt warning about a broken connection ("QObject::connect", "No such
// signal/slot") while it lives, and a message box that showed its text cut. Finish() checks them
// after the program has stopped, so that its teardown counts as well. Each test case runs in a
// process of its own under ctest: the log writers keep their first file, so a second case in the
// same process would not see its lines. Every box the journey does not answer itself is answered
// Yes (Boxes() changes that and holds what each box said).
//
//   guitest::EmulatedCameras cameras({...});        // first: the P2P settings are read at start
//   guitest::AccountServer server;                  // optional: local mode needs none
//   guitest::ProgramJourney journey(cameras, &server);
//   ASSERT_TRUE(journey.LogIn());                   // or journey.LogInLocally()
//   ASSERT_TRUE(journey.WaitForStatus(cameras.Uid(0), SessionThread::Status_Online));
//   VideoSessionDlg* live = journey.OpenInLiveView(cameras.Uid(0));
//   ...
//   journey.Finish();                               // in TearDown; the destructor does it otherwise

#include "MessageBoxResponder.h"
#include "ProgramUnderTest.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DeviceListDlg;
class LoginDlg;
class Linkvane;
class VideoSessionDlg;

namespace guitest {

class AccountServer;
class EmulatedCameras;

// Qt's warnings about connections that could not be made, collected from every thread while an
// instance lives (one at a time); every message still reaches the handler before it.
class ConnectionWarnings {
public:
    ConnectionWarnings();
    ~ConnectionWarnings();
    ConnectionWarnings(const ConnectionWarnings&) = delete;
    ConnectionWarnings& operator=(const ConnectionWarnings&) = delete;

    QStringList Messages() const;
};

// The "Asserted, file:..." lines of every log file in the folder.
QStringList AssertedLogLines(const QString& logFolder);

class ProgramJourney {
public:
    // Without a server the program has none to reach (local mode only). The cameras are put on
    // the account (LogIn) or into the local list (LogInLocally) under their emulator names.
    ProgramJourney(EmulatedCameras& cameras, AccountServer* server,
                   QString user = QStringLiteral("journey@example.com"),
                   QString password = QStringLiteral("secret-9"));
    ~ProgramJourney();
    ProgramJourney(const ProgramJourney&) = delete;
    ProgramJourney& operator=(const ProgramJourney&) = delete;

    // Through the login dialog start-up shows, with the account server; true once the device list
    // is shown with a row for every camera.
    bool LogIn();
    // The same with "Local mode" ticked; the cameras were in the local list from an earlier run.
    bool LogInLocally();
    // LogIn() with keys only: the user name typed where the dialog puts the focus, Tab to the
    // password, Return.
    bool LogInWithKeys();

    // The main window the person sees after the login, null before.
    DeviceListDlg* DeviceList() const;
    // Waits until the camera's row in the device list shows the status (SessionThread::Status_*).
    bool WaitForStatus(const QString& uid, int status, int timeoutMs = 15000) const;
    // Double-clicks the camera's row and returns the live view it shows, once it is exposed;
    // null (and a failure) when none appears.
    VideoSessionDlg* OpenInLiveView(const QString& uid);

    ProgramUnderTest& Program() { return *m_program; }
    Linkvane& Session() { return m_program->Session(); }
    MessageBoxResponder& Boxes() { return m_boxes; }
    QString User() const { return m_user; }
    // Runs on the login dialog once it is shown, before it is filled in.
    void InspectLogin(std::function<void(LoginDlg*)> inspect) { m_inspectLogin = std::move(inspect); }
    // The login dialog is pictured under this name (Screenshots.h) before it is filled in.
    void PictureLoginAs(const QString& name) { m_loginPicture = name; }
    QString Password() const { return m_password; }

    // Closes the live view, stops the program and fails the running test for every asserted log
    // line and connection warning of the run. Once; later calls do nothing.
    void Finish();

private:
    enum class LoginInput { Mouse, Keys };
    bool SeedAccount();
    bool RunLogin(bool local, LoginInput input = LoginInput::Mouse);

    EmulatedCameras& m_cameras;
    AccountServer* m_server;
    QString m_user;
    QString m_password;
    ConnectionWarnings m_warnings;
    std::unique_ptr<ProgramUnderTest> m_program;
    // Every box a journey does not expect is answered Yes (the program's questions go on).
    MessageBoxResponder m_boxes{QMessageBox::Yes};
    QString m_loginPicture;
    std::function<void(LoginDlg*)> m_inspectLogin;
    bool m_finished = false;
};

} // namespace guitest
