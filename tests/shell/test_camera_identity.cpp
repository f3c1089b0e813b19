// A camera's UID, its display name and its password travel side by side through the openers, the
// windows' constructors and the device list, and the account's name beside its password. Each has
// a type of its own there, so a call that swaps them does not build; these checks keep it that way.

#include "AccountRequest.h"
#include "AccountThread.h"
#include "AddDeviceDlg.h"
#include "AlarmCenter.h"
#include "AlarmMsgDlg.h"
#include "CameraPassword.h"
#include "CameraUid.h"
#include "DeviceAttribute.h"
#include "DeviceListDlg.h"
#include "DeviceSetDlg.h"
#include "FileBrowseDlg.h"
#include "LocalDeviceList.h"
#include "Openers.h"
#include "SessionFiles.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "WifiSetDlg.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// A text becomes a UID or a password only when it says so, and neither turns back into text or
// into the other by itself.
static_assert(std::is_constructible_v<CameraUid, QString>);
static_assert(!std::is_convertible_v<QString, CameraUid>);
static_assert(!std::is_convertible_v<CameraUid, QString>);
static_assert(!std::is_convertible_v<const char*, CameraUid>);
static_assert(std::is_constructible_v<CameraPassword, QString>);
static_assert(!std::is_convertible_v<QString, CameraPassword>);
static_assert(!std::is_convertible_v<CameraPassword, QString>);
static_assert(!std::is_constructible_v<CameraPassword, CameraUid>);
static_assert(!std::is_constructible_v<CameraUid, CameraPassword>);

// The openers, as wired and as called.
static_assert(std::is_invocable_v<decltype(Openers::storeCameraPassword), CameraUid, CameraPassword>);
static_assert(!std::is_invocable_v<decltype(Openers::storeCameraPassword), CameraPassword, CameraUid>);
static_assert(!std::is_invocable_v<decltype(Openers::storeCameraPassword), QString, QString>);
static_assert(std::is_invocable_v<decltype(&StoreCameraPassword), CameraUid, CameraPassword>);
static_assert(!std::is_invocable_v<decltype(&StoreCameraPassword), CameraPassword, CameraUid>);
static_assert(!std::is_invocable_v<decltype(&StoreCameraPassword), QString, QString>);
static_assert(!std::is_invocable_v<decltype(Openers::openDeviceSet), QWidget*, QString>);
static_assert(!std::is_invocable_v<decltype(&OpenDeviceSet), QWidget*, QString>);
static_assert(!std::is_invocable_v<decltype(&RunWifiSetup), QWidget*, QString>);
static_assert(!std::is_invocable_v<decltype(&ChooseRecordMode), QWidget*, QString>);
static_assert(!std::is_invocable_v<decltype(&CameraName), QString>);
static_assert(!std::is_invocable_v<decltype(&OpenCamera), QString>);
static_assert(!std::is_invocable_v<decltype(&OpenFileBrowse), QWidget*, QList<QPair<QString, QString>>>);
static_assert(!std::is_invocable_v<decltype(&OpenFileBrowse), QWidget*, QList<QPair<QString, CameraUid>>>);

// The windows' constructors: the settings window takes (name, UID), the add dialog
// (name, password, UID); any other order, or plain texts, is refused.
static_assert(std::is_constructible_v<DeviceSetDlg, Linkvane*, QString, CameraUid>);
static_assert(!std::is_constructible_v<DeviceSetDlg, Linkvane*, CameraUid, QString>);
static_assert(!std::is_constructible_v<DeviceSetDlg, Linkvane*, QString, QString>);
static_assert(std::is_constructible_v<WifiSetDlg, CameraUid>);
static_assert(!std::is_constructible_v<WifiSetDlg, QString>);
static_assert(
    std::is_constructible_v<AddDeviceDlg, AccountThread*, bool, QString, CameraPassword, CameraUid>);
static_assert(!std::is_constructible_v<AddDeviceDlg, AccountThread*, bool, QString, QString, QString>);
static_assert(
    !std::is_constructible_v<AddDeviceDlg, AccountThread*, bool, QString, CameraUid, CameraPassword>);
static_assert(
    !std::is_constructible_v<AddDeviceDlg, AccountThread*, bool, CameraPassword, QString, CameraUid>);

// The device list, the account client and the stored list.
static_assert(std::is_invocable_v<decltype(&DeviceListDlg::StoreCameraPassword), DeviceListDlg&, CameraUid,
                                  CameraPassword>);
static_assert(
    !std::is_invocable_v<decltype(&DeviceListDlg::StoreCameraPassword), DeviceListDlg&, QString, QString>);
static_assert(!std::is_invocable_v<decltype(&DeviceListDlg::ItemOf), DeviceListDlg&, QString>);
static_assert(std::is_invocable_v<decltype(&AccountThread::UpdateDevice), AccountThread&, QString, CameraUid,
                                  CameraPassword>);
static_assert(
    !std::is_invocable_v<decltype(&AccountThread::UpdateDevice), AccountThread&, QString, QString, QString>);
static_assert(!std::is_invocable_v<decltype(&AccountThread::InsertDevice), AccountThread&, CameraUid, QString,
                                   CameraPassword>);
static_assert(!std::is_invocable_v<decltype(&FillDeviceAttribute), DeviceAttribute&, CameraUid, QString,
                                   CameraPassword>);
static_assert(
    !std::is_invocable_v<decltype(&FillDeviceAttribute), DeviceAttribute&, QString, QString, QString>);
static_assert(
    !std::is_invocable_v<decltype(&LocalDeviceList::Save), QSettings&, QString, CameraUid, CameraPassword>);
static_assert(!std::is_invocable_v<decltype(&LocalDeviceList::Save), QSettings&, QString, QString, QString>);

// The account's own name and password.
static_assert(!std::is_convertible_v<QString, AccountPassword>);
static_assert(
    std::is_invocable_v<decltype(&AccountThread::Login), AccountThread&, QString, AccountPassword, bool>);
static_assert(!std::is_invocable_v<decltype(&AccountThread::Login), AccountThread&, QString, QString, bool>);
static_assert(
    !std::is_invocable_v<decltype(&AccountThread::Login), AccountThread&, AccountPassword, QString, bool>);
static_assert(
    !std::is_invocable_v<decltype(&AccountThread::OnRegisterAccount), AccountThread&, QString, QString>);
static_assert(
    !std::is_invocable_v<decltype(&AccountThread::UpdatePassword), AccountThread&, QString, QString>);
static_assert(
    !std::is_invocable_v<decltype(&AccountRequest::LoginRequest), QString, AccountPassword, QString>);

// Windows that take a camera with its name.
static_assert(!std::is_invocable_v<decltype(&AlarmCenter::SetCamera), AlarmCenter&, QString, QString>);
static_assert(!std::is_invocable_v<decltype(&FileBrowseDlg::AddDevice), FileBrowseDlg&, QString, QString>);
static_assert(!std::is_invocable_v<decltype(&VideoSessionDlg::OpenVideo), VideoSessionDlg&, QString, QString,
                                   VideoWidget*>);
static_assert(!std::is_invocable_v<decltype(&TabVideoWidget::OpenVideo), TabVideoWidget&, QString, QString,
                                   VideoWidget*>);
static_assert(!std::is_invocable_v<decltype(&liveview::PresetStore::Store), liveview::PresetStore&, QString,
                                   int, QString>);

} // namespace

// Rows, sessions and schedules are keyed by the exact UID; the type keys as its text does.
TEST(CameraUid, KeysByItsExactTextAndTravelsInAVariant) {
    const CameraUid upper(QStringLiteral("ABCD-123456-EFGHI"));
    const CameraUid lower(QStringLiteral("abcd-123456-efghi"));
    QHash<CameraUid, int> hash{{upper, 1}, {lower, 2}};
    QMap<CameraUid, int> map{{upper, 1}, {lower, 2}};
    EXPECT_EQ(hash.size(), 2);
    EXPECT_EQ(hash.value(CameraUid(upper.text())), 1);
    EXPECT_EQ(map.firstKey(), upper) << "ordered as the text";
    const QSet<CameraUid> once{upper, CameraUid(upper.text())};
    EXPECT_EQ(once.size(), 1);
    const QVariant carried = QVariant::fromValue(lower);
    EXPECT_EQ(carried.value<CameraUid>(), lower);
    EXPECT_TRUE(CameraUid().isEmpty());
}
