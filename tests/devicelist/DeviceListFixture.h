#pragma once

// A main window in local mode over emulated cameras: the program tree, the account client logged
// in locally, the user's device_list.ini seeded with the cameras, and helpers to find rows and
// wait for their states.

#include "AccountThread.h"
#include "DeviceListDlg.h"
#include "DeviceWidget.h"
#include "GuiTestSupport.h"

#include <QPointer>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace devicelisttest {

inline const QString kUser = QStringLiteral("tester");

// One camera as the list holds it.
struct ListedCamera {
    QString uid;
    QString name;
    QString password;
};

class DeviceListFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts `cameras` emulated cameras (options as given) and the program.
    void StartCameras(std::vector<camsim::CameraOptions> cameras,
                      std::optional<camsim::RtspServerOptions> rtsp = std::nullopt);
    // Writes the local list of kUser.
    void SeedLocalList(const std::vector<ListedCamera>& cameras);
    ListedCamera Listed(std::size_t index) const;
    // Logs the account client in locally and opens the main window.
    DeviceListDlg* OpenWindow();

    // The row's status text equals the label of `status` within the time.
    bool WaitForStatus(const QString& uid, int status, int timeoutMs = 10000);
    QString StatusOf(const QString& uid) const;
    // The cameras in the user's device_list.ini, by UID.
    QStringList LocalListUids() const;

    std::unique_ptr<guitest::EmulatedCameras> m_cameras;
    std::unique_ptr<guitest::ProgramUnderTest> m_program;
    std::unique_ptr<AccountThread> m_account;
    QPointer<DeviceListDlg> m_window;
};

} // namespace devicelisttest
