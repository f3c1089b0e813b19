#include "InitManagement.h"

#include "AppLog.h"
#include "account/AccountThread.h"
#include "account/LoginDlg.h"
#include "devicelist/DeviceListDlg.h"
#include "Application.h"
#include "AlarmCenter.h"
#include "Linkvane.h"
#include "SettingsPaths.h"
#include "StyleFolder.h"
#include "StyleSheet.h"
#include "ProgramLanguage.h"
#include "WindowBase.h"

#include <QFileInfo>
#include <QIcon>
#include <QLocale>

InitManagement* g_initManagement = nullptr;

InitManagement::InitManagement(Application* application, RuntimeTree tree)
    : m_application(application), m_styleDir(QString::fromLatin1(StyleFolder::kDefault)),
      m_linkvane(std::make_unique<Linkvane>()), m_alarmCenter(std::make_unique<AlarmCenter>(m_linkvane.get())),
      m_tree(std::move(tree)) {
    g_initManagement = this;
    QStringList deploymentFiles;
    if (m_tree.perUser) {
        const QString site = m_tree.installRoot + QStringLiteral("/conf/deployment.ini");
        deploymentFiles << site;
        // The P2P layer reads its section of the same files, the site's first.
        if (qEnvironmentVariableIsEmpty("SIGHTBOX_SITE_DEPLOYMENT_INI")) {
            qputenv("SIGHTBOX_SITE_DEPLOYMENT_INI", QFile::encodeName(site));
        }
    }
    deploymentFiles << SettingsPaths::DeploymentPath();
    m_deployment = DeploymentSettings::Read(deploymentFiles);
    m_accountThread = std::make_unique<AccountThread>(m_deployment.accountServer, m_deployment.accountCaFile);
}

InitManagement::~InitManagement() {
    // The server session ends with the run; a silent server delays the exit by at most the
    // bounded wait.
    m_accountThread->LogoutAndWait();
    m_loginDlg.reset();
    m_accountThread.reset();
    m_mainWindow.clear();
    m_alarmCenter.reset();
    if (m_linkvaneInitialized) {
        m_linkvane->DeInitialize();
    }
    m_linkvane.reset();
    m_language.reset();
    g_initManagement = nullptr;
    g_appLog.Info("Start-up manager torn down.");
}

bool InitManagement::Start() {
    LoadTranslations();
    if (!StartServices()) {
        return false;
    }
    return StartWindows();
}

bool InitManagement::StartWindows() {
    return RunLogin() && ShowMainWindow();
}

bool InitManagement::StartServices() {
    m_application->setQuitOnLastWindowClosed(false);
    m_application->setWindowIcon(QIcon(QStringLiteral("../res/icon.ico")));

    if (m_linkvane->Initialize() == 0) {
        g_appLog.Error("The session library could not be initialised; start-up ends.");
        return false;
    }
    m_linkvaneInitialized = true;
    return LoadStyleSheet();
}

void InitManagement::LoadTranslations() {
    const QLocale system = QLocale::system();
    m_language = std::make_unique<ProgramLanguage>(system.language(), system.territory(), QStringLiteral("../res"));
}

bool InitManagement::LoadStyleSheet() {
    const std::optional<QString> sheet = StyleSheet::Load(m_styleDir);
    if (!sheet) {
        g_appLog.Error("The style directory %s does not exist; start-up ends.",
                       qPrintable(QFileInfo(m_styleDir).absoluteFilePath()));
        return false;
    }
    m_application->setStyleSheet(*sheet);
    g_appLog.Info("Style sheet applied (%lld characters).", static_cast<long long>(sheet->size()));
    return true;
}

bool InitManagement::RunLogin() {
    // Created once, without a parent; it stays (hidden) after the login so that later re-logins
    // of the account client still report through it.
    auto dialog = std::make_unique<LoginDlg>(m_accountThread.get());
    LoginDlg* login = dialog.get();
    m_loginDlg = std::move(dialog);
    login->InitWindow();
    g_appLog.Info("Showing the login window.");
    if (login->exec() != QDialog::Accepted) {
        g_appLog.Info("The login was closed; start-up ends.");
        return false;
    }
    g_appLog.Info("Logged in%s.", m_accountThread->IsLocalMode() ? " in local mode" : "");
    return true;
}

bool InitManagement::ShowMainWindow() {
    // The login dialog is its parent widget (it goes with it at teardown); the window is a
    // top-level window of its own, so it has its own taskbar entry while the login stays hidden.
    auto* window = new DeviceListDlg(m_accountThread.get(), m_linkvane.get(), m_loginDlg.get());
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_mainWindow = window;
    QObject::connect(m_application, &Application::newLocalSocketConnection, window, &DeviceListDlg::OnActivateWindow);
    window->InitWindow();
    window->showNormal();
    window->activateWindow();
    return true;
}

std::optional<QString> InitManagement::AccountName() const {
    // Every per-user path hangs on the name: before a login there is none to give.
    if (!m_accountThread || m_accountThread->GetUserName().isEmpty()) {
        APP_ASSERTED();
        return std::nullopt;
    }
    return m_accountThread->GetUserName();
}

WindowBase* InitManagement::GetMainWindow() const {
    return m_mainWindow.data();
}

QString InitManagement::GetUserName() const {
    return AccountName().value_or(QString());
}

QString InitManagement::GetSystemSetPath() const {
    const std::optional<QString> user = AccountName();
    return user ? SettingsPaths::SystemSetPath(*user) : QString();
}

QString InitManagement::GetDeviceListPath() const {
    const std::optional<QString> user = AccountName();
    return user ? SettingsPaths::DeviceListPath(*user) : QString();
}

QString InitManagement::GetVideoSessionPath() const {
    const std::optional<QString> user = AccountName();
    return user ? SettingsPaths::VideoSessionPath(*user) : QString();
}

QString InitManagement::GetDeviceSetPath() const {
    const std::optional<QString> user = AccountName();
    return user ? SettingsPaths::DeviceSetPath(*user) : QString();
}
