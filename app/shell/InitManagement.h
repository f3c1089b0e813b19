#pragma once

// The start-up manager: one object for the whole run, reachable through g_initManagement from
// the moment it is constructed. It owns the session controller, the account client, the
// translators and the login dialog, knows the main window (without owning it), runs the start-up sequence and, when it is
// destroyed, tears down in the reverse order of what start-up built.
//
// Windows reach the style directory and the per-user settings files through it.

#include "DeploymentSettings.h"
#include "RuntimeTree.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class AccountThread;
class AlarmCenter;
class Application;
class Linkvane;
class ProgramLanguage;
class WindowBase;

class InitManagement {
public:
    InitManagement(Application* application, RuntimeTree tree);
    ~InitManagement();
    InitManagement(const InitManagement&) = delete;
    InitManagement& operator=(const InitManagement&) = delete;

    // True when the main window is shown; false when start-up must end.
    bool Start();

    // What Start() does before the login: the session library and the style sheets. Window tests
    // call it on its own to get a running program without the login and main windows.
    bool StartServices();
    // What Start() does after StartServices(): the login dialog, modal, and once it is accepted
    // the main window. False when the login was closed. Tests that go through the program's own
    // start-up call it after StartServices().
    bool StartWindows();

    QString GetStyleDir() const { return m_styleDir; }

    // The account name from the last login and the per-user settings files below "../conf/".
    // Before a login each logs the precondition warning and returns "".
    QString GetUserName() const;
    QString GetSystemSetPath() const;
    QString GetDeviceListPath() const;
    QString GetVideoSessionPath() const;
    QString GetDeviceSetPath() const;

    Linkvane* GetLinkvane() const { return m_linkvane.get(); }
    // The cameras' alarm events and every alarm-list query, shared by the windows that show them.
    AlarmCenter* GetAlarmCenter() const { return m_alarmCenter.get(); }
    // The device list window while it is open, else null.
    WindowBase* GetMainWindow() const;
    // The one account client of the run. Tests without the login dialog log in through it
    // directly (Login(name, password, true) for local mode).
    AccountThread* GetAccountThread() const { return m_accountThread.get(); }
    const DeploymentSettings& GetDeployment() const { return m_deployment; }
    const RuntimeTree& GetRuntimeTree() const { return m_tree; }

private:
    // The account client's user name; logs the precondition warning before a login.
    std::optional<QString> AccountName() const;
    void LoadTranslations();
    bool LoadStyleSheet();
    bool RunLogin();
    bool ShowMainWindow();

    Application* m_application;
    QString m_styleDir;
    std::unique_ptr<AccountThread> m_accountThread;
    std::unique_ptr<WindowBase> m_loginDlg; // the login dialog, owned
    QPointer<WindowBase> m_mainWindow;      // the device list window, deletes itself on close
    std::unique_ptr<Linkvane> m_linkvane;
    std::unique_ptr<AlarmCenter> m_alarmCenter; // uses m_linkvane, goes before it
    bool m_linkvaneInitialized = false; // DeInitialize only what Initialize started
    std::unique_ptr<ProgramLanguage> m_language; // catalogues and default locale, from the start on

    RuntimeTree m_tree;
    DeploymentSettings m_deployment;
};

extern InitManagement* g_initManagement;
