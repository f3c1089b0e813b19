#include "DeviceListFixture.h"

#include "LocalDeviceList.h"
#include "SessionThread.h"
#include "SettingsPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace devicelisttest {

using namespace std::chrono_literals;

void DeviceListFixture::StartCameras(std::vector<camsim::CameraOptions> cameras,
                                     std::optional<camsim::RtspServerOptions> rtsp) {
    // A lost camera is tried again soon, so that the tests see it come back.
    SessionThread::SetTiming({100ms, 300ms, 10000ms});
    m_cameras = std::make_unique<guitest::EmulatedCameras>(std::move(cameras), 0, std::move(rtsp));
    ASSERT_TRUE(m_cameras->Ok()) << m_cameras->Error().toStdString();
    m_program = std::make_unique<guitest::ProgramUnderTest>();
    ASSERT_TRUE(m_program->Started());
}

void DeviceListFixture::TearDown() {
    delete m_window.data();
    m_account.reset();
    m_program.reset();
    m_cameras.reset();
    SessionThread::SetTiming({});
}

ListedCamera DeviceListFixture::Listed(std::size_t index) const {
    return {m_cameras->Uid(index), m_cameras->Name(index), m_cameras->Password(index)};
}

void DeviceListFixture::SeedLocalList(const std::vector<ListedCamera>& cameras) {
    const QString path = SettingsPaths::DeviceListPath(kUser);
    QDir().mkpath(QFileInfo(path).path());
    QSettings settings(path, QSettings::IniFormat);
    for (const ListedCamera& camera : cameras)
        LocalDeviceList::Save(settings, CameraUid(camera.uid), camera.name, CameraPassword(camera.password));
}

DeviceListDlg* DeviceListFixture::OpenWindow() {
    m_account = std::make_unique<AccountThread>(QStringLiteral("https://127.0.0.1:1"));
    m_account->Login(kUser, AccountPassword(QString()), true);
    m_window = new DeviceListDlg(m_account.get(), &m_program->Session());
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->InitWindow();
    m_window->show();
    return m_window;
}

QString DeviceListFixture::StatusOf(const QString& uid) const {
    const DeviceWidget* item = m_window ? m_window->ItemOf(CameraUid(uid)) : nullptr;
    return item ? item->StatusText() : QStringLiteral("<no row>");
}

bool DeviceListFixture::WaitForStatus(const QString& uid, int status, int timeoutMs) {
    return QTest::qWaitFor([&] { return StatusOf(uid) == DeviceWidget::StatusLabel(status); }, timeoutMs);
}

QStringList DeviceListFixture::LocalListUids() const {
    QSettings settings(SettingsPaths::DeviceListPath(kUser), QSettings::IniFormat);
    QStringList uids;
    const int count = settings.value(QStringLiteral("groups")).toInt();
    for (int i = 0; i < count; ++i)
        uids << settings.value(QStringLiteral("group%1/uid").arg(i)).toString();
    return uids;
}

} // namespace devicelisttest
